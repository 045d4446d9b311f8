// The new-word sync with the player-data service (retrieve, create, update) and the brain-power
// thresholds download.

#include "match/WordHelper.h"
#include "rapidjson/document.h"
#include "tests/social/SocialFixture.h"

namespace socialtest {
namespace {

using Words = std::vector<std::string>;

// The sync is checked from three sides: the local word file, the stored upload index and the
// requests the test services received. The index tells how many words at the head of the local
// file the service already has. With index 2 and five local words, the next update carries the
// third to the fifth.
class NewWordSyncTest : public SocialFixture {
protected:
    // The word engine is a singleton and would carry one test's words into the next. It goes
    // before the base class takes down the surroundings the engine was made in.
    void TearDown() override {
        WordHelper::destroyInstance();
        SocialFixture::TearDown();
    }

    void writeWords(const Words& words) {
        std::string text = "[";
        // A text longer than the opening bracket already holds a word, so a comma comes first; a1
        // and a2 give ["a1","a2"]. Words are not escaped, so they must hold no quote or backslash.
        for (const auto& word : words) text += (text.size() > 1 ? ",\"" : "\"") + word + "\"";
        writeFile(VGame::kNewWordsFile, text + "]");
    }
    Words localWords() const {
        rapidjson::Document list;
        list.Parse(readFile(VGame::kNewWordsFile).c_str());
        Words words;
        // A file that is no JSON array gives an empty list. The elements must be strings, which
        // GetString requires.
        if (list.IsArray())
            for (const auto& word : list.GetArray()) words.emplace_back(word.GetString());
        return words;
    }
    int index() { return store()->getIntegerForKey(keys::NEW_WORDS_UPLOAD_INDEX, 0); }
    // The words of each update the service received, in order.
    std::vector<Words> updates() {
        // Retrieve, create and update share one path, so the function member tells them apart.
        // Updates the service refused are listed too, which lets a test see the same words sent
        // twice.
        std::vector<Words> sent;
        for (const auto& request : services_.requestsTo(SocialHelper::kWordListPath)) {
            rapidjson::Document body;
            body.Parse(request.body.c_str());
            if (std::string(body["function"].GetString()) != "update") continue;
            Words words;
            for (const auto& word : body["newWords"].GetArray())
                words.emplace_back(word.GetString());
            sent.push_back(words);
        }
        return sent;
    }
};

TEST_F(NewWordSyncTest, AGuestSendsNothing) {
    // With words waiting in the file, only the missing account can be the reason that nothing is
    // sent.
    writeWords({"apple", "egg"});
    social()->uploadNewWordsToServer();
    social()->fetchNewWordsFromServer();
    social()->createNewWordsToServer();
    EXPECT_EQ(index(), 0);
    // The thresholds need no account: the first request the services see is theirs.
    services_.setThresholds(TestServices::ThresholdsMode::NotFound);
    social()->downloadBrainpowerPercentages();
    ASSERT_TRUE(settle(1));
    ASSERT_EQ(services_.count(), 1u);
    EXPECT_EQ(services_.requests()[0].target, SocialHelper::kThresholdsPath);
}

TEST_F(NewWordSyncTest, AFirstLoginCreatesTheListAndSendsTheWholeLocalOne) {
    writeWords({"apple", "egg", "goat"});
    becomePlayer();
    social()->fetchNewWordsFromServer();
    // The index moves on only when an update was taken, so 3 means that the whole chain of
    // requests is through.
    ASSERT_TRUE(waitFor([&] { return index() == 3; }));
    EXPECT_EQ(services_.words(kPlayerId), (Words{"apple", "egg", "goat"}));
    const auto calls = services_.requestsTo(SocialHelper::kWordListPath);
    ASSERT_EQ(calls.size(), 3u);
    // The service has no list for this player yet, so the retrieve is followed by a create and
    // then by the update. The bodies are compared as text, so the order of members counts: the
    // update names its function first, the other two the player.
    EXPECT_EQ(calls[0].body, R"({"playerId":"fb1001","function":"retrieve"})");
    EXPECT_EQ(calls[1].body, R"({"playerId":"fb1001","function":"create"})");
    EXPECT_EQ(calls[2].body,
              R"({"function":"update","playerId":"fb1001","newWords":["apple","egg","goat"]})");
    for (const auto& call : calls) EXPECT_EQ(call.method, "POST");
}

TEST_F(NewWordSyncTest, ARetrieveTakesTheServicesListAndKeepsTheLocalOnlyWords) {
    services_.setWords(kPlayerId, {"apple", "bear", "cat"});
    writeWords({"bear", "dog"});
    becomePlayer();
    social()->fetchNewWordsFromServer();
    // The service's list, then what only this device had, which the service then gets.
    ASSERT_TRUE(waitFor([&] { return index() == 4; }));
    // The bear both sides have appears once, and dog goes to the end. The service's three words
    // thus form the head of the file, and the update has to carry only the fourth.
    EXPECT_EQ(localWords(), (Words{"apple", "bear", "cat", "dog"}));
    EXPECT_EQ(updates(), std::vector<Words>{{"dog"}});
    EXPECT_EQ(services_.words(kPlayerId), (Words{"apple", "bear", "cat", "dog"}));
}

TEST_F(NewWordSyncTest, ARetrieveRefreshesTheLiveWordEngine) {
    services_.setWords(kPlayerId, {"apple", "bear"});
    writeWords({"bear"});
    becomePlayer();
    // The engine has to exist before the retrieve, while the file holds bear alone. Made later, it
    // could know apple just from loading the merged file, and the refresh would go untested.
    WordHelper* words = WordHelper::getInstance();
    ASSERT_FALSE(words->isWordTypedEver("apple"));
    social()->fetchNewWordsFromServer();
    ASSERT_TRUE(waitFor([&] { return index() == 2; }));
    // A word the service knows counts as played before for the live engine too.
    EXPECT_TRUE(words->isWordTypedEver("apple"));
    EXPECT_FALSE(words->isWordTypedEver("zebra"));
}

TEST_F(NewWordSyncTest, UpdatesSendTheWordsAfterTheIndexAndMoveItOnOnlyWhenTaken) {
    services_.setWords(kPlayerId, {"a1", "a2"});
    writeWords({"a1", "a2", "b1", "b2", "b3"});
    // Matches a1 and a2, the two words the service already holds, so b1 is the first one due.
    store()->setIntegerForKey(keys::NEW_WORDS_UPLOAD_INDEX, 2);
    becomePlayer();

    services_.setUpdatesFail(true);
    social()->uploadNewWordsToServer();
    ASSERT_TRUE(settle(1));
    EXPECT_EQ(index(), 2);  // not taken: the same words go again

    services_.setUpdatesFail(false);
    social()->uploadNewWordsToServer();
    ASSERT_TRUE(waitFor([&] { return index() == 5; }));
    // The refused update and the repeated one carry the same three words, since the index stayed
    // at 2 in between.
    EXPECT_EQ(updates(), (std::vector<Words>{{"b1", "b2", "b3"}, {"b1", "b2", "b3"}}));
    EXPECT_EQ(services_.words(kPlayerId), (Words{"a1", "a2", "b1", "b2", "b3"}));

    // Nothing new: nothing sent.
    social()->uploadNewWordsToServer();
    // An update that is not sent leaves nothing to wait for, so a push follows it as a marker. The
    // push goes out only with an own name, which is set before the second call. Two updates and
    // this push make the three requests waited for.
    social()->sendStartedPlayingPush("control");
    user()[keys::USER_NAME] = "Ann";
    social()->sendStartedPlayingPush("control");
    ASSERT_TRUE(settle(3));
    EXPECT_EQ(updates().size(), 2u);
}

TEST_F(NewWordSyncTest, AnUpdateAskedForWhileOneIsUnderWayFollowsItWithoutRepeatingWords) {
    services_.setWords(kPlayerId, {});
    writeWords({"a1", "a2"});
    becomePlayer();
    social()->uploadNewWordsToServer();
    writeWords({"a1", "a2", "a3"});
    // Asked for before the test has waited for the first answer. Sent at once from index 0, this
    // update would carry a1 and a2 again; held back until the first is taken, it starts at index 2
    // and carries only a3.
    social()->uploadNewWordsToServer();
    ASSERT_TRUE(waitFor([&] { return index() == 3; }));
    EXPECT_EQ(updates(), (std::vector<Words>{{"a1", "a2"}, {"a3"}}));
    EXPECT_EQ(services_.words(kPlayerId), (Words{"a1", "a2", "a3"}));
}

TEST_F(NewWordSyncTest, AnUnreadableLocalListIsKeptAsideByARetrieve) {
    services_.setWords(kPlayerId, {"apple"});
    writeFile(VGame::kNewWordsFile, "not a list");
    becomePlayer();
    social()->fetchNewWordsFromServer();
    ASSERT_TRUE(waitFor([&] { return index() == 1; }));
    // The damaged text is kept under a second name, and the service's list then starts a fresh
    // local file.
    EXPECT_EQ(readFile(std::string(VGame::kNewWordsFile) + ".unreadable"), "not a list");
    EXPECT_EQ(localWords(), Words{"apple"});
}

TEST_F(NewWordSyncTest, AFailedRetrieveLeavesTheLocalListAndIndex) {
    // Sends the retrieve to an address the test services do not serve.
    engine::Settings::getInstance().set(SocialHelper::kPlayerDataUrlKey,
                                        services_.url() + "/missing");
    writeWords({"apple"});
    becomePlayer();
    social()->fetchNewWordsFromServer();
    ASSERT_TRUE(settle(1));
    EXPECT_EQ(localWords(), Words{"apple"});
    EXPECT_EQ(index(), 0);
    // The retrieve is the only request: a failure must not be taken for a player without a list,
    // which would lead to a create and an update.
    EXPECT_EQ(services_.count(), 1u);
}

// Adds nothing to the fixture; it only lists these tests under a suite name of their own.
class ThresholdsTest : public NewWordSyncTest {};

TEST_F(ThresholdsTest, AServedFileReplacesTheOldOneAndIsAnnounced) {
    writeFile(SocialHelper::kThresholdsFile, "old");
    services_.setThresholds(TestServices::ThresholdsMode::Served, R"({"thresholds":[1,2,3]})");
    social()->downloadBrainpowerPercentages();
    ASSERT_TRUE(waitFor([&] { return !events().empty(); }));
    // The thresholds are announced with the same event as a finished picture download.
    EXPECT_EQ(events(), std::vector<std::string>{events::EVENT_IMAGE_DOWNLOADED});
    EXPECT_EQ(readFile(SocialHelper::kThresholdsFile), R"({"thresholds":[1,2,3]})");
    EXPECT_EQ(services_.requests()[0].method, "GET");
}

class ThresholdsFailTest : public NewWordSyncTest,
                           public ::testing::WithParamInterface<TestServices::ThresholdsMode> {};

TEST_P(ThresholdsFailTest, TheOldFileStaysAndNothingIsAnnounced) {
    writeFile(SocialHelper::kThresholdsFile, "old");
    services_.setThresholds(GetParam());
    social()->downloadBrainpowerPercentages();
    ASSERT_TRUE(settle(1));
    // The body of an error answer must not end up in the file.
    EXPECT_EQ(readFile(SocialHelper::kThresholdsFile), "old");
    EXPECT_TRUE(events().empty());
}

INSTANTIATE_TEST_SUITE_P(Answers, ThresholdsFailTest,
                         ::testing::Values(TestServices::ThresholdsMode::NotFound,
                                           TestServices::ThresholdsMode::ServerError));

TEST_F(NewWordSyncTest, WithoutTheServiceSettingNothingIsSentAndTheLogSaysSoOnce) {
    engine::Settings::getInstance().set(SocialHelper::kPlayerDataUrlKey, "");
    writeWords({"apple"});
    becomePlayer();
    // The capture spans all three calls, since the message may come from whichever runs first and
    // must not be repeated by the others.
    testing::internal::CaptureStderr();
    social()->downloadBrainpowerPercentages();
    social()->fetchNewWordsFromServer();
    social()->uploadNewWordsToServer();
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("playerData.url is not set"), std::string::npos);
    // The first and the last match are at the same place when the text occurs once. Both searches
    // would also agree on a text that is absent, so the check before this one is needed.
    EXPECT_EQ(log.find("playerData.url is not set"), log.rfind("playerData.url is not set"));
    user()[keys::USER_NAME] = "Ann";
    social()->sendStartedPlayingPush("control");
    ASSERT_TRUE(settle(1));
    // The one request is the push, which does not depend on the emptied setting. It shows that the
    // services were reachable while the three calls above sent nothing.
    EXPECT_EQ(services_.count(), 1u);
}

}  // namespace
}  // namespace socialtest
