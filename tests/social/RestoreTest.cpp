// The cloud record: what the save hands the host, and how a restored record is merged into the
// local one (the three cases, the merge rules, the reference number, the once-only retrieve and
// the push-token refresh).

#include <algorithm>
#include <array>

#include "rapidjson/document.h"
#include "tests/social/SocialFixture.h"

namespace socialtest {
namespace {

// The device's values before each merge. They leave room on both sides, so a record can be lower
// (wins 3 against 5) or higher (losses 4 against 2).
constexpr int kLocalWins = 5;
constexpr int kLocalLosses = 2;
constexpr int kLocalLevel = 10;
// One hard-mode stage for each of the nine stories, with story 1 at index 0. Its 3 shows whether a
// lower stage in the record is ignored.
constexpr std::array<int, 9> kLocalHard = {3, 1, 1, 1, 1, 1, 1, 1, 1};
// Must equal the number TestServices hands out by default, because these tests do not set another.
constexpr const char* kServiceNumber = "123456789";
constexpr const char* kUpdated = events::EVENT_PLAYER_DATA_UPDATED;

// A device state, a record to restore and everything expected afterwards. The fields below the
// record describe the final state, so a number asked for during the merge appears under calls, not
// under number, until the host confirms it.
struct RestoreCase {
    std::string name;
    friend void PrintTo(const RestoreCase& c, std::ostream* os) { *os << c.name; }
    bool guest;
    std::string localNumber;  // "" for none stored
    std::string record;
    // After the merge and every answer of the services.
    int wins, losses, level;
    std::array<int, 9> hard;
    std::string number;
    // Compared with callNames(), which leaves out getMessagingToken, so reading the push token
    // does not have to be listed.
    std::vector<std::string> calls;  // host calls, in order
    std::vector<std::string> events;
    // This flag and the next also tell the test how many answers to wait for, so a wrong value can
    // make it time out or check too early.
    bool asksNumber;  // a request to the player-id service
    bool retrieves;   // a retrieve from the player-data service
};

// A record that agrees with the device's push token, so only the member under test acts.
std::string withToken(const std::string& members) {
    // The comma is added only when there are members, so withToken("") gives
    // {"messagingToken":"device-token-1"}. Without a matching token the restore would also save to
    // the cloud, as EmptyObject and AnotherDeviceTokenIsRefreshed expect.
    return "{" + members + (members.empty() ? "" : ",") + "\"messagingToken\":\"" + kDeviceToken +
           "\"}";
}

// What a player without a usable record and without a number leads to. The save comes first
// because the number has to wait for the service's answer.
const std::vector<std::string> kAskAndSave = {"saveUserDataToCloud", "assignReferenceNumber"};

// The text "{}" means no record yet, while "{ }" is a record with no members: the first does not
// retrieve the word list, the second does. Text that is not a JSON object is treated like "{}".
// Totals merge by taking the higher value: in HigherTotalsWin, wins 5 and 3 give 5, losses 2 and 4
// give 4, level 10 and 12 give 12, and the hard stages are compared story by story, so 3 and 2
// give 3 while 1 and 4 give 4.
const RestoreCase kCases[] = {
    {"NoRecordYet",
     false,
     "",
     "{}",
     kLocalWins,
     kLocalLosses,
     kLocalLevel,
     kLocalHard,
     "",
     kAskAndSave,
     {kUpdated},
     true,
     false},
    {"NoRecordForAGuest",
     true,
     "",
     "{}",
     kLocalWins,
     kLocalLosses,
     kLocalLevel,
     kLocalHard,
     "",
     {},
     {kUpdated},
     false,
     false},
    {"NotAnObject",
     false,
     "",
     "[1,2,3]",
     kLocalWins,
     kLocalLosses,
     kLocalLevel,
     kLocalHard,
     "",
     kAskAndSave,
     {kUpdated},
     true,
     false},
    {"NotJson",
     false,
     "",
     "{\"wins\":",
     kLocalWins,
     kLocalLosses,
     kLocalLevel,
     kLocalHard,
     "",
     kAskAndSave,
     {kUpdated},
     true,
     false},
    {"HigherTotalsWin",
     false,
     "",
     withToken(R"("wins":3,"losses":4,"storyIndex":12,"hardIndexs":"[2,4,1,1,1,1,1,1,9]",)"
               R"("referenceNumber":"987654321")"),
     kLocalWins,
     4,
     12,
     {3, 4, 1, 1, 1, 1, 1, 1, 9},
     "987654321",
     {},
     {kUpdated},
     false,
     true},
    {"LowerValuesStay",
     false,
     "555555555",
     withToken(R"("wins":1,"losses":1,"storyIndex":4,"hardIndexs":"[1,1,1,1,1,1,1,1,1]")"),
     kLocalWins,
     kLocalLosses,
     kLocalLevel,
     kLocalHard,
     "555555555",
     {},
     {kUpdated},
     false,
     true},
    {"EmptyObject",
     false,
     "555555555",
     "{ }",
     kLocalWins,
     kLocalLosses,
     kLocalLevel,
     kLocalHard,
     "555555555",
     {"saveUserDataToCloud"},
     {kUpdated},
     false,
     true},
    {"ZerosAreNoNumber",
     false,
     "",
     withToken(R"("referenceNumber":"000000000")"),
     kLocalWins,
     kLocalLosses,
     kLocalLevel,
     kLocalHard,
     "",
     {"assignReferenceNumber"},
     {kUpdated},
     true,
     true},
    {"EightCharacters",
     false,
     "",
     withToken(R"("referenceNumber":"12345678")"),
     kLocalWins,
     kLocalLosses,
     kLocalLevel,
     kLocalHard,
     "",
     {"assignReferenceNumber"},
     {kUpdated},
     true,
     true},
    {"NineCharacters",
     false,
     "",
     withToken(R"("referenceNumber":"123456780")"),
     kLocalWins,
     kLocalLosses,
     kLocalLevel,
     kLocalHard,
     "123456780",
     {},
     {kUpdated},
     false,
     true},
    {"TenCharacters",
     false,
     "",
     withToken(R"("referenceNumber":"1234567890")"),
     kLocalWins,
     kLocalLosses,
     kLocalLevel,
     kLocalHard,
     "1234567890",
     {},
     {kUpdated},
     false,
     true},
    {"NumberNotAText",
     false,
     "",
     withToken(R"("referenceNumber":123456789)"),
     kLocalWins,
     kLocalLosses,
     kLocalLevel,
     kLocalHard,
     "",
     {"assignReferenceNumber"},
     {kUpdated},
     true,
     true},
    {"LocalNumberServesAMissingOne",
     false,
     "555555555",
     withToken(""),
     kLocalWins,
     kLocalLosses,
     kLocalLevel,
     kLocalHard,
     "555555555",
     {},
     {kUpdated},
     false,
     true},
    {"TooManyHardStagesStopAtTheLastStory",
     false,
     "555555555",
     withToken(R"("hardIndexs":"[9,9,9,9,9,9,9,9,9,9,9]")"),
     kLocalWins,
     kLocalLosses,
     kLocalLevel,
     {9, 9, 9, 9, 9, 9, 9, 9, 9},
     "555555555",
     {},
     {kUpdated},
     false,
     true},
    {"HardStagesThatAreNoStagesAreSkipped",
     false,
     "555555555",
     withToken(R"("hardIndexs":"[\"x\",2.5,4,-3,99,null,5]")"),
     kLocalWins,
     kLocalLosses,
     kLocalLevel,
     {3, 1, 4, 1, 1, 1, 5, 1, 1},
     "555555555",
     {},
     {kUpdated},
     false,
     true},
    {"HardStagesNotAnArray",
     false,
     "555555555",
     withToken(R"("hardIndexs":"{\"1\":5}")"),
     kLocalWins,
     kLocalLosses,
     kLocalLevel,
     kLocalHard,
     "555555555",
     {},
     {kUpdated},
     false,
     true},
    {"MembersOfTheWrongTypeAreSkipped",
     false,
     "555555555",
     withToken(R"("wins":"9","losses":null,"storyIndex":[20],"hardIndexs":[5,5])"),
     kLocalWins,
     kLocalLosses,
     kLocalLevel,
     kLocalHard,
     "555555555",
     {},
     {kUpdated},
     false,
     true},
    {"AnotherDeviceTokenIsRefreshed",
     false,
     "555555555",
     R"({"messagingToken":"old-device-token"})",
     kLocalWins,
     kLocalLosses,
     kLocalLevel,
     kLocalHard,
     "555555555",
     {"saveUserDataToCloud"},
     {kUpdated},
     false,
     true},
};

class RestoreTest : public SocialFixture, public ::testing::WithParamInterface<RestoreCase> {
protected:
    // The base has to run first, because it sets game_ and starts the game state that the local
    // values are written into.
    void SetUp() override {
        SocialFixture::SetUp();
        user()[keys::USER_WINS] = kLocalWins;
        user()[keys::USER_LOSSES] = kLocalLosses;
        game_->setCurrentLevelIndex(kLocalLevel);
        // Stories count from 1 and the array from 0, hence the shift by one.
        for (int story = 1; story <= 9; ++story)
            game_->setHardModeStage(story, kLocalHard[static_cast<std::size_t>(story - 1)]);
    }

    // Reads the nine stages back in the layout of kLocalHard, so a whole merge result can be
    // compared at once.
    std::array<int, 9> hardStages() const {
        std::array<int, 9> stages{};
        for (int story = 1; story <= 9; ++story)
            stages[static_cast<std::size_t>(story - 1)] = game_->getHardModeStage(story);
        return stages;
    }
};

TEST_P(RestoreTest, MergesTheRecordIntoTheLocalOne) {
    const RestoreCase& c = GetParam();
    if (!c.guest) becomePlayer();
    // Leaves the key unset when the case has no local number, rather than storing an empty text.
    if (!c.localNumber.empty()) user()[keys::USER_REFERENCE_NUMBER] = c.localNumber;

    social()->handleRestoreUserData(c.record.c_str());
    // A number takes one request. A retrieve takes two, because the test server knows no list for
    // this player and the game then creates one. ZerosAreNoNumber therefore waits for 1 + 2 = 3
    // answers. With 0 expected, the extra time in settle() still lets an unwanted request show up.
    ASSERT_TRUE(settle((c.asksNumber ? 1 : 0) + (c.retrieves ? 2 : 0)));

    EXPECT_EQ(userInt(keys::USER_WINS), c.wins);
    EXPECT_EQ(userInt(keys::USER_LOSSES), c.losses);
    EXPECT_EQ(game_->getCurrentLevelIndex(), c.level);
    // Skipped entries keep their place in the list. In ["x",2.5,4,-3,99,null,5] the 4 belongs to
    // story 3 and the 5 to story 7, so {3,1,1,1,1,1,1,1,1} becomes {3,1,4,1,1,1,5,1,1}.
    EXPECT_EQ(hardStages(), c.hard);
    // A record with eleven stages must not write a key beyond story 9.
    EXPECT_FALSE(store()->hasKey("hard_stage_10"));
    // A usable number in the record is stored directly. Where one is asked for, this stays empty,
    // since the recording host does not confirm it.
    EXPECT_EQ(userText(keys::USER_REFERENCE_NUMBER), c.number);
    EXPECT_EQ(callNames(), c.calls);
    // Each case expects exactly one update event, even when the merge changed nothing.
    EXPECT_EQ(events(), c.events);
    EXPECT_EQ(services_.requestsTo(SocialHelper::kUserIdPath).size(), c.asksNumber ? 1u : 0u);
    const auto wordCalls = services_.requestsTo(SocialHelper::kWordListPath);
    // Looks at the first call, because a create may follow the retrieve.
    EXPECT_EQ(!wordCalls.empty() && wordCalls.front().body.find("retrieve") != std::string::npos,
              c.retrieves);
    // Runs zero times in cases that ask for no number; callNames() above has already checked
    // whether the call was made.
    for (const auto& call : host_.callsTo("assignReferenceNumber"))
        EXPECT_EQ(call.args, (std::vector<std::string>{kPlayerId, kServiceNumber}));
}

INSTANTIATE_TEST_SUITE_P(Records, RestoreTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return info.param.name; });

using RestoreRecordTest = SocialFixture;

// Unlike the totals, these members take the record's value instead of the higher one. The xp is
// taken from neither side: 9999 on the device and 5000 in the record both give way to
// calculateBrainPower().
TEST_F(RestoreRecordTest, TheRecordReplacesNameHintsAvatarAndWordCountAndRecomputesBrainPower) {
    becomePlayer();
    user()[keys::USER_NAME] = "Ann";
    user()[keys::USER_FREE_HINTS] = 2;
    user()[keys::USER_XP] = 9999;
    social()->handleRestoreUserData(
        withToken(R"("name":"Bo","hints":7,"icon":4,"newWords":40,"xp":5000,)"
                  R"("referenceNumber":"555555555")")
            .c_str());
    EXPECT_EQ(userText(keys::USER_NAME), "Bo");
    EXPECT_EQ(userInt(keys::USER_FREE_HINTS), 7);
    EXPECT_EQ(game_->getSelectedAvatar(), 4);
    EXPECT_EQ(game_->getNewWordsCount(true), 40);
    EXPECT_EQ(userInt(keys::USER_XP), game_->calculateBrainPower());
    // Makes sure the computed value does not happen to equal the record's, which would hide a
    // plain copy.
    EXPECT_NE(userInt(keys::USER_XP), 5000);
}

TEST_F(RestoreRecordTest, TheWordListIsRetrievedOncePerProcess) {
    becomePlayer();
    user()[keys::USER_REFERENCE_NUMBER] = "555555555";
    const std::string record = withToken("");
    social()->handleRestoreUserData(record.c_str());
    ASSERT_TRUE(settle(2));  // the retrieve, and the create it leads to
    social()->handleRestoreUserData(record.c_str());
    social()->handleRestoreUserData("{}");
    // Two answers are already counted, so this only waits out the extra time in which a second
    // retrieve would arrive.
    ASSERT_TRUE(settle(2));
    const auto calls = services_.requestsTo(SocialHelper::kWordListPath);
    // The limit lives as long as the SocialHelper, which the fixture destroys after each test, so
    // another test can retrieve again.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].body, R"({"playerId":"fb1001","function":"retrieve"})");
    EXPECT_EQ(calls[1].body, R"({"playerId":"fb1001","function":"create"})");
}

TEST_F(RestoreRecordTest, ASavedRecordRestoresTheSameTotals) {
    becomePlayer();
    user()[keys::USER_WINS] = 8;
    user()[keys::USER_LOSSES] = 3;
    // The quotes in the name check that the saved JSON is escaped and read back correctly.
    user()[keys::USER_NAME] = "Ann \"the\" Lee";
    user()[keys::USER_FREE_HINTS] = 6;
    user()[keys::USER_REFERENCE_NUMBER] = "555555555";
    game_->setCurrentLevelIndex(17);
    game_->setHardModeStage(2, 5);
    social()->saveUserDataToCloud();
    const auto saves = host_.callsTo("saveUserDataToCloud");
    ASSERT_EQ(saves.size(), 1u);
    EXPECT_EQ(saves[0].args[0], kPlayerId);
    const std::string record = saves[0].args[1];

    rapidjson::Document parsed;
    parsed.Parse(record.c_str());
    ASSERT_TRUE(parsed.IsObject()) << record;
    // The stages are saved as a text that itself holds a JSON array. The merge expects this form
    // and skips a real array, as MembersOfTheWrongTypeAreSkipped shows.
    EXPECT_EQ(std::string(parsed["hardIndexs"].GetString()), "[1,5,1,1,1,1,1,1,1]");
    EXPECT_EQ(std::string(parsed["referenceNumber"].GetString()), "555555555");
    EXPECT_EQ(parsed["storyIndex"].GetInt(), 17);
    EXPECT_FALSE(parsed.HasMember("messagingToken"));
    // These must be numbers, because the merge ignores a member such as "wins":"9".
    for (const char* name : {"wins", "losses", "xp", "hints", "icon", "newWords"})
        EXPECT_TRUE(parsed[name].IsInt()) << name;

    // A fresh device takes the totals back.
    user()[keys::USER_WINS] = 0;
    // The totals have to be lowered first. The merge keeps the higher value, so with the old ones
    // in place the checks below would pass even if nothing were restored.
    user()[keys::USER_LOSSES] = 0;
    user()[keys::USER_NAME] = "";
    game_->setCurrentLevelIndex(1);
    game_->setHardModeStage(2, 1);
    social()->handleRestoreUserData(record.c_str());
    EXPECT_EQ(userInt(keys::USER_WINS), 8);
    EXPECT_EQ(userInt(keys::USER_LOSSES), 3);
    EXPECT_EQ(userText(keys::USER_NAME), "Ann \"the\" Lee");
    EXPECT_EQ(game_->getCurrentLevelIndex(), 17);
    EXPECT_EQ(game_->getHardModeStage(2), 5);
}

TEST_F(RestoreRecordTest, AGuestHasNoCloudRecordAndARecordWithoutNumberHasNoMember) {
    // No player id has been set yet, so this save must not reach the host.
    social()->saveUserDataToCloud();
    EXPECT_TRUE(host_.callsTo("saveUserDataToCloud").empty());
    becomePlayer();
    social()->saveUserDataToCloud();
    // Exactly one call also shows that the guest's save was not kept back and sent later.
    ASSERT_EQ(host_.callsTo("saveUserDataToCloud").size(), 1u);
    // The member must be absent, not present with an empty text.
    EXPECT_EQ(host_.callsTo("saveUserDataToCloud")[0].args[1].find("referenceNumber"),
              std::string::npos);
}

}  // namespace
}  // namespace socialtest
