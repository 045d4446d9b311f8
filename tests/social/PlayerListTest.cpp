// The player lists, cached profiles, pictures, and the started-playing push to the match host.

#include "social/AddFriendDialog.h"
#include "tests/social/SocialFixture.h"

namespace socialtest {
namespace {

// The push exactly as the match host takes it.
constexpr const char* kStartedPlaying =
    R"({"key":1,"payload":{"to":"token-bo","priority":"high","notification":{"title":"Glyphspar",)"
    R"("body":"Your friend Ann installed Glyphspar! Challenge them to a Battle!","icon":"invite",)"
    R"("sound":"invite.mp3","color":"#e84855"}}})";

// The lists are checked through the files they are stored in, and the push through what the test
// match host received. Several tests must show that no push was sent; they send a control push
// afterwards and count what arrived besides it.
class PlayerListTest : public SocialFixture {
protected:
    // Sends a push of its own and waits for it: the pushes the game sent before it, not counting
    // this one.
    std::size_t pushesAfterAControlOne(int before) {
        // A push needs an own name, so this overwrites the one the test has set. Call it only
        // after the step that depends on that name.
        user()[keys::USER_NAME] = "Control";
        social()->sendStartedPlayingPush("control");
        // The argument is the number of requests expected so far, and the control push adds one.
        // With 1 expected, it waits for two and returns 1 if both are pushes. This is an EXPECT
        // because an ASSERT cannot be used in a function that returns a value.
        EXPECT_TRUE(settle(before + 1));
        return services_.requestsTo("/push").size() - 1;
    }
    std::vector<std::string> list(const char* file) const {
        std::vector<std::string> entries;
        for (const auto& entry : SocialHelper::readPlayerList(file)) {
            const auto& map = entry.asValueMap();
            entries.push_back(engine::valueForKey(map, "uID").asString() + "/" +
                              engine::valueForKey(map, "name").asString());
        }
        return entries;
    }
};

TEST_F(PlayerListTest, RecentOpponentsKeepTheNewestFourteen) {
    for (int i = 1; i <= 14; ++i)
        social()->addToRecentList("fb" + std::to_string(i), "P" + std::to_string(i));
    // Fourteen must still fit; otherwise the check after the next opponent could not tell a full
    // list from one cut too early.
    ASSERT_EQ(list(SocialHelper::kRecentsFile).size(), 14u);
    // The fifteenth goes to the front and pushes out fb1, the first one added, which leaves fb2 at
    // the end.
    social()->addToRecentList("fb15", "P15");
    const auto entries = list(SocialHelper::kRecentsFile);
    ASSERT_EQ(entries.size(), 14u);
    EXPECT_EQ(entries.front(), "fb15/P15");
    EXPECT_EQ(entries.back(), "fb2/P2");  // the oldest dropped out
}

TEST_F(PlayerListTest, AnOpponentMetAgainMovesToTheFrontUnderTheNewName) {
    social()->addToRecentList("fb1", "Ann");
    social()->addToRecentList("fb2", "Bo");
    social()->addToRecentList("fb3", "Cy");
    // Before this call the order is fb3, fb2, fb1. The old fb2 entry is taken out and a new one
    // put in front, so the list stays at three and Bo is gone.
    social()->addToRecentList("fb2", "Bobby");
    EXPECT_EQ(list(SocialHelper::kRecentsFile),
              (std::vector<std::string>{"fb2/Bobby", "fb3/Cy", "fb1/Ann"}));
}

TEST_F(PlayerListTest, ANewRecentOpponentSetsTheFlagAndAnAddedFriendDoesNot) {
    // The friend has to come first: once the recent opponent has set the flag, the check for the
    // friend could no longer show anything.
    social()->addToFriendsList("fb9", "Di");
    EXPECT_FALSE(store()->getBoolForKey(keys::NEW_RECENT_OPPONENT, false));
    social()->addToRecentList("fb1", "Ann");
    EXPECT_TRUE(store()->getBoolForKey(keys::NEW_RECENT_OPPONENT, false));
}

TEST_F(PlayerListTest, AddedFriendsAreNewestFirstWithoutACap) {
    // Twenty is more than the fourteen that recent opponents are held to, so a shared limit would
    // show here.
    for (int i = 1; i <= 20; ++i) social()->addToFriendsList("fb" + std::to_string(i), "F");
    // Already in the list, so fb5 moves to the front under its new name and the count stays at 20.
    // The former first entry, fb20, becomes the second.
    social()->addToFriendsList("fb5", "Five");
    const auto entries = list(SocialHelper::kFriendsAddedFile);
    ASSERT_EQ(entries.size(), 20u);
    EXPECT_EQ(entries.front(), "fb5/Five");
    EXPECT_EQ(entries[1], "fb20/F");
}

TEST_F(PlayerListTest, AnUnreadableListIsMovedAsideNotWrittenOver) {
    writeFile(SocialHelper::kRecentsFile, "this is no property list");
    social()->addToRecentList("fb1", "Ann");
    EXPECT_EQ(readFile(std::string(SocialHelper::kRecentsFile) + ".unreadable"),
              "this is no property list");
    // The new list starts from nothing and holds only the opponent just added.
    EXPECT_EQ(list(SocialHelper::kRecentsFile), std::vector<std::string>{"fb1/Ann"});
}

TEST_F(PlayerListTest, ARecordIsCachedAndAnnouncedAndItsPlayerToldOnce) {
    user()[keys::USER_NAME] = "Ann Lee";
    const std::string record = R"({"name":"Bo","xp":50,"messagingToken":"token-bo"})";
    social()->handleSavePlayerData("fb2002", record.c_str());
    // The profile is stored as the text that came in, not written anew from parsed values.
    EXPECT_EQ(readFile("fb2002.json"), record);
    EXPECT_EQ(AddFriendDialog::s_UserID, "fb2002");
    EXPECT_EQ(AddFriendDialog::s_UserData, record);
    EXPECT_EQ(events(), std::vector<std::string>{events::EVENT_PLAYER_DATA_UPDATED});
    // The flag is set only once the match host has taken the push, so after this wait the push is
    // there to be examined.
    ASSERT_TRUE(waitFor([&] { return store()->getBoolForKey("fb2002_notified", false); }));

    const auto pushes = services_.requestsTo("/push");
    ASSERT_EQ(pushes.size(), 1u);
    EXPECT_EQ(pushes[0].method, "POST");
    EXPECT_EQ(pushes[0].contentType, "application/json; charset=utf-8");
    // Of the own name Ann Lee the message carries only Ann, the part before the space.
    EXPECT_EQ(pushes[0].body, kStartedPlaying);

    // A newer record replaces the profile and sends nothing more.
    social()->handleSavePlayerData("fb2002", R"({"name":"Bo","messagingToken":"token-bo2"})");
    EXPECT_EQ(readFile("fb2002.json"), R"({"name":"Bo","messagingToken":"token-bo2"})");
    // One push was there before, so 1 means the second record sent none, even though its token
    // differs: the flag belongs to the player, not to the token.
    EXPECT_EQ(pushesAfterAControlOne(1), 1u);
}

TEST_F(PlayerListTest, TheOwnNameIsEscapedAndShortenedInThePush) {
    user()[keys::USER_NAME] = "A\"nnabellarosemarie Lee";
    social()->handleSavePlayerData("fb2002", R"({"messagingToken":"token-bo"})");
    ASSERT_TRUE(waitFor([&] { return store()->getBoolForKey("fb2002_notified", false); }));
    // The name is cut to 14 characters before it is escaped: A"nnabellarose has 14 with its quote,
    // and the backslash is not counted. Cutting after the escaping could split an escape in two
    // and break the JSON.
    EXPECT_NE(services_.requestsTo("/push")[0].body.find(
                  R"("body":"Your friend A\"nnabellarose installed)"),
              std::string::npos);
}

struct NoPushCase {
    std::string name;
    friend void PrintTo(const NoPushCase& c, std::ostream* os) { *os << c.name; }
    std::string ownName;
    std::string record;
    // Set only for the case in which a push does go out; in the others none may be sent at all.
    bool refused = false;  // the match host does not take it
};

class NoPushTest : public PlayerListTest, public ::testing::WithParamInterface<NoPushCase> {};

// A player counts as told only once the push reached the match host.
TEST_P(NoPushTest, ThePlayerIsNotCountedAsNotified) {
    const NoPushCase& c = GetParam();
    user()[keys::USER_NAME] = c.ownName;
    // Has to be in place before the record is handled, as that is what sends the push.
    if (c.refused) services_.setPushStatus(http::status::forbidden);
    social()->handleSavePlayerData("fb2002", c.record.c_str());
    // The refused push did arrive, so the control one is the second request and 1 is left over. In
    // the other cases the control push is the only one, which leaves 0.
    EXPECT_EQ(pushesAfterAControlOne(c.refused ? 1 : 0), c.refused ? 1u : 0u);
    EXPECT_FALSE(store()->getBoolForKey("fb2002_notified", false));
    // The record is announced whatever becomes of the push, even when its text is not JSON.
    EXPECT_EQ(events(), std::vector<std::string>{events::EVENT_PLAYER_DATA_UPDATED});
}

// The line break case holds the JSON escape for a newline, so the record parses and the token
// itself contains the break. TokenNotAText is valid JSON as well, but with a number in place of
// the text.
INSTANTIATE_TEST_SUITE_P(
    Records, NoPushTest,
    ::testing::Values(NoPushCase{"OwnNameEmpty", "", R"({"messagingToken":"token-bo"})"},
                      NoPushCase{"NoToken", "Ann", R"({"name":"Bo"})"},
                      NoPushCase{"EmptyToken", "Ann", R"({"messagingToken":""})"},
                      NoPushCase{"TokenNotAText", "Ann", R"({"messagingToken":42})"},
                      NoPushCase{"TokenWithALineBreak", "Ann", "{\"messagingToken\":\"a\\nb\"}"},
                      NoPushCase{"NotJson", "Ann", "messagingToken"},
                      NoPushCase{"Refused", "Ann", R"({"messagingToken":"token-bo"})", true}),
    [](const auto& info) { return info.param.name; });

TEST_F(PlayerListTest, ARefusedPushIsTriedAgainWithTheNextRecord) {
    user()[keys::USER_NAME] = "Ann";
    services_.setPushStatus(http::status::service_unavailable);
    social()->handleSavePlayerData("fb2002", R"({"messagingToken":"token-bo"})");
    // The first attempt must be over before the status changes, or it could be answered with
    // accepted and nothing would be left to try again.
    ASSERT_TRUE(settle(1));
    services_.setPushStatus(http::status::accepted);
    // The same record again: the refusal left the player unmarked, so this is a second attempt and
    // not a repeat.
    social()->handleSavePlayerData("fb2002", R"({"messagingToken":"token-bo"})");
    ASSERT_TRUE(waitFor([&] { return store()->getBoolForKey("fb2002_notified", false); }));
    EXPECT_EQ(services_.requestsTo("/push").size(), 2u);
}

class PlainNameTest : public PlayerListTest, public ::testing::WithParamInterface<std::string> {};

// An id that is no plain file name writes no file and fetches no picture; the rest happens.
TEST_P(PlainNameTest, NoFileOutsideItsPlace) {
    const std::string id = GetParam();
    social()->handleSavePlayerData(id.c_str(), R"({"name":"X"})");
    // The address is a good one, so only the id can be the reason that nothing is fetched.
    social()->downloadAndSaveImage("http://pictures.test/x.jpg", id);
    EXPECT_TRUE(host_.callsTo("downloadFile").empty());
    EXPECT_EQ(events(), std::vector<std::string>{events::EVENT_PLAYER_DATA_UPDATED});
    EXPECT_EQ(AddFriendDialog::s_UserID, id);
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(harness_.writablePath()))
        if (entry.path().extension() == ".json") files.push_back(entry.path().filename());
    EXPECT_TRUE(files.empty());
}

// Both kinds of slash, the two dot names and the empty id. The id fb/../../x shows that starting
// like a player's id is not enough.
INSTANTIATE_TEST_SUITE_P(Ids, PlainNameTest,
                         ::testing::Values("fba/b", "fba\\b", ".", "..", "fb/../../x", ""));

// Only a logged-in player's id names a profile, so no record takes the name of the game's files.
TEST_F(PlayerListTest, AnIdOfNoPlayerKindWritesNoProfile) {
    writeFile(VGame::kNewWordsFile, R"(["apple"])");
    // Profiles are named after the id with .json added, so these ids would otherwise name files
    // such as settings.json.
    for (const char* id : {"new_words", "settings", "brainpower"})
        social()->handleSavePlayerData(id, R"(["overwritten"])");
    EXPECT_EQ(readFile(VGame::kNewWordsFile), R"(["apple"])");
    EXPECT_FALSE(exists("settings.json"));
    EXPECT_FALSE(exists("brainpower.json"));
    // The ak prefix marks a player's id just as fb does, so this profile is written.
    social()->handleSavePlayerData("ak77", R"({"name":"Old"})");
    EXPECT_EQ(readFile("ak77.json"), R"({"name":"Old"})");
}

TEST_F(PlayerListTest, PicturesComeOnlyFromWebAddressesUnderThePlayersName) {
    social()->downloadAndSaveImage("https://pictures.test/bo.jpg", "fb2002");
    social()->downloadAndSaveImage("http://pictures.test/bo.jpg", "fb2002");
    // Refused in turn: two other schemes, an empty address, one without a scheme, and a web
    // address with a space in it.
    for (const char* url : {"file:///etc/passwd", "ftp://pictures.test/x.jpg", "", "bo.jpg",
                            "http://pictures.test/a b.jpg"})
        social()->downloadAndSaveImage(url, "fb2002");
    const auto calls = host_.callsTo("downloadFile");
    // One call for each of the two web addresses: a second picture for the same player is still
    // passed on to the host.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].args, (std::vector<std::string>{"https://pictures.test/bo.jpg",
                                                       path("avatars/fb2002.jpg")}));
}

TEST_F(PlayerListTest, AFinishedDownloadAndAReceivedChallengeAreAnnounced) {
    social()->handleDownloadTaskCompleted();
    social()->handleShowInvitationDialog();
    EXPECT_EQ(events(), (std::vector<std::string>{events::EVENT_IMAGE_DOWNLOADED,
                                                  events::EVENT_MP_NEW_CHALLENGE}));
}

}  // namespace
}  // namespace socialtest
