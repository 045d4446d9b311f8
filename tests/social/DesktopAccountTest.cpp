// The online account on the desktop game's host: the login, the restore, the reference number,
// friends' records and the friend search answered from the host's files, with and without the
// services configured.

#include <optional>

#include "bridge/HostCallbacks.h"
#include "bridge/PlatformBridge.h"
#include "host/JNIHelper.h"
#include "host/desktop/DesktopHost.h"
#include "host/desktop/DesktopSocial.h"
#include "rapidjson/document.h"
#include "social/AddFriendDialog.h"
#include "tests/social/SocialFixture.h"

namespace socialtest {
namespace {

// The friend's id is 2002 here but fb2002 in the players file and in the cached file's name, so
// the two have to be joined by adding the prefix. The picture's address is on loopback and needs
// no outside network.
constexpr const char* kProfile =
    R"({"id":"fb1001","name":"Ann Lee","friends":[{"id":"2002","name":"Bo",)"
    R"("picture":{"data":{"url":"http://127.0.0.1:1/bo.jpg"}}}]})";
constexpr const char* kPlayers =
    R"({"fb2002":{"name":"Bo","xp":140,"referenceNumber":"222333444","messagingToken":"tok-bo"}})";

class DesktopAccountTest : public SocialFixture {
protected:
    void SetUp() override {
        SocialFixture::SetUp();
        // The files are written after the base fixture has set up the writable folder and before
        // the host is built on that folder.
        writeFile(DesktopHost::kProfileFile, kProfile);
        writeFile(DesktopSocial::kPlayersFile, kPlayers);
        // Ends in a newline, while the tests expect the token without it.
        writeFile(DesktopSocial::kTokenFile, "desktop-token\n");
        desktop_.emplace(harness_.writablePath());
        JNIHelper::setHost(&*desktop_);
        HostCallbacks::install();
    }
    void TearDown() override {
        // The handlers go first, then the recording host is put back, and only then is the desktop
        // host destroyed. Resetting it earlier would leave JNIHelper pointing at a destroyed
        // object.
        JNIHelper::setNativeHandlers({});
        JNIHelper::setHost(&host_);
        desktop_.reset();
        SocialFixture::TearDown();
    }

    // The record the desktop cloud holds for the player.
    rapidjson::Document cloudRecord() const {
        // Parsed twice, because the cloud file maps a player id to a record that is itself JSON
        // text inside a string. With no file or no entry the result is a null document, so callers
        // test IsObject() before they read members.
        rapidjson::Document cloud, record;
        cloud.Parse(readFile(DesktopSocial::kCloudFile).c_str());
        if (cloud.IsObject() && cloud.HasMember(kPlayerId) && cloud[kPlayerId].IsString())
            record.Parse(cloud[kPlayerId].GetString());
        return record;
    }

    // An optional, so the host can be built late in SetUp and destroyed at a chosen point in
    // TearDown.
    std::optional<DesktopHost> desktop_;
};

TEST_F(DesktopAccountTest, WithoutServicesTheLoginStillMakesTheAccountAndTheLogSaysSoOnce) {
    auto& settings = engine::Settings::getInstance();
    for (const char* key : {SocialHelper::kPlayerIdUrlKey, SocialHelper::kPlayerDataUrlKey})
        settings.set(key, "");
    // Starts before the login so that its messages are caught too.
    testing::internal::CaptureStderr();
    PCConnectFacebook(true);
    // The login finishes in its own time; the cloud file is the sign that it got as far as saving
    // the record.
    ASSERT_TRUE(waitFor([&] { return exists(DesktopSocial::kCloudFile); }));
    // More work for the services after the login, giving a message repeated per call the chance to
    // show up.
    social()->assignReferenceNumber();
    social()->uploadNewWordsToServer();
    const std::string log = testing::internal::GetCapturedStderr();

    EXPECT_EQ(userText(keys::USER_ID), "fb1001");
    // No record yet: the local one became the cloud's, with the device's push token.
    const auto record = cloudRecord();
    ASSERT_TRUE(record.IsObject());
    EXPECT_EQ(std::string(record["name"].GetString()), "Ann Lee");
    EXPECT_EQ(std::string(record["messagingToken"].GetString()), "desktop-token");
    // The friend's record came from the players file and is cached.
    EXPECT_EQ(readFile("fb2002.json"),
              R"({"name":"Bo","xp":140,"referenceNumber":"222333444","messagingToken":"tok-bo"})");
    EXPECT_EQ(SocialHelper::readPlayerList(SocialHelper::kFriendsFile).size(), 1u);
    for (const char* key : {"playerId.url is not set", "playerData.url is not set"}) {
        EXPECT_NE(log.find(key), std::string::npos) << key;
        // The first and the last position being equal means that the message occurs exactly once.
        // The line above has already ruled out a message that is absent from both searches.
        EXPECT_EQ(log.find(key), log.rfind(key)) << key;
    }
    EXPECT_EQ(userText(keys::USER_REFERENCE_NUMBER), "");
}

TEST_F(DesktopAccountTest, TheServicesNumberIsRecordedByTheHostAndFoundByTheFriendSearch) {
    services_.setPlayerId(TestServices::PlayerIdMode::Number, "777888999");
    PCConnectFacebook(true);
    ASSERT_TRUE(waitFor([&] { return userText(keys::USER_REFERENCE_NUMBER) == "777888999"; }));

    rapidjson::Document players;
    // Besides reaching the user data, the number must be written to the players file under the
    // player's own id, since that is where the search looks.
    players.Parse(readFile(DesktopSocial::kPlayersFile).c_str());
    EXPECT_EQ(std::string(players[kPlayerId]["referenceNumber"].GetString()), "777888999");

    PCSearchFriend("222333444");
    ASSERT_TRUE(waitFor([&] { return AddFriendDialog::s_UserID == "fb2002"; }));
    // The expected id differs from the one just found, so this wait can't be met by the previous
    // answer.
    PCSearchFriend("777888999");
    ASSERT_TRUE(waitFor([&] { return AddFriendDialog::s_UserID == kPlayerId; }));
}

TEST_F(DesktopAccountTest, ARestoredRecordKeepsItsTokenAndASecondDeviceTokenRefreshesIt) {
    // Builds the nested form that cloudRecord() reads. StringRef doesn't copy, which is fine for
    // texts that outlive the document. Writing it out escapes the inner quotes.
    rapidjson::Document cloud(rapidjson::kObjectType);
    cloud.AddMember(rapidjson::StringRef(kPlayerId),
                    rapidjson::StringRef(
                        R"({"wins":9,"referenceNumber":"555555555","messagingToken":"old-token"})"),
                    cloud.GetAllocator());
    rapidjson::StringBuffer text;
    rapidjson::Writer<rapidjson::StringBuffer> writer(text);
    cloud.Accept(writer);
    writeFile(DesktopSocial::kCloudFile, text.GetString());
    PCConnectFacebook(true);
    ASSERT_TRUE(waitFor([&] { return userInt(keys::USER_WINS) == 9; }));
    // The device's token differs from the record's: the host refreshes it and keeps the rest.
    ASSERT_TRUE(waitFor([&] {
        // Read anew on each try, as the host replaces the token some time after the login. The
        // IsObject() test guards the member access.
        const auto stored = cloudRecord();
        return stored.IsObject() &&
               std::string(stored["messagingToken"].GetString()) == "desktop-token";
    }));
    EXPECT_EQ(cloudRecord()["wins"].GetInt(), 9);
    // The record brought its own number, and that one is kept.
    EXPECT_EQ(userText(keys::USER_REFERENCE_NUMBER), "555555555");
}

TEST_F(DesktopAccountTest, AnUnreadablePlayersFileIsKeptAndTheSearchFails) {
    // Replaces the good file after the host was built, so the host must read it at the time of a
    // request.
    writeFile(DesktopSocial::kPlayersFile, "{broken");
    int failures = 0;
    NativeHandlers handlers;
    // Just the failed search is counted; the other two requests must not add to it.
    handlers.handleSearchResultFailed = [&] { ++failures; };
    JNIHelper::setNativeHandlers(std::move(handlers));
    PCSearchFriend("222333444");
    PCGetPlayerData("fb2002");
    // This request would write to the file. The text being unchanged below shows that a file that
    // can't be parsed is not overwritten with a new one.
    PCAssignReferenceNumber(kPlayerId, "123456789");
    ASSERT_TRUE(waitFor([&] { return failures == 1; }));
    EXPECT_EQ(readFile(DesktopSocial::kPlayersFile), "{broken");
    EXPECT_NE(readFile(DesktopHost::kLogFile).find("playersFileUnreadable"), std::string::npos);
}

}  // namespace
}  // namespace socialtest
