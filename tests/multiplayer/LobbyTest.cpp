/*
 * Drives the multiplayer lobby and its invitation dialog with taps, bus events and simulated time,
 * then checks rows, stored keys, host calls and the screen that follows. A test first writes the
 * player lists, profiles and pending-invitation keys, and opens the lobby afterwards, since the
 * rows are built from them. Switching tabs or logging in rebuilds the content, so nodes are looked
 * up again after such a step instead of being kept. Declines run on a delay and are counted
 * through the recorded bus events.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "core/EventNames.h"
#include "core/GameKeys.h"
#include "core/SettingKeys.h"
#include "core/VDialog.h"
#include "engine/render/SdlBackend.h"
#include "engine/scene/LayerColor.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/Settings.h"
#include "engine/ui/Label.h"
#include "engine/ui/NineSliceSprite.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Sprite.h"
#include "multiplayer/MPInvitationDialog.h"
#include "multiplayer/MultiPlayerStageScene.h"
#include "tests/frontend/FrontendFixture.h"

namespace {

using fronttest::className;
using fronttest::FrontendFixture;

// Stands for a logged-in player. The guest test replaces it with "gdevice-1", which brings up the
// login prompt instead of the lists.
constexpr const char* kSocialId = "fb42";
// Time to let pass after a tap that leaves the lobby, before the new screen is looked at.
constexpr float kFade = 0.5f;
constexpr float kDialogSettles = 1.0f;
// Seconds after which an armed decline must have been sent. Tests that expect none wait one second
// longer, so that a late one would still be caught.
constexpr float kDeclineDelay = 20.0f;
// Nothing listens there: the automatic decline's request fails at once, on loopback.
constexpr const char* kNoMatchHost = "127.0.0.1:1";

class Lobby : public FrontendFixture {
protected:
    void SetUp() override {
        FrontendFixture::SetUp();
        engine::Settings::getInstance().set(settingkeys::MATCH_HOST, kNoMatchHost);
        // Recording has to start before a test acts, because declinedEvents counts only what was
        // recorded.
        harness_->recordEvents(events::QMT_CUSTOM_EVENT);
        game_ = startGame();
        game_->setCurrentLevelIndex(2);
        game_->getUserData()[keys::USER_ID] = kSocialId;
        game_->getUserData()[keys::USER_NAME] = "Mia Rose";
    }
    void TearDown() override {
        // The settings are shared by the whole process, so the match host set above would
        // otherwise reach later tests.
        engine::Settings::getInstance().clear();
        FrontendFixture::TearDown();
    }

    static std::string writable(const std::string& name) {
        return engine::FileUtils::getInstance()->getWritablePath() + name;
    }
    // A player list file of (id, name) entries.
    static void writeList(const std::string& file,
                          const std::vector<std::pair<std::string, std::string>>& players) {
        engine::ValueVector list;
        for (const auto& [id, name] : players) {
            engine::ValueMap entry;
            entry["uID"] = engine::Value(id);
            entry["name"] = engine::Value(name);
            list.emplace_back(entry);
        }
        // A failed ASSERT returns from this helper only, and the calling test goes on. It also
        // requires the helper to return void.
        ASSERT_TRUE(engine::FileUtils::getInstance()->writeValueVectorToFile(list, writable(file)));
    }
    static void writeFile(const std::string& name, const std::string& text) {
        ASSERT_TRUE(engine::FileUtils::getInstance()->writeStringToFile(text, writable(name)));
    }
    // Stores the three keys that a declined invitation leaves, without arming the decline itself.
    // A negative number of seconds puts the time in the future: -30 stores now + 30.
    void declinedAgo(long seconds, const std::string& opponent, const std::string& room = "r9") {
        store()->setIntegerForKey(keys::PENDING_INVITATION_TIME,
                                  static_cast<int>(VGame::getCurrentTimeInSec() - seconds));
        store()->setStringForKey(keys::PENDING_INVITATION_OPPONENT_ID, opponent);
        store()->setStringForKey(keys::PENDING_INVITATION_ROOM_ID, room);
    }
    MultiPlayerStageScene* openLobby() {
        run(MultiPlayerStageScene::createScene(false));
        return running<MultiPlayerStageScene>();
    }
    MultiPlayerStageScene* lobby() const { return running<MultiPlayerStageScene>(); }
    // The button carries the player's id as its name, inside the row of the same player. The
    // result is null when the player has no row, so callers that use it directly rely on the
    // player being listed.
    engine::Node* rowButton(const std::string& id) const {
        engine::Node* row = lobby()->getRow(id);
        return row ? row->getChildByName(id) : nullptr;
    }
    // The first node of the lobby's content with the tag, at any depth.
    engine::Node* byTag(int tag) const {
        // The search starts at the scrolled content, so buttons of a dialog on the overlay are not
        // found this way.
        return findTag(lobby()->getScrollView()->getInnerContainer(), tag);
    }
    // Goes depth first: a child is tested before its own children, and those before the next
    // sibling. The parent's own tag is not tested, and null means no match at any depth.
    static engine::Node* findTag(engine::Node* parent, int tag) {
        for (engine::Node* child : parent->getChildren()) {
            if (child->getTag() == tag) return child;
            if (engine::Node* found = findTag(child, tag)) return found;
        }
        return nullptr;
    }
    void tapTag(int tag) {
        engine::Node* node = byTag(tag);
        ASSERT_NE(node, nullptr) << tag;
        harness_->tap(node);
        // The extra frame lets the work started by the tap finish before the caller looks at the
        // content again.
        harness_->frame();
    }
    std::string dialogName() const {
        auto& children = lobby()->getOverlay()->getChildren();
        // The dialog added last is the last child of the overlay. The empty text means that no
        // dialog is open.
        return children.empty() ? "" : className(children.back());
    }
    std::string screen() const { return className(runningLayer()); }
    int declinedEvents() const {
        int count = 0;
        // All custom events share one bus name and carry their own name as data, so the decline is
        // recognised by its data.
        for (const auto& data : harness_->eventData(events::QMT_CUSTOM_EVENT)) {
            if (data == events::EVENT_INVITATION_DECLINED) ++count;
        }
        return count;
    }
    void noLives() {
        for (int slot = 1; slot <= VGame::kLifeSlots; ++slot) game_->lostALive();
        // Makes sure the setup worked: with a life left, the cases without lives would take the
        // other path.
        ASSERT_EQ(game_->getNoOfLivesAvailable(), 0);
    }

    VGame* game_ = nullptr;
};

// Which row a recent decline brings back with an accept button, and where it stands.
struct PendingCase {
    const char* name;
    long secondsAgo;  // 0 with storedTime false: never declined
    bool storedTime;
    const char* opponent;
    const char* expectedPending;  // the first row's player, with the accept button; "" for none
};

// GoogleTest finds this overload by the argument's type and prints the case name in its messages
// instead of the raw bytes of the struct.
void PrintTo(const PendingCase& c, std::ostream* out) {
    *out << c.name;
}

class LobbyPending : public Lobby, public ::testing::WithParamInterface<PendingCase> {};

TEST_P(LobbyPending, ARecentDeclineLeadsTheListWithAnAcceptButton) {
    const PendingCase& c = GetParam();
    writeList(MultiPlayerStageScene::kFriendsFile, {{"fb1", "Ana"}, {"fb2", "Ben"}, {"fb3", "Cy"}});
    if (c.storedTime) declinedAgo(c.secondsAgo, c.opponent);
    openLobby();
    // Without a pending invitation the order of the file stands, so "fb1" leads. Otherwise the
    // pending player has to be moved to the front, as "fb3" is from the third place.
    const std::string first = *c.expectedPending ? c.expectedPending : "fb1";
    ASSERT_NE(lobby()->getFirstRow(), nullptr);
    EXPECT_EQ(lobby()->getFirstRow(), lobby()->getRow(first));
    int accepts = 0;
    for (const char* id : {"fb1", "fb2", "fb3"}) {
        // Counting over all rows also catches an accept button on a row other than the first.
        if (rowButton(id)->getTag() == MultiPlayerStageScene::kAcceptTag) ++accepts;
    }
    EXPECT_EQ(accepts, *c.expectedPending ? 1 : 0);
    // The first row stands highest.
    for (const char* id : {"fb1", "fb2", "fb3"}) {
        // Y grows upwards, so the top row has the largest value. The comparison allows equality
        // because the first row is also compared with itself.
        EXPECT_LE(lobby()->getRow(id)->getPositionY(), lobby()->getFirstRow()->getPositionY())
            << id;
    }
}

// The invitation counts from 0 up to but not including 15 seconds: 14 still gives the accept
// button and 15 does not. A time in the future, a player missing from the list and an id with path
// characters all leave the list as it was.
INSTANTIATE_TEST_SUITE_P(Cases, LobbyPending,
                         ::testing::Values(PendingCase{"NeverDeclined", 0, false, "fb3", ""},
                                           PendingCase{"JustNow", 0, true, "fb3", "fb3"},
                                           PendingCase{"FourteenSecondsAgo", 14, true, "fb3",
                                                       "fb3"},
                                           PendingCase{"FifteenSecondsAgo", 15, true, "fb3", ""},
                                           PendingCase{"InTheFuture", -30, true, "fb3", ""},
                                           PendingCase{"NotListed", 3, true, "fb77", ""},
                                           PendingCase{"FirstRowAlready", 3, true, "fb1", "fb1"},
                                           PendingCase{"NotAPlainId", 3, true, "../fb3", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Lobby, APlayerInBothFriendsFilesIsListedOnce) {
    writeList(MultiPlayerStageScene::kFriendsFile, {{"fb1", "Ana"}, {"fb2", "Ben"}});
    writeList(MultiPlayerStageScene::kFriendsAddedFile, {{"fb2", "Ben"}, {"fb5", "Eve"}});
    // The pending player is the one listed twice, so a repeated row would also show up as a second
    // accept button.
    declinedAgo(2, "fb2");
    openLobby();
    int rows = 0;
    int accepts = 0;
    for (engine::Node* child : lobby()->getScrollView()->getInnerContainer()->getChildren()) {
        // A match at position 0 means that the name starts with "row_", which leaves out the tabs
        // and other content between the rows.
        if (child->getName().rfind("row_", 0) != 0) continue;
        ++rows;
        for (engine::Node* part : child->getChildren()) {
            if (part->getTag() == MultiPlayerStageScene::kAcceptTag) ++accepts;
        }
    }
    // Two entries in each file make four, less the repeated "fb2".
    EXPECT_EQ(rows, 3);
    EXPECT_EQ(accepts, 1);
}

TEST_F(Lobby, CachedProfilesFillTheRowsAndBadOnesShowZeros) {
    writeList(MultiPlayerStageScene::kFriendsFile, {{"fb1", "Ana Maria"}, {"fb2", "Ben"}});
    // "losses" is a text on purpose: a number stored as text must still show as 3.
    writeFile("fb1.json", R"({"wins":7,"losses":"3","xp":250,"icon":4})");
    writeFile("fb2.json", "not json");
    openLobby();
    const auto texts = [&](const std::string& id) {
        std::vector<std::string> out;
        // Only direct children are read, so a label nested inside the button does not appear in
        // the result. The comparison below also fixes the order of the labels.
        for (engine::Node* part : lobby()->getRow(id)->getChildren()) {
            if (auto* label = dynamic_cast<engine::Label*>(part)) out.push_back(label->getString());
        }
        return out;
    };
    // The full name "Ana Maria" is shortened to its first word in the row.
    EXPECT_EQ(texts("fb1"), (std::vector<std::string>{"Ana", "Wins: 7", "Losses: 3"}));
    EXPECT_EQ(texts("fb2"), (std::vector<std::string>{"Ben", "Wins: 0", "Losses: 0"}));
}

TEST_F(Lobby, AGuestGetsTheLoginPromptAndALoginRebuildsAfterTheLastUpdate) {
    game_->getUserData()[keys::USER_ID] = "gdevice-1";
    writeList(MultiPlayerStageScene::kFriendsFile, {{"fb1", "Ana"}});
    openLobby();
    EXPECT_EQ(byTag(MultiPlayerStageScene::kRecentTabTag), nullptr);
    EXPECT_EQ(lobby()->getRow("fb1"), nullptr);

    // Updates before the login is asked for rebuild nothing.
    engine::ScrollView* before = lobby()->getScrollView();
    // The same event later rebuilds the lobby, so what makes the difference is the login asked for
    // by the tap below.
    game_->sendCustomEvent(events::EVENT_PLAYER_DATA_UPDATED);
    harness_->advance(3);
    EXPECT_EQ(lobby()->getScrollView(), before);

    tapTag(MultiPlayerStageScene::kLoginTag);
    ASSERT_EQ(callsTo("connectFacebook"), 1);
    EXPECT_EQ(host_.callsTo("connectFacebook")[0].args, std::vector<std::string>{"true"});
    game_->getUserData()[keys::USER_ID] = kSocialId;
    game_->sendCustomEvent(events::EVENT_PLAYER_DATA_UPDATED);
    // The second update restarts the wait. At 1.5 + 1.9 = 3.4 seconds after the first update
    // nothing has changed yet, and 0.2 seconds later, 2.1 after the second, the content is new. A
    // wait counted from the first update would have ended before the check at 3.4.
    harness_->advance(1.5f);
    game_->sendCustomEvent(events::EVENT_PLAYER_DATA_UPDATED);
    harness_->advance(1.9f);
    EXPECT_EQ(lobby()->getScrollView(), before);
    harness_->advance(0.2f);
    EXPECT_NE(lobby()->getScrollView(), before);
    EXPECT_NE(lobby()->getRow("fb1"), nullptr);
}

TEST_F(Lobby, TheRecentTabClearsItsMarkAndShowsTheRecentOpponents) {
    writeList(MultiPlayerStageScene::kFriendsFile, {{"fb1", "Ana"}});
    writeList(MultiPlayerStageScene::kRecentsFile, {{"fb8", "Hal"}});
    store()->setBoolForKey(keys::NEW_RECENT_OPPONENT, true);
    openLobby();
    engine::Node* recent = byTag(MultiPlayerStageScene::kRecentTabTag);
    ASSERT_NE(recent, nullptr);
    EXPECT_NE(recent->getChildByName(MultiPlayerStageScene::kExclamationName), nullptr);
    EXPECT_EQ(byTag(MultiPlayerStageScene::kFriendsTabTag), nullptr);  // the shown tab

    tapTag(MultiPlayerStageScene::kRecentTabTag);
    // The default is true, so a missing key would fail here: the tap has to store false.
    EXPECT_FALSE(store()->getBoolForKey(keys::NEW_RECENT_OPPONENT, true));
    EXPECT_FALSE(MultiPlayerStageScene::s_ShowingFriends);
    EXPECT_NE(lobby()->getRow("fb8"), nullptr);
    EXPECT_EQ(lobby()->getRow("fb1"), nullptr);
    EXPECT_EQ(byTag(MultiPlayerStageScene::kRecentTabTag), nullptr);
    ASSERT_NE(byTag(MultiPlayerStageScene::kFriendsTabTag), nullptr);

    tapTag(MultiPlayerStageScene::kFriendsTabTag);
    EXPECT_TRUE(MultiPlayerStageScene::s_ShowingFriends);
    EXPECT_NE(lobby()->getRow("fb1"), nullptr);
}

// Without a life, only the friends tab's challenges go on; the quick match and the recent tab's
// challenges open the out-of-lives dialog.
struct LivesCase {
    const char* name;
    bool recentTab;
    bool quickMatch;
    bool lives;
    const char* dialog;  // "" when the matching screen opens
};

void PrintTo(const LivesCase& c, std::ostream* out) {
    *out << c.name;
}

class LobbyLives : public Lobby, public ::testing::WithParamInterface<LivesCase> {};

TEST_P(LobbyLives, OnlyTheQuickMatchAndRecentOpponentsNeedALife) {
    const LivesCase& c = GetParam();
    writeList(MultiPlayerStageScene::kFriendsFile, {{"fb1", "Ana"}});
    // The same player stands in both files, so rowButton("fb1") finds a target whichever tab is
    // shown.
    writeList(MultiPlayerStageScene::kRecentsFile, {{"fb1", "Ana"}});
    writeFile("fb1.json", R"({"xp":40})");
    // Lives are used up before the lobby opens, so it is built in the state being tested.
    if (!c.lives) noLives();
    openLobby();
    if (c.recentTab) tapTag(MultiPlayerStageScene::kRecentTabTag);
    engine::Node* target =
        c.quickMatch ? byTag(MultiPlayerStageScene::kQuickMatchTag) : rowButton("fb1");
    ASSERT_NE(target, nullptr);
    harness_->tap(target);
    harness_->frame();
    if (*c.dialog) {
        EXPECT_EQ(dialogName(), c.dialog);
        // Being stopped by the dialog also means that no opponent data was asked for.
        EXPECT_EQ(callsTo("getPlayerData"), 0);
        return;
    }
    harness_->advance(kFade);
    EXPECT_EQ(screen(), "MultiPlayerMatchingScene");
    if (!c.quickMatch) {
        EXPECT_EQ(store()->getBoolForKey(keys::CHALLENGING_FRIEND, !c.recentTab), !c.recentTab);
        ASSERT_EQ(callsTo("getPlayerData"), 1);
        EXPECT_EQ(host_.callsTo("getPlayerData")[0].args, std::vector<std::string>{"fb1"});
        bool reported = false;
        // The lobby may report other events too, so the whole record is searched for the one that
        // fits the tab.
        for (const auto& call : host_.callsTo("trackEvent")) {
            reported |=
                call.args[0] == (c.recentTab ? "Challenge Recent Opponent" : "Challenge Friend");
        }
        EXPECT_TRUE(reported);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LobbyLives,
    ::testing::Values(LivesCase{"FriendWithLives", false, false, true, ""},
                      LivesCase{"FriendWithoutLives", false, false, false, ""},
                      LivesCase{"RecentWithLives", true, false, true, ""},
                      LivesCase{"RecentWithoutLives", true, false, false, "OutOfLivesDialog"},
                      LivesCase{"QuickMatchWithLives", false, true, true, ""},
                      LivesCase{"QuickMatchWithoutLives", false, true, false, "OutOfLivesDialog"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Lobby, TheSentDeclineTurnsTheAcceptButtonBackIntoAChallenge) {
    writeList(MultiPlayerStageScene::kFriendsFile, {{"fb1", "Ana"}, {"fb2", "Ben"}});
    declinedAgo(1, "fb2");
    openLobby();
    ASSERT_EQ(rowButton("fb2")->getTag(), MultiPlayerStageScene::kAcceptTag);
    // No frame runs between this event and the checks, so the open lobby has to change the button
    // while the event is being delivered.
    game_->sendCustomEvent(events::EVENT_INVITATION_DECLINED);
    EXPECT_EQ(rowButton("fb2")->getTag(), MultiPlayerStageScene::kChallengeTag);
    EXPECT_EQ(rowButton("fb1")->getTag(), MultiPlayerStageScene::kChallengeTag);
}

TEST_F(Lobby, AcceptingFromTheListCancelsTheAutomaticDecline) {
    writeList(MultiPlayerStageScene::kFriendsFile, {{"fb2", "Ben"}});
    declinedAgo(0, "fb2", "room-5");
    // declinedAgo writes only the stored keys, so the decline that accepting must cancel is armed
    // here.
    game_->scheduleDeclineMatch(true);
    openLobby();
    harness_->tap(rowButton("fb2"));
    harness_->advance(kFade);
    EXPECT_EQ(screen(), "MultiPlayerMatchingScene");
    // The wait continues on the matching screen, past the moment at which the decline would have
    // been sent.
    harness_->advance(kDeclineDelay + 1);
    EXPECT_EQ(declinedEvents(), 0);
}

// Every way out of the incoming challenge but accepting keeps the invitation for the lobby and
// arms the automatic decline.
struct InvitationCase {
    const char* name;
    int tag;  // -1: the back key
    bool accepts;
};

void PrintTo(const InvitationCase& c, std::ostream* out) {
    *out << c.name;
}

class Invitation : public Lobby, public ::testing::WithParamInterface<InvitationCase> {
protected:
    // Needs an open lobby, because the dialog hangs on its overlay. Time passes after show so that
    // the buttons are in place when the test taps them.
    MPInvitationDialog* openDialog(const std::string& room, const std::string& opponent) {
        auto* dialog =
            MPInvitationDialog::createDialog(lobby()->getOverlay(), room, opponent, "Ana", 120, 3);
        // An ASSERT cannot be used in a function that returns a value.
        EXPECT_NE(dialog, nullptr);
        dialog->show();
        harness_->advance(kDialogSettles);
        return dialog;
    }
};

TEST_P(Invitation, EveryWayOutButAcceptKeepsTheInvitationAndArmsTheDecline) {
    const InvitationCase& c = GetParam();
    openLobby();
    MPInvitationDialog* dialog = openDialog("room-1", "fb7");
    // Taken before the way out is chosen, so the stored time cannot be earlier than this.
    const long shownAt = VGame::getCurrentTimeInSec();
    if (c.tag < 0) {
        harness_->pressBack();
    } else {
        engine::Node* button = dialog->getBackground()->getChildByTag(c.tag);
        ASSERT_NE(button, nullptr);
        harness_->tap(button);
    }
    harness_->advance(kDialogSettles);
    if (c.accepts) {
        // Zero stands for no pending invitation, whether the key is missing or was reset.
        EXPECT_EQ(store()->getIntegerForKey(keys::PENDING_INVITATION_TIME, 0), 0);
        EXPECT_EQ(screen(), "MultiPlayerMatchingScene");
        harness_->advance(kDeclineDelay + 1);
        EXPECT_EQ(declinedEvents(), 0);
        return;
    }
    // Accepts shownAt to shownAt + 2, which leaves room for the time that passes while the dialog
    // closes: for 1000 that is 1000 to 1002.
    EXPECT_NEAR(store()->getIntegerForKey(keys::PENDING_INVITATION_TIME, 0), shownAt + 1, 1);
    EXPECT_EQ(store()->getStringForKey(keys::PENDING_INVITATION_ROOM_ID, ""), "room-1");
    EXPECT_EQ(store()->getStringForKey(keys::PENDING_INVITATION_OPPONENT_ID, ""), "fb7");
    EXPECT_EQ(screen(), "MultiPlayerStageScene");
    // Together with the second already waited, 21 seconds have passed since the way out was taken,
    // enough for exactly one decline.
    harness_->advance(kDeclineDelay);
    EXPECT_EQ(declinedEvents(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, Invitation,
    ::testing::Values(InvitationCase{"Accept", MPInvitationDialog::kAcceptTag, true},
                      InvitationCase{"Decline", MPInvitationDialog::kDeclineTag, false},
                      InvitationCase{"Close", MPInvitationDialog::kCloseTag, false},
                      InvitationCase{"BackKey", -1, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The second invitation takes the keys, and the first challenger still hears of the decline.
TEST_F(Lobby, TwoDeclinesInARowBothReachTheirChallengers) {
    openLobby();
    // The second dialog is shown and declined while the first decline is still waiting: the taps
    // come about 2 seconds apart, far less than the delay of 20.
    for (const char* room : {"room-1", "room-2"}) {
        auto* dialog =
            MPInvitationDialog::createDialog(lobby()->getOverlay(), room, "fb7", "Ana", 0, 1);
        dialog->show();
        harness_->advance(kDialogSettles);
        harness_->tap(dialog->getBackground()->getChildByTag(MPInvitationDialog::kDeclineTag));
        harness_->advance(kDialogSettles);
    }
    // The keys have room for one invitation, so the second replaces the first. The count of two
    // below shows that arming the second decline did not cancel the earlier one.
    EXPECT_EQ(store()->getStringForKey(keys::PENDING_INVITATION_ROOM_ID, ""), "room-2");
    harness_->advance(kDeclineDelay);
    EXPECT_EQ(declinedEvents(), 2);
}

}  // namespace

namespace {

// The lobby's two tabs and the incoming challenge drawn offscreen, saved as lobby_*.png in the
// test's build folder for a look.
TEST_F(Lobby, DrawsBothTabsAndTheIncomingChallenge) {
    writeList(MultiPlayerStageScene::kFriendsFile,
              {{"fb1", "Ana Maria"}, {"fb2", "Ben"}, {"fb3", "Cyrus"}});
    writeList(MultiPlayerStageScene::kRecentsFile, {{"fb8", "Hal"}});
    writeFile("fb1.json", R"({"wins":7,"losses":3,"xp":250,"icon":4})");
    game_->getUserData()[keys::USER_WINS] = 12;
    game_->getUserData()[keys::USER_LOSSES] = 5;
    game_->getUserData()[keys::USER_REFERENCE_NUMBER] = "123456789";
    store()->setBoolForKey(keys::NEW_RECENT_OPPONENT, true);
    // Two seconds ago is recent enough for the accept button, so the friends picture shows both
    // kinds of row button.
    declinedAgo(2, "fb3");
    const engine::Size design(800, fronttest::kDesignHeight);
    // The picture is half the design size in each direction: 400 wide for a design width of 800.
    auto backend = engine::render::SdlBackend::createOffscreen(
        400, static_cast<int>(fronttest::kDesignHeight / 2), design);
    ASSERT_NE(backend, nullptr);
    backend->attach(engine::Director::getInstance());
    openLobby();
    harness_->advance(1);
    // The ASSERT leaves only the lambda, so a picture that cannot be saved fails the test but the
    // remaining ones are still drawn.
    const auto save = [&](const std::string& name) {
        const std::string file = std::string(WG_TEST_BINARY_DIR) + "/lobby_" + name + ".png";
        ASSERT_TRUE(backend->saveFrame(file));
    };
    save("friends");
    tapTag(MultiPlayerStageScene::kRecentTabTag);
    harness_->advance(1);
    save("recent");
    // The recent tab is still shown at this point, so the invitation is drawn on top of it.
    auto* dialog =
        MPInvitationDialog::createDialog(lobby()->getOverlay(), "room-1", "fb7", "Ana", 120, 3);
    dialog->show();
    harness_->advance(1);
    save("invitation");
    backend.reset();
}

}  // namespace
