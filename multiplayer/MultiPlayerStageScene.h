// MultiPlayerStageScene: the multiplayer lobby. A header shows the player (picture, name, wins,
// losses, lives, reference number), the quick-match button and the emoji pack; below it a
// logged-in player has two tabs, friends and recent opponents, each row with a challenge button,
// and a guest has the login prompt. A challenge the player declined a few seconds ago comes back
// as the first row with an accept button. The whole lobby is one scroll view, rebuilt on every tab
// switch.
//
// Promises:
// - A player is listed once per tab, even when both friends files hold them.
// - The pending challenger's row (declined at most 14 seconds before the build, by a challenger
//   whose id is a plain file name) is always the first row, and accepting it cancels the automatic
//   decline; when that decline is sent the button becomes a plain challenge button.
// - The quick match and the recent tab's challenges need a life; friends can always be challenged.
// - After a login asked for here, the lobby rebuilds 2 seconds after the last player-data update.
//
// Thread rules: main thread only. Its timers run only while it is the running screen.
#pragma once

#include <string>
#include <vector>

#include "core/VLayer.h"
#include "progression/ListRowTaps.h"
#include "social/SocialHelper.h"

namespace engine {
class Node;
class Scene;
class ScrollView;
class Sprite;
}  // namespace engine

class VLabel;

class MultiPlayerStageScene : public VLayer {
public:
    // The tags of what can be tapped; the row buttons are named by their player's id.
    static constexpr int kChallengeTag = 0;
    static constexpr int kCloseTag = 1;
    static constexpr int kEmojiTag = 2;
    static constexpr int kAvatarTag = 3;
    static constexpr int kNameTag = 4;
    static constexpr int kQuickMatchTag = 5;
    static constexpr int kLoginTag = 6;
    static constexpr int kInviteTag = 7;
    static constexpr int kFriendsTabTag = 8;
    static constexpr int kRecentTabTag = 9;
    static constexpr int kLivesTag = 10;
    static constexpr int kRowNameTag = 47;
    static constexpr int kAcceptTag = 99;

    static constexpr const char* kFriendsFile = SocialHelper::kFriendsFile;
    static constexpr const char* kFriendsAddedFile = SocialHelper::kFriendsAddedFile;
    static constexpr const char* kRecentsFile = SocialHelper::kRecentsFile;
    static constexpr const char* kChallengePicture = "challenge.png";
    static constexpr const char* kAcceptPicture = "accept_challenge.png";
    static constexpr const char* kExclamationName = "exclamation.png";
    static constexpr const char* kRefreshKey = "refresh";
    static constexpr const char* kGuestText =
        "Login is required to Play with friends and save your progress!";
    static constexpr const char* kEmptyListText =
        "Press the \"Invite A Friend\" button\nto add players with their User ID.";

    // A challenge declined this many seconds ago or less is offered again.
    static constexpr long kPendingWindowSeconds = 14;
    static constexpr float kRefreshDelay = 2.0f;
    static constexpr float kFadeSeconds = 0.25f;

    // Which tab is shown; every new lobby starts on the friends tab.
    static bool s_ShowingFriends;

    // animate: the entrance animation runs on the first build.
    static engine::Scene* createScene(bool animate);

    void onEnter() override;
    void onExit() override;
    void onNewCustomEvent(std::string name) override;
    void onBackButtonPressed() override;

    void populateScrollView(bool friends);
    void addListItem(int index, const std::string& playerId, const std::string& name, int xp,
                     int wins, int losses, int icon, float listTop);

    engine::ScrollView* getScrollView() const { return scroll_; }
    engine::Node* getFirstRow() const { return firstRow_; }
    const std::string& getPendingChallengerId() const { return pendingChallengerId_; }
    bool isGuest() const;
    // The row of a player (the first one built for that id), or nullptr.
    engine::Node* getRow(const std::string& playerId) const;
    // The tap a player makes on a node of the lobby, as the list's listener reports it.
    void tap(engine::Node* node);

private:
    struct Entry {
        std::string playerId;
        std::string name;
    };
    struct Profile {
        int wins = 0;
        int losses = 0;
        int xp = 0;
        int icon = 1;
    };

    MultiPlayerStageScene() = default;
    bool setUp(bool animate);
    std::vector<Entry> readEntries(bool friends) const;
    static Profile readProfile(const std::string& playerId);
    void readPendingChallenger();
    void addHeader(engine::Node* content, float top);
    void addGuestPrompt(engine::Node* content, float y);
    void addTabs(engine::Node* content, float y, bool friends);
    void addEmptyList(engine::Node* content, float y);
    engine::Sprite* addTapTarget(engine::Node* parent, const std::string& frameName, int tag,
                                 const engine::Vec2& position);
    void updateHearts();
    void onRowButton(engine::Node* button);
    void startQuickMatch();
    void openScene(engine::Scene* scene);
    void popIn(engine::Node* node, float delayUnits);

    float topOffset_ = 0;
    float animationTime_ = 1.2f;
    bool animate_ = false;
    bool loginRequested_ = false;
    bool showingFriends_ = true;
    float headerHeight_ = 0;
    float scale_ = 1;
    float rowHeight_ = 0;
    float heartsY_ = 0;
    std::string pendingChallengerId_;
    engine::ScrollView* scroll_ = nullptr;
    engine::Node* firstRow_ = nullptr;
    VLabel* nameText_ = nullptr;
    engine::Sprite* namePencil_ = nullptr;
    VLabel* winsCount_ = nullptr;
    VLabel* lossesCount_ = nullptr;
    ListRowTaps taps_;
};
