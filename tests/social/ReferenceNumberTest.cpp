// Reference numbers from the player-id service: the request, its answers, and the host's
// confirmation.

#include "tests/social/SocialFixture.h"

namespace socialtest {
namespace {

using Mode = TestServices::PlayerIdMode;

// One answer of the player-id service and what it must lead to. The mode and serviceNumber set up
// the server, credential is what the game sends, and calls is the complete list of host calls
// expected, so an empty list means the host must hear nothing.
struct AnswerCase {
    std::string name;
    // GoogleTest finds this by argument-dependent lookup and prints the name in a failure message
    // instead of the object's bytes.
    friend void PrintTo(const AnswerCase& c, std::ostream* os) { *os << c.name; }
    Mode mode;
    std::string credential;
    std::string serviceNumber;
    std::vector<RecordingHost::Call> calls;
};

// A single case hands the host a number. DbFail instead reports a tracking event, and the rest end
// without a host call. The last two show that nine characters are not enough: "12345abc9" holds
// letters and "000000000" is all zeros.
const AnswerCase kAnswers[] = {
    {"Number",
     Mode::Number,
     kCredential,
     "123456789",
     {{"assignReferenceNumber", {kPlayerId, "123456789"}}}},
    {"WrongCredential", Mode::Number, "d3Jvbmc=", "123456789", {}},
    {"DbFail", Mode::DbFail, kCredential, "", {{"trackEvent", {"gsparids_error_dbFail", ""}}}},
    {"ServerError", Mode::ServerError, kCredential, "", {}},
    {"NotJson", Mode::NotJson, kCredential, "", {}},
    {"NoUserId", Mode::NoUserId, kCredential, "", {}},
    {"NotANumber", Mode::Number, kCredential, "12345abc9", {}},
    {"ZerosAreNoNumber", Mode::Number, kCredential, "000000000", {}},
};

class ReferenceNumberTest : public SocialFixture,
                            public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(ReferenceNumberTest, OnlyTheServicesNumberGoesToTheHost) {
    const AnswerCase& c = GetParam();
    engine::Settings::getInstance().set(SocialHelper::kPlayerIdCredentialKey, c.credential);
    services_.setPlayerId(c.mode, c.serviceNumber);
    becomePlayer();
    social()->assignReferenceNumber();
    // Waits for the one answer and then a little longer, so a host call that should not happen has
    // time to show up.
    ASSERT_TRUE(settle(1));

    const auto requests = services_.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].target, "/userID");
    EXPECT_EQ(requests[0].authorization, "Basic " + c.credential);
    // Compares the whole list, so an extra call, another order or other arguments fail too.
    EXPECT_EQ(host_.calls(), c.calls);
    // Passing the number to the host does not store it. That happens in
    // handleReferenceNumberAssigned(), which this test does not call.
    EXPECT_EQ(userText(keys::USER_REFERENCE_NUMBER), "");
}

INSTANTIATE_TEST_SUITE_P(Answers, ReferenceNumberTest, ::testing::ValuesIn(kAnswers),
                         [](const auto& info) { return info.param.name; });

using ReferenceNumberRequestTest = SocialFixture;

TEST_F(ReferenceNumberRequestTest, ASlowServiceLeavesThePlayerWithoutANumberUntilAskedAgain) {
    // In Slow mode the server writes no reply, so the request lasts until the client gives up. The
    // short timeout keeps that wait small.
    engine::Settings::getInstance().set("network.requestTimeout", 1.0);
    services_.setPlayerId(Mode::Slow);
    becomePlayer();
    social()->assignReferenceNumber();
    // The server counts a slow request once the client has closed the connection, so this returns
    // after the timeout.
    ASSERT_TRUE(settle(1));
    EXPECT_TRUE(host_.calls().empty());

    // The next restore asks again, and gets one.
    services_.setPlayerId(Mode::Number, "234567891");
    social()->handleRestoreUserData("{}");
    // settle(1) would not wait for the new answer, because answered() is already 1 from the first
    // request.
    ASSERT_TRUE(waitFor([&] { return !host_.callsTo("assignReferenceNumber").empty(); }));
    EXPECT_EQ(host_.callsTo("assignReferenceNumber")[0].args,
              (std::vector<std::string>{kPlayerId, "234567891"}));
}

TEST_F(ReferenceNumberRequestTest, OneRequestAtATime) {
    becomePlayer();
    social()->assignReferenceNumber();
    // The queue is not drained between the two calls, so the first answer has not been handled yet
    // when the second call is made.
    social()->assignReferenceNumber();
    ASSERT_TRUE(settle(1));
    EXPECT_EQ(services_.count(), 1u);
    EXPECT_EQ(host_.callsTo("assignReferenceNumber").size(), 1u);
}

// A stored value of "-" means the key is not written at all, which differs from storing an empty
// text.
struct StoredCase {
    std::string name;
    friend void PrintTo(const StoredCase& c, std::ostream* os) { *os << c.name; }
    std::string playerId;
    std::string stored;
    bool asks;
};

class StoredNumberTest : public SocialFixture, public ::testing::WithParamInterface<StoredCase> {};

TEST_P(StoredNumberTest, AsksOnlyForAPlayerWithoutANumber) {
    becomePlayer(GetParam().playerId);
    if (GetParam().stored != "-") user()[keys::USER_REFERENCE_NUMBER] = GetParam().stored;
    social()->assignReferenceNumber();
    if (GetParam().asks) {
        ASSERT_TRUE(settle(1));
    } else {
        // Something the game sends later would come after anything asked now.
        social()->sendStartedPlayingPush("t");
        user()[keys::USER_NAME] = "Ann";
        social()->sendStartedPlayingPush("t");
        ASSERT_TRUE(settle(1));
    }
    // Counts by target, since the pushes above reach the same server.
    EXPECT_EQ(services_.requestsTo("/userID").size(), GetParam().asks ? 1u : 0u);
}

// Nine characters is the shortest stored number that is kept: eight ask again, nine and ten do
// not. Nine zeros count as no number.
INSTANTIATE_TEST_SUITE_P(
    Stored, StoredNumberTest,
    ::testing::Values(StoredCase{"Guest", "", "-", false},
                      StoredCase{"NoneStored", kPlayerId, "-", true},
                      StoredCase{"Empty", kPlayerId, "", true},
                      StoredCase{"EightCharacters", kPlayerId, "12345678", true},
                      StoredCase{"Zeros", kPlayerId, "000000000", true},
                      StoredCase{"NineCharacters", kPlayerId, "123456789", false},
                      StoredCase{"TenCharacters", kPlayerId, "1234567890", false},
                      StoredCase{"OlderAccountKind", "ak77", "-", true}),
    [](const auto& info) { return info.param.name; });

TEST_F(ReferenceNumberRequestTest, WithoutTheServiceSettingsNothingIsAskedAndTheLogSaysSoOnce) {
    engine::Settings::getInstance().set(SocialHelper::kPlayerIdUrlKey, "");
    becomePlayer();
    testing::internal::CaptureStderr();
    social()->assignReferenceNumber();
    social()->assignReferenceNumber();
    const std::string log = testing::internal::GetCapturedStderr();
    // Equal first and last positions mean at most one occurrence. They are also equal when the
    // text is absent, so the next check is needed as well.
    EXPECT_EQ(log.find("playerId.url is not set"), log.rfind("playerId.url is not set"));
    EXPECT_NE(log.find("playerId.url is not set"), std::string::npos);
    EXPECT_EQ(log.find(kCredential), std::string::npos);
    EXPECT_TRUE(host_.calls().empty());
}

TEST_F(ReferenceNumberRequestTest, TheCredentialNeverReachesTheLog) {
    services_.setPlayerId(Mode::ServerError);
    becomePlayer();
    testing::internal::CaptureStderr();
    social()->assignReferenceNumber();
    ASSERT_TRUE(settle(1));
    const std::string log = testing::internal::GetCapturedStderr();
    // Shows that the failure was logged, so the missing credential below is not just the result of
    // an empty log.
    EXPECT_NE(log.find("player-id service"), std::string::npos);
    EXPECT_EQ(log.find(kCredential), std::string::npos);
}

TEST_F(ReferenceNumberRequestTest, TheHostsConfirmationIsStoredAndSavedWithTheCloudCopy) {
    becomePlayer();
    const int before = social()->getCloudSaveRequests();
    social()->handleReferenceNumberAssigned("123456789");
    EXPECT_EQ(userText(keys::USER_REFERENCE_NUMBER), "123456789");
    // The save is delayed, so the fake clock has to pass kSaveDelay before the request count can
    // rise.
    harness_.advance(VGame::kSaveDelay + 0.5f);
    EXPECT_EQ(social()->getCloudSaveRequests(), before + 1);
    ASSERT_EQ(host_.callsTo("saveUserDataToCloud").size(), 1u);
    // The quotes are part of the search: the number must be saved as a JSON text.
    EXPECT_NE(host_.callsTo("saveUserDataToCloud")[0].args[1].find("\"123456789\""),
              std::string::npos);
}

}  // namespace
}  // namespace socialtest
