/*
 * Drives DailyChallenge with the reports a running game makes and checks what they leave behind:
 * progress, the completed flag, the queue of completions waiting to be shown, and the last word
 * that counted. Table tests cover one report against one active challenge, and the popping of
 * stored queues. The remaining tests run longer sequences, such as complete, clear and draw again,
 * or load a stored set with start and drop it with stop. Definitions must be in place before
 * challenges are activated or completed, so each sequence begins with define or start.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "core/EventNames.h"
#include "engine/storage/FileUtils.h"
#include "progression/ChallengeRandom.h"
#include "progression/DailyChallenge.h"
#include "tests/progression/ProgressionFixture.h"

namespace {

using progressiontest::Definition;
using progressiontest::ProgressionFixture;

// The challenge under test is definition 5, alone in the active set.
constexpr int kIndex = 5;

// A report as the rest of the game makes it: a progress report (action, value, word), or, with
// an empty action, a scored word handed to checkWordUsed.
struct Report {
    std::string action;
    int value;
    std::string word;
};

struct ProgressCase {
    const char* name;
    Definition definition;
    int progressBefore;
    bool completedBefore;
    Report report;
    int progressAfter;
    bool completedAfter;
    // The queue as its stored JSON text, oldest completion first. "[]" means the report completed
    // nothing that has to be shown.
    const char* queueAfter;
    // The word expected in s_CheckedProgressedWord. It is empty when the report carried no word or
    // its word did not count.
    const char* markedWord;
};

void PrintTo(const ProgressCase& c, std::ostream* os) {
    *os << c.name;
}

void send(const Report& report) {
    // An empty action selects the word path, where the report's value is not used. The prefix and
    // suffix tasks are reached this way, while new words arrive as a progress report.
    if (report.action.empty()) {
        DailyChallenge::checkWordUsed(report.word);
    } else {
        DailyChallenge::progressChallenge(report.action, report.value, 0, report.word, "");
    }
}

class ChallengeProgress : public ProgressionFixture,
                          public testing::WithParamInterface<ProgressCase> {};

TEST_P(ChallengeProgress, Counts) {
    const ProgressCase& c = GetParam();
    // The fillers take the indices below kIndex, so the definition pushed next lands exactly on
    // kIndex.
    std::vector<Definition> definitions = fillers(kIndex);
    definitions.push_back(c.definition);
    define(definitions);
    activate({kIndex});
    DailyChallenge::updateProgress(kIndex, c.progressBefore);
    // The false keeps this earlier completion out of the queue, so whatever the queue holds
    // afterwards was put there by the report.
    if (c.completedBefore) DailyChallenge::setChallengeCompleted(kIndex, false);

    send(c.report);

    EXPECT_EQ(DailyChallenge::getProgress(kIndex), c.progressAfter);
    EXPECT_EQ(DailyChallenge::isChallengeCompleted(kIndex), c.completedAfter);
    EXPECT_EQ(queue(), c.queueAfter);
    EXPECT_EQ(DailyChallenge::s_CheckedProgressedWord, c.markedWord);
}

const Definition kNewWords("play_new_words", 3);
const Definition kNewWordsNoTarget("play_new_words");
const Definition kStartsWithS("starts_with", 5, "s");
const Definition kEndsWithIng("ends_with", 3, "ing");
// Without a suffix every word matches, so "at" takes the progress from 0 to 1.
const Definition kEndsWithAnything("ends_with", 3);
const Definition kWins("win_multiplayer", 3);
// The reported value decides what happens to the row: 1 adds a win, so 2 becomes 3 and completes
// it, and 0 sets the progress back to 0. A row that was already completed stays completed even
// though its progress is reset.
const Definition kWinRow("win_multiplayer_row", 3);
const Definition kFinished("complete_multiplayer", 2);
const Definition kLogin("login");
const Definition kInvite("invite");
// The reported value is compared with the index of the challenge, not added to the progress: with
// the challenge at 5, the value 5 completes it and 4 does nothing. Progress stays 0 in both cases.
const Definition kSpecial("special_json", -1, "1");

// A counting task completes when its progress reaches the target: 2 + 1 = 3 with target 3 sets the
// flag and queues index 5. Tasks without a target complete on the first event and their progress
// stays 0. Once a task is completed, a further event neither queues it again nor marks its word.
// The suffix row with "in" against "ing" covers a word shorter than the suffix, which must simply
// not match.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChallengeProgress,
    testing::Values(
        ProgressCase{"NewWordCounts",
                     kNewWords,
                     0,
                     false,
                     {"play_new_words", 1, "cat"},
                     1,
                     false,
                     "[]",
                     "cat"},
        ProgressCase{"NewWordCompletesAtItsTarget",
                     kNewWords,
                     2,
                     false,
                     {"play_new_words", 1, "cat"},
                     3,
                     true,
                     "[5]",
                     "cat"},
        ProgressCase{"NewWordAfterCompletionChangesNothing",
                     kNewWords,
                     3,
                     true,
                     {"play_new_words", 1, "cat"},
                     3,
                     true,
                     "[]",
                     ""},
        // Without a target the first event completes the task, and marks its word.
        ProgressCase{"NoTargetCompletesOnTheFirst",
                     kNewWordsNoTarget,
                     0,
                     false,
                     {"play_new_words", 1, "cat"},
                     0,
                     true,
                     "[5]",
                     "cat"},
        ProgressCase{"NoTargetOnlyOnce",
                     kNewWordsNoTarget,
                     0,
                     true,
                     {"play_new_words", 1, "cat"},
                     0,
                     true,
                     "[]",
                     ""},
        ProgressCase{
            "PrefixMatches", kStartsWithS, 0, false, {"", 0, "sing"}, 1, false, "[]", "sing"},
        ProgressCase{
            "PrefixIsCaseSensitive", kStartsWithS, 0, false, {"", 0, "Sing"}, 0, false, "[]", ""},
        ProgressCase{
            "SuffixMatches", kEndsWithIng, 2, false, {"", 0, "sing"}, 3, true, "[5]", "sing"},
        ProgressCase{
            "SuffixLongerThanTheWord", kEndsWithIng, 0, false, {"", 0, "in"}, 0, false, "[]", ""},
        ProgressCase{
            "SuffixIsCaseSensitive", kEndsWithIng, 0, false, {"", 0, "SING"}, 0, false, "[]", ""},
        ProgressCase{"NoSuffixMatchesEveryWord",
                     kEndsWithAnything,
                     0,
                     false,
                     {"", 0, "at"},
                     1,
                     false,
                     "[]",
                     "at"},
        ProgressCase{
            "WordsDoNotCountNewWordTasks", kNewWords, 0, false, {"", 0, "cat"}, 0, false, "[]", ""},
        ProgressCase{
            "OnlineWinCounts", kWins, 1, false, {"win_multiplayer", 1, ""}, 2, false, "[]", ""},
        ProgressCase{"OnlineWinInARow",
                     kWinRow,
                     2,
                     false,
                     {"win_multiplayer_row", 1, ""},
                     3,
                     true,
                     "[5]",
                     ""},
        ProgressCase{"OnlineLossStartsTheRowAgain",
                     kWinRow,
                     2,
                     false,
                     {"win_multiplayer_row", 0, ""},
                     0,
                     false,
                     "[]",
                     ""},
        ProgressCase{"OnlineLossKeepsACompletedRow",
                     kWinRow,
                     3,
                     true,
                     {"win_multiplayer_row", 0, ""},
                     0,
                     true,
                     "[]",
                     ""},
        ProgressCase{"OnlineMatchFinished",
                     kFinished,
                     1,
                     false,
                     {"complete_multiplayer", 1, ""},
                     2,
                     true,
                     "[5]",
                     ""},
        ProgressCase{
            "LoginCompletesAtOnce", kLogin, 0, false, {"login", 1, ""}, 0, true, "[5]", ""},
        ProgressCase{"LoginOnlyOnce", kLogin, 0, true, {"login", 1, ""}, 0, true, "[]", ""},
        ProgressCase{
            "InviteCompletesAtOnce", kInvite, 0, false, {"invite", 1, ""}, 0, true, "[5]", ""},
        ProgressCase{"SpecialMatchWonWithItsIndex",
                     kSpecial,
                     0,
                     false,
                     {"special_json", 5, ""},
                     0,
                     true,
                     "[5]",
                     ""},
        ProgressCase{"SpecialMatchOfAnotherIndex",
                     kSpecial,
                     0,
                     false,
                     {"special_json", 4, ""},
                     0,
                     false,
                     "[]",
                     ""},
        ProgressCase{"ActionOfNoActiveTask",
                     kNewWords,
                     0,
                     false,
                     {"win_multiplayer", 1, ""},
                     0,
                     false,
                     "[]",
                     ""},
        ProgressCase{
            "ActionsAreCaseSensitive", kLogin, 0, false, {"Login", 1, ""}, 0, false, "[]", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// A new word counts for both tasks that ask for it, whereas a single login report completes the
// first login task and leaves the second open.
TEST_F(ProgressionFixture, TasksSharingAnActionAllCountButOneLoginCompletes) {
    define({{"play_new_words", 2}, {"login"}, {"play_new_words", 4}, {"login"}});
    activate({0, 1, 2, 3});
    DailyChallenge::progressChallenge("play_new_words", 1, 0, "cat", "");
    DailyChallenge::progressChallenge("login", 1, 0, "", "");
    EXPECT_EQ(DailyChallenge::getProgress(0), 1);
    EXPECT_EQ(DailyChallenge::getProgress(2), 1);
    EXPECT_TRUE(DailyChallenge::isChallengeCompleted(1));
    EXPECT_FALSE(DailyChallenge::isChallengeCompleted(3));
}

TEST_F(ProgressionFixture, TheQueueGivesTheMostRecentFirst) {
    define(fillers(13));
    DailyChallenge::setChallengeCompleted(7, true);
    DailyChallenge::setChallengeCompleted(12, true);
    // Completing 12 a second time adds no second entry, so its dialog is shown once.
    DailyChallenge::setChallengeCompleted(12, true);
    EXPECT_EQ(queue(), "[7,12]");
    EXPECT_EQ(DailyChallenge::popPendingCompletedChallenge(), 12);
    EXPECT_EQ(queue(), "[7]");
    EXPECT_EQ(DailyChallenge::popPendingCompletedChallenge(), 7);
    EXPECT_EQ(queue(), "[]");
    // An empty queue gives kNoChallenge and stays a valid empty array, so popping again does no
    // harm.
    EXPECT_EQ(DailyChallenge::popPendingCompletedChallenge(), DailyChallenge::kNoChallenge);
    EXPECT_EQ(queue(), "[]");
}

TEST_F(ProgressionFixture, ACompletionWithoutQueueWaitsForNoDialog) {
    define(fillers(5));
    // The second argument decides whether the completion is queued for a dialog, not whether the
    // challenge counts as completed.
    DailyChallenge::setChallengeCompleted(3, false);
    EXPECT_TRUE(DailyChallenge::isChallengeCompleted(3));
    EXPECT_EQ(queue(), "[]");
}

struct QueueCase {
    const char* name;
    const char* stored;
    // How many definitions exist while popping. Valid indices run from 0 to one less than this.
    int definitions;
    int popped;
    // The stored text after the pop, which shows whether skipped entries were removed or left in
    // place.
    const char* left;
};

void PrintTo(const QueueCase& c, std::ostream* os) {
    *os << c.name;
}

class StoredQueue : public ProgressionFixture, public testing::WithParamInterface<QueueCase> {};

TEST_P(StoredQueue, GivesOnlyDefinedChallenges) {
    const QueueCase& c = GetParam();
    define(fillers(c.definitions));
    store()->setStringForKey(DailyChallenge::kPendingToShowKey, c.stored);
    // Entries are taken from the end until one is a defined index. For "[3,40,-1]" with 10
    // definitions, -1 and 40 are discarded and 3 is returned, leaving "[]". For "[40,3]" the 3 is
    // found at once, so 40 is not reached and stays.
    EXPECT_EQ(DailyChallenge::popPendingCompletedChallenge(), c.popped);
    EXPECT_EQ(queue(), c.left);
}

// Text that is not an array is left as it was, and elements that are not whole numbers are passed
// over like undefined indices.
INSTANTIATE_TEST_SUITE_P(
    Cases, StoredQueue,
    testing::Values(
        // An index the file no longer defines has no reward to show.
        QueueCase{"UndefinedIndicesDropped", "[3,40,-1]", 10, 3, "[]"},
        QueueCase{"UndefinedIndexBelowStays", "[40,3]", 10, 3, "[40]"},
        // Without definitions nothing can be shown, and nothing is lost.
        QueueCase{"NoDefinitionsKeepTheQueue", "[3]", 0, DailyChallenge::kNoChallenge, "[3]"},
        QueueCase{"NotAnArray", "{\"a\":1}", 10, DailyChallenge::kNoChallenge, "{\"a\":1}"},
        QueueCase{"OtherElementsSkipped", "[2,\"x\",5.5]", 10, 2, "[]"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProgressionFixture, ADamagedQueueStartsAgainWithTheNewCompletion) {
    define(fillers(10));
    store()->setStringForKey(DailyChallenge::kPendingToShowKey, "[3,");
    // The unfinished text "[3," cannot be parsed, so the queue is written anew with this
    // completion alone. The 3 is lost, but later completions can still be shown.
    DailyChallenge::setChallengeCompleted(5, true);
    EXPECT_EQ(queue(), "[5]");
}

TEST_F(ProgressionFixture, AClearedSetIsNotRewardedTwice) {
    define({{"play_new_words", 2}, {"play_new_words", 3}, {"ends_with", 1, "s"}});
    // Marks the first draw as already made, so the draw at the end chooses among the candidates in
    // the ordinary way.
    store()->setBoolForKey(DailyChallenge::kFirstSlotKey, false);
    DailyChallenge::setActiveChallenges({0, 1, 2});
    activate({0, 1, 2});
    // Two words bring challenge 0 to its target of 2 and challenge 1 to 2 of 3. The word "cats"
    // then completes challenge 2, whose target is 1, so the queue becomes "[0,2]".
    for (const char* word : {"cat", "dog"}) {
        DailyChallenge::progressChallenge("play_new_words", 1, 0, word, "");
    }
    DailyChallenge::checkWordUsed("cats");
    ASSERT_EQ(queue(), "[0,2]");

    // Clearing resets the completed flags of 0 and 2, yet these tasks can still receive reports.
    // The flag alone therefore cannot be what stops a second reward, and the reports below check
    // that something else does.
    DailyChallenge::clearActiveChallenges();
    EXPECT_FALSE(DailyChallenge::isChallengeCompleted(0));
    DailyChallenge::s_CheckedProgressedWord.clear();
    // This third word takes challenge 1 from 2 to 3 and completes it, while challenge 0 must
    // ignore it.
    DailyChallenge::progressChallenge("play_new_words", 1, 0, "emu", "");
    DailyChallenge::checkWordUsed("dogs");

    // The unfinished task of the old set still counts until the next draw; the completed ones
    // do not complete again.
    EXPECT_EQ(queue(), "[0,2,1]");
    EXPECT_FALSE(DailyChallenge::isChallengeCompleted(0));
    EXPECT_FALSE(DailyChallenge::isChallengeCompleted(2));
    EXPECT_EQ(DailyChallenge::getProgress(1), 3);
    // If "dogs" had counted for the finished suffix task, it would have replaced "emu" as the
    // marked word.
    EXPECT_EQ(DailyChallenge::s_CheckedProgressedWord, "emu");

    // The one completed after the clear can be drawn again, as the others can.
    std::vector<int> drawn = DailyChallenge::drawNewChallenges();
    // The order of a draw is random, so the set is sorted before it is compared. With three
    // definitions and three places, all of them must appear.
    std::sort(drawn.begin(), drawn.end());
    EXPECT_EQ(drawn, (std::vector<int>{0, 1, 2}));
    // Drawing a challenge again starts it from 0, so the 3 reached in the old set does not carry
    // over.
    EXPECT_EQ(DailyChallenge::getProgress(1), 0);
}

// Login and invite keep their completed flags through a clear, unlike the counting tasks, whose
// flags are reset so that they can be drawn again.
TEST_F(ProgressionFixture, LoginStaysCompletedAfterAClearAndIsNeverDrawnAgain) {
    define({{"login"}, {"invite"}, {"play_new_words", 2}, {"play_new_words", 2}});
    store()->setBoolForKey(DailyChallenge::kFirstSlotKey, false);
    DailyChallenge::setActiveChallenges({0, 1, 2});
    activate({0, 1, 2});
    DailyChallenge::progressChallenge("login", 1, 0, "", "");
    DailyChallenge::progressChallenge("invite", 1, 0, "", "");
    // A repeated login finds its task completed and adds nothing, so the queue still holds 0 once.
    DailyChallenge::progressChallenge("login", 1, 0, "", "");
    EXPECT_EQ(queue(), "[0,1]");

    DailyChallenge::clearActiveChallenges();
    EXPECT_TRUE(DailyChallenge::isChallengeCompleted(0));
    EXPECT_TRUE(DailyChallenge::isChallengeCompleted(1));
    EXPECT_EQ(DailyChallenge::getActiveChallenges(), std::vector<int>{});
    EXPECT_TRUE(DailyChallenge::isChallengesExpired());
    // Only definitions 2 and 3 are not completed, so the new set has two challenges instead of
    // three.
    EXPECT_EQ(DailyChallenge::drawNewChallenges(), (std::vector<int>{2, 3}));
}

TEST_F(ProgressionFixture, TheResetClearsTheSetAndTellsTheDialogs) {
    define({{"play_new_words", 2}});
    DailyChallenge::setActiveChallenges({0});
    DailyChallenge::resetActiveChallenges();
    // The default "none" would come back if the key were absent, so this checks that the reset
    // leaves an empty text under the key.
    EXPECT_EQ(store()->getStringForKey(DailyChallenge::kActiveChallengesKey, "none"), "");
    EXPECT_EQ(store()->getStringForKey(DailyChallenge::kExpiresInKey, "none"), "");
    // The trailing space is part of the expected event name, so trimming it would make this fail.
    EXPECT_EQ(hostCalls("trackEvent"), std::vector<std::string>{"Challenge Reset "});
    EXPECT_EQ(events(), std::vector<std::string>{events::EVENT_RESET_CHALLENGE});
}

// Covers what start makes of a set left in the store. The stored text has to be written before
// start is called, since that is when the set in memory is built from it.
class ChallengeStart : public ProgressionFixture {
protected:
    // A set stored by an earlier run, expiring in an hour.
    void storeSet(const std::string& indices) {
        store()->setStringForKey(DailyChallenge::kActiveChallengesKey, indices);
        store()->setStringForKey(DailyChallenge::kExpiresInKey,
                                 std::to_string(VGame::getTimeInMins() + 60));
    }
};

TEST_F(ChallengeStart, LoadsTheStoredSetThatHasNotExpired) {
    storeSet("[1,35,2]");
    DailyChallenge::start();
    // The count comes from the fixture's definitions file, which start loads, so indices 0 to 36
    // are valid in the tests of this class that use it.
    EXPECT_EQ(DailyChallenge::getDefinitionCount(), 37);
    EXPECT_EQ(DailyChallenge::s_ChallengesIndexes, (std::vector<int>{1, 35, 2}));
    EXPECT_EQ(DailyChallenge::s_ChallengesActions,
              (std::vector<std::string>{"starts_with", "starts_with", "ends_with"}));
    // One word can advance several tasks: "sing" matches the prefix of challenge 1 and the suffix
    // of challenge 2.
    DailyChallenge::checkWordUsed("sing");
    EXPECT_EQ(DailyChallenge::getProgress(1), 1);
    EXPECT_EQ(DailyChallenge::getProgress(2), 1);
}

TEST_F(ChallengeStart, AnExpiredSetCountsNothing) {
    storeSet("[1,35,2]");
    // The set was stored to expire in 60 minutes and is still active during that minute, so the
    // clock has to move 61 minutes to pass it.
    harness_.setClockMs(harness_.clockMs() + 61 * 60'000);
    DailyChallenge::start();
    EXPECT_TRUE(DailyChallenge::s_ChallengesIndexes.empty());
    // The word matched both tasks in the test above. Here no set was loaded, so it has nothing to
    // count for.
    DailyChallenge::checkWordUsed("sing");
    EXPECT_EQ(DailyChallenge::getProgress(1), 0);
}

TEST_F(ChallengeStart, StoredIndicesBeyondTheDefinitionsAreLeftOut) {
    storeSet("[40,2,-3]");
    DailyChallenge::start();
    // With 37 definitions, 40 and -3 are out of range and do not enter the set in memory. The
    // stored list is not rewritten, so getActiveChallenges still returns all three.
    EXPECT_EQ(DailyChallenge::s_ChallengesIndexes, std::vector<int>{2});
    EXPECT_EQ(DailyChallenge::getActiveChallenges(), (std::vector<int>{40, 2, -3}));
}

TEST_F(ChallengeStart, AStoredSetThatIsNotAnArrayIsEmpty) {
    // The closing bracket is missing, so the whole text is rejected. The 1 and 2 that could be
    // read from it are not kept.
    storeSet("[1,2");
    DailyChallenge::start();
    EXPECT_TRUE(DailyChallenge::getActiveChallenges().empty());
    EXPECT_TRUE(DailyChallenge::s_ChallengesIndexes.empty());
}

TEST_F(ChallengeStart, AfterStopNothingCounts) {
    storeSet("[0]");
    DailyChallenge::start();
    // Stopping drops the definitions, and a report that arrives afterwards must change neither
    // progress nor completion.
    DailyChallenge::stop();
    EXPECT_EQ(DailyChallenge::getDefinitionCount(), 0);
    // Without its definition the target would read as 0 and the first word complete the task.
    DailyChallenge::progressChallenge("play_new_words", 1, 0, "cat", "");
    EXPECT_FALSE(DailyChallenge::isChallengeCompleted(0));
    EXPECT_EQ(DailyChallenge::getProgress(0), 0);
}

TEST_F(ChallengeStart, NoDefinitionsFileGivesNoDrawAndNoProgress) {
    // The search path has to change before start, which looks for the definitions file there. The
    // stored index 0 is in range for the usual file, so it is left out here purely because nothing
    // defines it.
    engine::FileUtils::getInstance()->setSearchPaths({std::string(WG_TEST_FIXTURE_DIR) + "/none"});
    storeSet("[0]");
    DailyChallenge::start();
    EXPECT_EQ(DailyChallenge::getDefinitionCount(), 0);
    EXPECT_TRUE(DailyChallenge::s_ChallengesIndexes.empty());
    // Without definitions there are no candidates, so the draw returns an empty set rather than
    // indices that nothing describes.
    EXPECT_TRUE(DailyChallenge::drawNewChallenges().empty());
    DailyChallenge::progressChallenge("play_new_words", 1, 0, "cat", "");
    EXPECT_FALSE(DailyChallenge::isChallengeCompleted(0));
}

}  // namespace
