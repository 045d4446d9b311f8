// AddFriendDialog: finds another player by his nine-digit reference number through the host's
// friend search, shows the player found, and befriends and challenges him; it also shows the
// player's own number and lets him share it. The number is typed in three boxes of three digits,
// each handing on to the next; the ninth digit starts the search a second later.
//
// Promises: a number that is not nine digits, or is the player's own, never reaches the host. Only
// a record that arrives while a search waits, and whose reference number is the one searched, is
// shown as found; other players' records arriving meanwhile (friends, a restore) are ignored.
//
// Thread rules: main thread only. s_UserID and s_UserData are written on the main thread by the
// player-data callback.
#pragma once

#include <string>
#include <vector>

#include "core/VDialog.h"
#include "engine/input/EditBoxDelegate.h"

namespace engine {
class EditBox;
class Layer;
}  // namespace engine

class AddFriendDialog : public VDialog, public engine::EditBoxDelegate {
public:
    static constexpr int kShareTag = 1;
    static constexpr int kBoxTag = 2;
    static constexpr int kChallengeTag = 4;
    static constexpr int kCancelTag = 5;
    enum State { IDLE = 0, SEARCHING = 1, FOUND = 2, NOT_FOUND = 3 };
    static constexpr float kSearchDelay = 1.0f;
    static constexpr const char* kSearchKey = "search";
    static constexpr const char* kNotFoundText = "FAILED TO FIND USER ID.";

    // The player id and the record text of the last player record that arrived.
    static std::string s_UserID;
    static std::string s_UserData;

    // A built, autoreleased dialog on the overlay, or nullptr; the caller shows it.
    static AddFriendDialog* createDialog(engine::LayerColor* overlay);

    void onClick(engine::Node* node) override;
    void onNewCustomEvent(std::string name) override;
    void dismiss() override { hide(); }
    void onExit() override;

    void editBoxTextChanged(engine::EditBox* editBox, const std::string& text) override;
    void editBoxReturn(engine::EditBox*) override {}

    void startSearch();
    void showSearchResult(int state);

    int getState() const { return state_; }
    bool isSearching() const { return searching_; }
    const std::string& getOwnNumber() const { return ownNumber_; }
    const std::string& getFoundName() const { return foundName_; }
    engine::EditBox* getBox(int index) const { return boxes_[index]; }
    engine::Layer* getResultView() const { return resultView_; }

private:
    AddFriendDialog() = default;
    bool build(engine::LayerColor* overlay);
    void search();
    void showFound();

    std::string ownNumber_;
    std::string searchedNumber_;
    std::string foundId_;
    std::string foundRecord_;
    std::string foundName_;
    int foundXp_ = 0;
    bool searching_ = false;
    int state_ = IDLE;
    engine::Layer* resultView_ = nullptr;
    std::vector<engine::Node*> resultButtons_;
    engine::EditBox* boxes_[3] = {};
};
