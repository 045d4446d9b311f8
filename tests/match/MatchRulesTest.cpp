// The end rules as a value: one table of matches, each the settings, the entries of both sides in
// order (with the hand-over after each) and what the rules answered, down to the scores the
// results screen gets. No screen, no frames.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "match/MatchRules.h"

namespace {

using Verdict = MatchRules::Verdict;
using Reason = MatchRules::EndReason;

// One thing that happens in a match.
struct Move {
    // The letters, the points and the side matter only for kEntry. The other kinds leave them at
    // their defaults, so act() can name the kind alone.
    enum Kind { kEntry, kDecline, kQuit, kClosed, kLeft } kind = kEntry;
    bool player = true;
    std::size_t letters = 0;
    int points = 0;
};

// A word of as many letters as it scores, a word with the new-word bonus, an empty turn.
Move you(int points) {
    return {Move::kEntry, true, static_cast<std::size_t>(points), points};
}
Move them(int points) {
    return {Move::kEntry, false, static_cast<std::size_t>(points), points};
}
Move youNew(int letters) {
    // The bonus is 2 points, so youNew(4) is a word of four letters worth 6.
    return {Move::kEntry, true, static_cast<std::size_t>(letters), letters + 2};
}
Move themNew(int letters) {
    return {Move::kEntry, false, static_cast<std::size_t>(letters), letters + 2};
}
Move youMiss() {
    // One letter and no points is the bare starting letter, which the rules take as an empty turn.
    // Three in a row from the player end the match at -1 to 1, and a word in between starts the
    // count again.
    return {Move::kEntry, true, 1, 0};
}
Move themMiss() {
    // Against the computer these never end a match, but three in a row from an online opponent win
    // it for the player.
    return {Move::kEntry, false, 1, 0};
}
Move act(Move::Kind kind) {
    return {kind};
}

// The player moves first here, as the creator of an online match does. The turn limits are not set
// and keep their defaults.
MatchRules::Settings singlePlayer(int target, int opponentTarget) {
    MatchRules::Settings settings;
    settings.creator = true;
    settings.playerTarget = target;
    settings.opponentTarget = opponentTarget;
    return settings;
}

// Both sides play for the same target. The version decides what happens when the first mover
// reaches it: version 2 gets a final turn to answer, version 1 does not.
MatchRules::Settings online(bool creator, int version, int target) {
    MatchRules::Settings settings;
    settings.online = true;
    settings.creator = creator;
    settings.opponentVersion = version;
    settings.playerTarget = target;
    settings.opponentTarget = target;
    return settings;
}

// Works on a copy, so it can wrap any other settings. The limits count the turns of each side: a
// maximum of 2 ends the match after four moves, and a minimum of 3 turns reaching the target in
// two turns into a loss.
MatchRules::Settings with(MatchRules::Settings settings, int maxTurns, int minTurns) {
    settings.maxTurns = maxTurns;
    settings.minTurns = minTurns;
    return settings;
}

// The opponent's version stays as it was; being a bot is enough to lose the final turn.
MatchRules::Settings bot(MatchRules::Settings settings) {
    settings.disguisedBot = true;
    return settings;
}

// No limit, for cases that set only one of the two turn counts.
constexpr int kNo = -1;

// One match from start to finish. The end is the last answer given, so a match that is still going
// on has kContinue and no reason there, with the scores so far.
struct RulesCase {
    const char* name;
    MatchRules::Settings settings;
    std::vector<Move> moves;
    // The answer to each move: at the hand-over after an entry (or right after it, when empty
    // turns end the match), and to each of the other moves.
    std::vector<Verdict> verdicts;
    MatchRules::Step end;
    bool won;
};

// Short names that keep the lists of verdicts readable; the rarer verdicts are written out.
constexpr Verdict C = Verdict::kContinue;
constexpr Verdict E = Verdict::kEnd;

// The scores are those of the result, which are not always the points played. Quitting with 5
// points gives -2 against the opponent's full target of 30, and an opponent who leaves with 9 gets
// 0 while the player gets 30.
MatchRules::Step ended(Reason reason, std::int64_t player, std::int64_t opponent) {
    return {Verdict::kEnd, reason, player, opponent};
}

class Rules : public ::testing::TestWithParam<RulesCase> {};

// Plays the moves of a case through the rules in the order the match would, collects the verdict
// of each and compares the whole list, so a match that ends too early or too late fails.
TEST_P(Rules, AnswerEachMoveAndEndWithTheScoresOfTheResult) {
    const RulesCase& c = GetParam();
    MatchRules rules(c.settings);
    std::vector<Verdict> verdicts;
    MatchRules::Step last;
    for (const Move& move : c.moves) {
        ASSERT_NE(last.verdict, Verdict::kEnd) << "a move after the end";
        switch (move.kind) {
            case Move::kEntry:
                rules.enter(move.player, move.letters, move.points);
                // Empty turns are judged right after the entry. If they end the match there is no
                // hand-over, and calling it anyway would overwrite the answer that ended the
                // match.
                last = rules.afterEntry(move.player);
                if (last.verdict != Verdict::kEnd) last = rules.handOver();
                break;
            case Move::kDecline:
                last = rules.declineLastChance();
                break;
            case Move::kQuit:
                last = rules.quit();
                break;
            case Move::kClosed:
                last = rules.connectionClosed();
                break;
            case Move::kLeft:
                last = rules.opponentLeft();
                break;
        }
        verdicts.push_back(last.verdict);
    }
    EXPECT_EQ(verdicts, c.verdicts);
    EXPECT_EQ(last, c.end);
    // The rules have to hold the same scores as their last answer, including those adjusted at the
    // end.
    EXPECT_EQ(rules.playerScore(), c.end.playerScore);
    EXPECT_EQ(rules.opponentScore(), c.end.opponentScore);
    EXPECT_EQ(rules.won(), c.won);
}

// Some end scores need working out. At 55 against a target of 50 the last chance is offered:
// declined, the computer gets 50; taken, it goes on with 54. In sudden death 12 to 12 and 18 to 18
// are level, and 20 to 18 then decides. Where a final turn was given, the loser is put one below
// the target: 18 becomes 9 for a target of 10, and so does a 7.
const RulesCase kCases[] = {
    // Single player.
    {"PlayerReachesTheTarget",
     singlePlayer(12, 40),
     {you(6), them(4), you(6)},
     {C, C, E},
     ended(Reason::kRule, 12, 4),
     true},
    {"HigherScoreBelowTheTargetAtTheTurnLimitLoses",
     with(singlePlayer(60, 60), 2, kNo),
     {you(6), them(4), you(6), them(4)},
     {C, C, C, E},
     ended(Reason::kRule, 12, 8),
     false},
    {"TargetReachedBeforeTheMinimumTurnsLoses",
     with(singlePlayer(12, 40), kNo, 3),
     {you(6), them(4), you(6)},
     {C, C, E},
     ended(Reason::kRule, 12, 4),
     false},
    {"MinimumTurnsTakenWins",
     with(singlePlayer(12, 40), kNo, 2),
     {you(6), them(4), you(6)},
     {C, C, E},
     ended(Reason::kRule, 12, 4),
     true},
    {"ThreeEmptyTurnsOfThePlayerLoseAtOnce",
     singlePlayer(40, 40),
     {youMiss(), them(4), youMiss(), them(4), youMiss()},
     {C, C, C, C, E},
     ended(Reason::kEmptyTurns, -1, 1),
     false},
    {"AWordBetweenEmptyTurnsStartsTheCountAgain",
     singlePlayer(40, 40),
     {youMiss(), them(4), youMiss(), them(4), you(3), them(4), youMiss(), them(4), youMiss()},
     {C, C, C, C, C, C, C, C, C},
     {Verdict::kContinue, Reason::kNone, 3, 16},
     false},
    {"ComputerEmptyTurnsNeverEndTheMatch",
     singlePlayer(40, 40),
     {you(3), themMiss(), you(3), themMiss(), you(3), themMiss(), you(3), themMiss()},
     {C, C, C, C, C, C, C, C},
     {Verdict::kContinue, Reason::kNone, 12, 0},
     false},
    {"ComputerReachingItsTargetFirstOffersTheLastChanceDeclined",
     singlePlayer(50, 50),
     {you(40), them(55), act(Move::kDecline)},
     {C, Verdict::kLastChance, E},
     ended(Reason::kLastChanceDeclined, 40, 50),
     false},
    {"LastChanceTakenButShort",
     singlePlayer(50, 50),
     {you(40), them(55), you(5)},
     {C, Verdict::kLastChance, E},
     ended(Reason::kRule, 45, 54),
     false},
    {"LastChanceTakenWinsWithTheHigherScore",
     singlePlayer(18, 8),
     {youNew(4), them(4), youNew(4), them(4), youNew(4)},
     {C, C, C, Verdict::kLastChance, E},
     ended(Reason::kRule, 18, 7),
     true},
    {"LastChanceComesOnce",
     singlePlayer(30, 8),
     {youNew(4), them(4), youNew(4), them(4), youNew(4), them(4)},
     {C, C, C, Verdict::kLastChance, C, E},
     ended(Reason::kRule, 18, 11),
     false},

    // Online; the creator moves first.
    {"FinalTurnOpponentOvertakes",
     online(true, 2, 10),
     {youNew(4), them(4), youNew(4), themNew(7)},
     {C, C, Verdict::kFinalTurn, E},
     ended(Reason::kRule, 9, 13),
     false},
    {"FinalTurnOpponentFallsShort",
     online(true, 2, 10),
     {youNew(4), them(4), youNew(4), them(3)},
     {C, C, Verdict::kFinalTurn, E},
     ended(Reason::kRule, 12, 9),
     true},
    {"LevelAfterTheFinalTurnGoesToSuddenDeathUntilEqualTurnsDiffer",
     online(true, 2, 10),
     {youNew(4), them(4), youNew(4), them(8), youNew(4), them(6), you(2), themMiss()},
     {C, C, Verdict::kFinalTurn, Verdict::kSuddenDeath, C, Verdict::kSuddenDeath, C, E},
     ended(Reason::kRule, 20, 9),
     true},
    {"VersionOneOpponentGetsNoFinalTurn",
     online(true, 1, 10),
     {youNew(4), them(4), youNew(4)},
     {C, C, E},
     ended(Reason::kRule, 12, 4),
     true},
    {"DisguisedBotGetsNoFinalTurn",
     bot(online(true, 2, 10)),
     {youNew(4), them(4), youNew(4)},
     {C, C, E},
     ended(Reason::kRule, 12, 4),
     true},
    {"SecondMoverReachingTheTargetEndsAtOnce",
     online(false, 2, 10),
     {them(4), youNew(4), them(4), youNew(4)},
     {C, C, C, E},
     ended(Reason::kRule, 12, 8),
     true},
    {"FirstMoverOpponentReachingItsTargetGivesTheFinalTurn",
     online(false, 2, 10),
     {themNew(9), youNew(4)},
     {Verdict::kFinalTurn, E},
     ended(Reason::kRule, 9, 11),
     false},
    {"TurnLimitOnlineEndsWithTheScoresAsPlayed",
     with(online(true, 2, 10), 1, kNo),
     {you(6), them(4)},
     {C, E},
     ended(Reason::kRule, 6, 4),
     false},
    {"ThreeEmptyTurnsOfTheOpponentWin",
     online(true, 2, 30),
     {you(3), themMiss(), you(3), themMiss(), you(3), themMiss()},
     {C, C, C, C, C, E},
     ended(Reason::kEmptyTurns, 30, 0),
     true},
    {"ThreeEmptyTurnsOfThePlayerOnlineLose",
     online(false, 2, 30),
     {them(3), youMiss(), them(3), youMiss(), them(3), youMiss()},
     {C, C, C, C, C, E},
     ended(Reason::kEmptyTurns, -1, 1),
     false},
    {"QuittingCountsAsTwoLosses",
     online(true, 2, 30),
     {you(5), act(Move::kQuit)},
     {C, E},
     ended(Reason::kQuit, -2, 30),
     false},
    {"LostConnectionLoses",
     online(true, 2, 30),
     {you(5), act(Move::kClosed)},
     {C, E},
     ended(Reason::kClosed, -1, 30),
     false},
    {"OpponentWhoLeftLoses",
     online(true, 2, 30),
     {you(5), them(9), act(Move::kLeft)},
     {C, C, E},
     ended(Reason::kLeft, 30, 0),
     true},
};

// The case name becomes part of the test name, so names have to be unique and made of letters and
// digits, without spaces.
INSTANTIATE_TEST_SUITE_P(Matches, Rules, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The answer is needed before the hand-over, so only enter() is called here. The player's 5 of 10
// are not enough, but the computer's 20 of 20 are.
TEST(RulesEndSound, SoundsOnceATargetOrTheTurnLimitIsReached) {
    MatchRules rules(with(singlePlayer(10, 20), 2, kNo));
    rules.enter(true, 5, 5);
    EXPECT_FALSE(rules.endInSight());
    rules.enter(false, 20, 20);
    EXPECT_TRUE(rules.endInSight()) << "the computer's target";

    // The targets are out of reach here, so only the limit of one turn counts. It is not reached
    // until the second side has moved too.
    MatchRules turns(with(singlePlayer(60, 60), 1, kNo));
    turns.enter(true, 3, 3);
    EXPECT_FALSE(turns.endInSight());
    turns.enter(false, 3, 3);
    EXPECT_TRUE(turns.endInSight()) << "both sides took their turns";
}

}  // namespace
