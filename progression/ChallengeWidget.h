// DailyChallenge::ChallengeWidget: one card of the daily challenges dialog. It shows its challenge
// by rarity and completion (the common frame, the rare animation or the legendary frame
// sequence; their completed looks with the stamp), the picture, the title, the reward and, when
// the task has a target, the progress. While the challenge is not completed it carries a GO
// button that starts what the task asks for: the social login, a friend invitation, a special
// match against a computer character, the lobby, or back to the home screen to play words.
//
// Promises:
// - Only a touch that begins and ends on the GO button is taken, before the dialog's own
//   listener, so every other touch still reaches the dialog's close and reset buttons.
// - Its listener lives only while the card is in the running scene.
// - A definition without an action, or with one it does not know, has a GO button that only
//   clicks.
//
// Thread rules: main thread only.
#pragma once

#include <string>

#include "engine/base/Ref.h"
#include "engine/base/Value.h"
#include "engine/ui/Sprite.h"
#include "progression/DailyChallenge.h"

namespace engine {
class EventListenerTouchOneByOne;
}

class DailyChallenge::ChallengeWidget : public engine::Sprite {
public:
    static constexpr float kWidth = 687.5f;
    static constexpr float kHeight = 197.5f;
    // Touches go to the cards before the dialogs (-14).
    static constexpr int kTouchPriority = -18;
    static constexpr const char* kGoButtonName = "go";
    static constexpr const char* kStampName = "stamp";
    static constexpr const char* kTitleName = "title";
    static constexpr const char* kRewardName = "reward";
    static constexpr const char* kProgressName = "progress";
    static constexpr const char* kLookName = "look";
    static constexpr const char* kInviteReport = "Invite A Friend Challenge";
    static constexpr float kFadeSeconds = 0.25f;

    // A card for the definition at index, set up and autoreleased.
    static ChallengeWidget* createWidget(int index);
    // The match parameter map of the special challenge at index.
    static engine::ValueMap specialMatchMap(int index);

    void initWidget();
    // Opens the match screen on the special challenge at index, through a fade.
    void startSpecialMatch(int index);

    void onEnter() override;
    void onExit() override;

    int getIndex() const { return index_; }
    const std::string& getAction() const { return action_; }
    const std::string& getRarity() const { return rarity_; }
    // nullptr when the challenge is completed.
    engine::Sprite* getGoButton() const { return goButton_; }

private:
    ChallengeWidget() = default;
    ~ChallengeWidget() override;
    void addLook(bool completed);
    void addTexts();
    bool onGoButton(const engine::Vec2& worldPoint) const;
    void performAction();

    int index_ = 1;
    std::string action_;
    std::string rarity_;
    engine::Sprite* goButton_ = nullptr;
    engine::RefPtr<engine::EventListenerTouchOneByOne> touchListener_;
};
