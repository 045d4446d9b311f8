// The social login: a guest becoming a player, a returning player, and the friends list the login
// brings.

#include "tests/social/SocialFixture.h"

namespace socialtest {
namespace {

// Six entries, of which three reach the list: the object without an id, the bare string and 4004,
// which has no name, are dropped. The three kept differ in what their picture allows: 2002 has an
// https address, 3003 a file address, and ../5005 an http address but an id that cannot serve as a
// plain file name.
constexpr const char* kFriendsJson =
    R"([{"id":"2002","name":"Bo Day","picture":{"data":{"url":"https://pictures.test/bo.jpg"}}},)"
    R"({"id":"3003","name":"Cy","picture":{"data":{"url":"file:///etc/passwd"}}},)"
    R"({"name":"no id"},"not a friend",{"id":"4004"},)"
    R"({"id":"../5005","name":"Dee","picture":{"data":{"url":"http://pictures.test/d.jpg"}}}])";

class LoginTest : public SocialFixture {
protected:
    // The id is fixed at 1001, which the game stores as fb1001. The friends come first here but
    // last in the real call, so that most tests can leave out the rest.
    void login(const char* friends = "[]", const char* name = "Ann Lee", const char* email = "") {
        social()->handleFacebookConnect("1001", name, "http://pictures.test/ann.jpg", email,
                                        friends);
    }
    // The friends list file as "uID/name" entries.
    std::vector<std::string> friendsList() const {
        // Read back through the game's own reader, in file order, so a comparison checks the order
        // of the friends as well as their fields.
        std::vector<std::string> entries;
        for (const auto& entry : SocialHelper::readPlayerList(SocialHelper::kFriendsFile)) {
            const auto& map = entry.asValueMap();
            entries.push_back(engine::valueForKey(map, "uID").asString() + "/" +
                              engine::valueForKey(map, "name").asString());
        }
        return entries;
    }
};

TEST_F(LoginTest, AGuestBecomesAPlayerAndAsksForTheRecord) {
    // This name gives way to the account's name at login, while a chosen one such as Zed, further
    // down, stays.
    user()[keys::USER_NAME] = "Guest";
    login("[]", "Ann Lee", "ann@example.test");

    EXPECT_EQ(userText(keys::USER_ID), "fb1001");
    EXPECT_EQ(userText(keys::USER_NAME), "Ann Lee");
    EXPECT_EQ(userText(keys::ICON_URL), "http://pictures.test/ann.jpg");
    EXPECT_EQ(store()->getStringForKey(keys::LOGGED_IN_TEXT), "Facebook:");
    EXPECT_EQ(events(), std::vector<std::string>{events::EVENT_FB_CONNECTED});
    // The whole call list is compared, so an extra, missing or reordered host call fails the test.
    // The picture is stored under the prefixed id, fb1001, not under the bare 1001.
    const std::vector<RecordingHost::Call> expected = {
        {"trackEvent", {"Facebook Login", ""}},
        {"trackEventDDNA",
         {"login", R"({"loginMethod":"FACEBOOK_LOGIN","email":"ann@example.test"})"}},
        {"trackFirebaseEvent", {"login", ""}},
        {"downloadFile", {"http://pictures.test/ann.jpg", path("avatars/fb1001.jpg")}},
        {"restoreUserData", {"fb1001"}},
    };
    EXPECT_EQ(host_.calls(), expected);
}

TEST_F(LoginTest, TheEmailIsEscapedOrNamedNotAvailable) {
    // The quote inside the address would end the JSON string early if it were not escaped; the
    // expected text therefore holds a backslash before it.
    login("[]", "Ann", "a\"b@x");
    ASSERT_EQ(host_.callsTo("trackEventDDNA").size(), 1u);
    EXPECT_EQ(host_.callsTo("trackEventDDNA")[0].args[1],
              R"({"loginMethod":"FACEBOOK_LOGIN","email":"a\"b@x"})");
    // The second login must count as a guest's again, because a returning player's login sends no
    // tracking event. Clearing the host makes call 0 the second login's event.
    SocialHelper::destroyInstance();
    user()[keys::USER_ID] = "";
    host_.clear();
    login("[]", "Ann", "");
    EXPECT_EQ(host_.callsTo("trackEventDDNA")[0].args[1],
              R"({"loginMethod":"FACEBOOK_LOGIN","email":"NOT_AVAILABLE"})");
}

TEST_F(LoginTest, AReturningPlayerKeepsTheChosenNameAndAsksForTheRecordOncePerProcess) {
    becomePlayer();
    user()[keys::USER_NAME] = "Annie";
    login();
    // Both logins run on the same instance: each raises the connected event, but only the first
    // asks the host for the record.
    login();
    EXPECT_EQ(userText(keys::USER_NAME), "Annie");
    EXPECT_TRUE(host_.callsTo("trackEvent").empty());
    EXPECT_TRUE(host_.callsTo("trackEventDDNA").empty());
    EXPECT_EQ(host_.callsTo("restoreUserData").size(), 1u);
    EXPECT_EQ(events(),
              (std::vector<std::string>{events::EVENT_FB_CONNECTED, events::EVENT_FB_CONNECTED}));
}

TEST_F(LoginTest, AGuestWhoChoseANameKeepsIt) {
    user()[keys::USER_NAME] = "Zed";
    login();
    EXPECT_EQ(userText(keys::USER_NAME), "Zed");
    // Keeping the name does not make this a returning player: the login is still tracked as a
    // first one.
    EXPECT_EQ(host_.callsTo("trackEvent").size(), 1u);
}

TEST_F(LoginTest, ALoginWithoutAnIdChangesNothing) {
    social()->handleFacebookConnect("", "Ann", "", "", "[]");
    // Null must be taken like an empty id, in every argument.
    social()->handleFacebookConnect(nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(userText(keys::USER_ID), "");
    EXPECT_TRUE(host_.calls().empty());
    EXPECT_TRUE(events().empty());
}

TEST_F(LoginTest, ValidFriendsReplaceTheListInTheHostsOrder) {
    login(kFriendsJson);
    EXPECT_EQ(friendsList(),
              (std::vector<std::string>{"fb2002/Bo Day", "fb3003/Cy", "fb../5005/Dee"}));
    // The record of each kept friend is asked for, ../5005 included: the plain-name rule limits
    // the files written, not the requests.
    std::vector<std::string> asked;
    for (const auto& call : host_.callsTo("getPlayerData")) asked.push_back(call.args[0]);
    EXPECT_EQ(asked, (std::vector<std::string>{"fb2002", "fb3003", "fb../5005"}));
    // Only a web address is fetched, and only under a plain name.
    std::vector<std::string> downloads;
    // Argument 1 is the target path. The first download is the player's own picture; 3003 is
    // absent for its file address and ../5005 for its id, although its address is a web one.
    for (const auto& call : host_.callsTo("downloadFile")) downloads.push_back(call.args[1]);
    EXPECT_EQ(downloads,
              (std::vector<std::string>{path("avatars/fb1001.jpg"), path("avatars/fb2002.jpg")}));
}

struct KeptListCase {
    // Also the suffix of the generated test's name, so it must be unique and hold only letters,
    // digits and underscores.
    std::string name;
    friend void PrintTo(const KeptListCase& c, std::ostream* os) { *os << c.name; }
    std::string friends;
};

class LoginKeepsFriendsTest : public LoginTest,
                              public ::testing::WithParamInterface<KeptListCase> {};

TEST_P(LoginKeepsFriendsTest, TheOldListStays) {
    // A first login stores one friend, so that there is a list to lose.
    login(R"([{"id":"2002","name":"Bo","picture":{"data":{"url":"http://p.test/b.jpg"}}}])");
    const std::string before = readFile(SocialHelper::kFriendsFile);
    // Drops the first login's request for fb2002, which would otherwise be found by the
    // getPlayerData check below.
    host_.clear();
    login(GetParam().friends.c_str());
    EXPECT_EQ(readFile(SocialHelper::kFriendsFile), before);
    EXPECT_EQ(friendsList(), std::vector<std::string>{"fb2002/Bo"});
    EXPECT_TRUE(host_.callsTo("getPlayerData").empty());
    // The rest of the login still runs.
    EXPECT_EQ(userText(keys::USER_ID), "fb1001");
}

// NotJson is cut off in the middle of an entry. NotAnArray holds a friend that would be valid
// inside an array. NoUsableEntry is a proper array whose three entries are all dropped, an empty
// id counting as none.
INSTANTIATE_TEST_SUITE_P(
    Lists, LoginKeepsFriendsTest,
    ::testing::Values(KeptListCase{"Empty", "[]"}, KeptListCase{"NotJson", "[{\"id\":"},
                      KeptListCase{"NotAnArray", R"({"id":"2002","name":"Bo"})"},
                      KeptListCase{"NoUsableEntry", R"([{"name":"no id"},7,{"id":""}])"}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace socialtest
