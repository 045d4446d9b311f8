// LivesDialog: what the current-lives and the out-of-lives dialogs share: the title and close
// button at the top, the offer of a rewarded video that gives a life back, the countdown line,
// and a refresh that runs when the dialog is built and every second while it is in the running
// scene. The dialog closes on its close button, the back key, and by itself once it has nothing
// more to say (each kind decides when in its refresh).
//
// Promises:
// - A finished video whose trigger is the lives dialogs' gives one life back and closes the
//   dialog, whichever lives dialog asked for it.
// - While a video this dialog asked for (and the host had one to show) has not been reported, the
//   dialog does not close by itself, so a life that comes back during the video does not cost the
//   player the reward. The close button and the back key still close it (and then the video gives
//   nothing).
//
// Thread rules: main thread only.
#pragma once

#include <string>

#include "core/VDialog.h"

class VLabel;

class LivesDialog : public VDialog {
public:
    static constexpr int kWatchVideoTag = 1;
    static constexpr float kRefreshInterval = 1.0f;
    static constexpr const char* kRefreshKey = "LivesDialog.refresh";

    void onEnter() override;
    void onExit() override;
    void onClick(engine::Node* node) override;
    void onNewCustomEvent(std::string name) override;
    void dismiss() override { hide(); }

    const std::string& getCountdownText() const;
    bool isWaitingForVideo() const { return waitingForVideo_; }

protected:
    LivesDialog() = default;

    // The base dialog on the overlay, resized, with the close button and the title.
    bool buildTop(engine::LayerColor* overlay, const std::string& title);
    // The question, the video button and the empty countdown line.
    void buildVideoOffer();
    virtual void refresh() = 0;
    // The dialog's own close, held back while its video is on.
    void closeByItself();

    VLabel* countdown_ = nullptr;

private:
    bool waitingForVideo_ = false;
};
