// MatchRules: the score keeping and the end rules of one match, as a value without nodes or
// timers. It holds both sides' scores, turns taken, targets and empty turns in a row, the last
// chance, the final turn and sudden death. The match screen tells it every entry, asks it right
// after the entry whether empty turns ended the match, and at the hand-over that follows whether
// the match goes on, gives the final turn, goes to sudden death, offers the last chance or ends,
// and with which scores.
//
// Promises:
// - afterEntry() ends the match only by empty turns: the player's third in a row in any match (-1
//   against 1), an online opponent's third (the player's target against 0). A computer's empty
//   turns are counted and never end a match.
// - handOver() decides by targets and turn limits: an online match ends at once unless the side
//   that moved first reached its target first against a real opponent whose client knows final
//   turns, which gives the other side one more turn; after that turn the side ahead wins (the
//   other's score becomes its target less one) and a level score goes to sudden death. A single
//   player who lets the computer reach its target first is offered the last chance once, which
//   takes one point off the computer's score.
// - The scores of an end are the scores the results screen gets; won() is the match's result.
// Thread rules: none of its own; the match screen uses it on the main thread.
#pragma once

#include <cstddef>
#include <cstdint>

#include "match/MatchParameterMap.h"

class MatchRules {
public:
    // An entry shorter than this is an empty turn.
    static constexpr std::size_t kMinWordLetters = 2;
    // What a word the player never played before scores above its length.
    static constexpr int kNewWordBonus = 2;
    static constexpr int kEmptyTurnsToLose = 3;
    // The first client version that knows the final turn.
    static constexpr int kFinalTurnVersion = 2;

    struct Settings {
        bool online = false;
        bool disguisedBot = false;
        bool creator = false;
        int opponentVersion = 1;
        std::int64_t playerTarget = MatchParameterMap::kDefaultScoreToWin;
        std::int64_t opponentTarget = MatchParameterMap::kDefaultScoreToWin;
        int maxTurns = MatchParameterMap::kNoLimit;
        int minTurns = MatchParameterMap::kNoLimit;
    };

    enum class Verdict { kContinue, kLastChance, kFinalTurn, kSuddenDeath, kEnd };
    // How an end came about; the match screen times the result by it.
    enum class EndReason { kNone, kRule, kEmptyTurns, kLastChanceDeclined, kQuit, kClosed, kLeft };

    struct Step {
        Verdict verdict = Verdict::kContinue;
        EndReason reason = EndReason::kNone;
        std::int64_t playerScore = 0;
        std::int64_t opponentScore = 0;
        bool operator==(const Step&) const = default;
    };

    static Settings settingsOf(const MatchParameterMap& map);

    MatchRules() = default;
    explicit MatchRules(const Settings& settings);

    // An entry of either side: letters is the entry's length (fewer than two is an empty turn).
    void enter(bool isPlayer, std::size_t letters, int points);
    // Right after the entry of that side: kEnd when empty turns ended the match, else kContinue.
    Step afterEntry(bool isPlayer);
    // Whether a target or the turn limit has been reached: the end sound plays, though the match
    // may still go on.
    bool endInSight() const;
    // The end rules at the hand-over after an entry.
    Step handOver();

    Step declineLastChance();
    Step quit();
    Step connectionClosed();
    Step opponentLeft();

    // The result: a higher score that reached the target, after the minimum turns.
    bool won() const;

    const Settings& settings() const { return settings_; }
    std::int64_t playerScore() const { return playerScore_; }
    std::int64_t opponentScore() const { return opponentScore_; }
    std::int64_t playerTurns() const { return playerTurns_; }
    std::int64_t opponentTurns() const { return opponentTurns_; }
    int playerEmptyTurns() const { return playerEmptyTurns_; }
    int opponentEmptyTurns() const { return opponentEmptyTurns_; }
    bool isLastChanceUsed() const { return lastChanceUsed_; }
    bool isFinalTurnMode() const { return finalTurnMode_; }

private:
    bool goesOn() const;
    bool turnsDone() const;
    Step end(EndReason reason, std::int64_t playerScore, std::int64_t opponentScore);
    Step carryOn(Verdict verdict) const;

    Settings settings_;
    std::int64_t playerScore_ = 0;
    std::int64_t opponentScore_ = 0;
    std::int64_t playerTurns_ = 0;
    std::int64_t opponentTurns_ = 0;
    int playerEmptyTurns_ = 0;
    int opponentEmptyTurns_ = 0;
    bool lastChanceUsed_ = false;
    bool finalTurnMode_ = false;
};
