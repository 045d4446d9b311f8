/*
 * Keeps the running score of a match and turns it into verdicts. For each entry the order is
 * enter(), which updates the counts, then afterEntry(), then handOver(), which both judge by those
 * counts. Each verdict leaves through end() or carryOn(): the first overwrites the scores with the
 * final ones, the second reports them as they stand. The last chance and the final turn are
 * remembered in flags, so handOver() can answer differently for equal scores.
 */
#include "match/MatchRules.h"

namespace {

// The results screen counts these as losses: a lost connection or empty turns, and quitting,
// which counts once more.
constexpr std::int64_t kLostScore = -1;
constexpr std::int64_t kQuitScore = -2;
constexpr std::int64_t kEmptyTurnsWinnerScore = 1;

}  // namespace

// Offline, disguisedBot and opponentVersion keep their defaults, whatever the map holds for them.
MatchRules::Settings MatchRules::settingsOf(const MatchParameterMap& map) {
    Settings settings;
    settings.online = !map.isSinglePlayer();
    if (settings.online) {
        settings.disguisedBot = map.isDisguisedBot();
        settings.opponentVersion = map.opponentVersion();
    }
    settings.creator = map.isCreator();
    settings.playerTarget = map.scoreToWin();
    settings.opponentTarget = map.scoreToWinBot();
    settings.maxTurns = map.maxTurns();
    settings.minTurns = map.minTurns();
    return settings;
}

MatchRules::MatchRules(const Settings& settings) : settings_(settings) {}

// Only the entry's own side changes. One entry of two or more letters sets the empty-turn count
// back to 0, so only turns in a row add up; an empty turn still counts as a turn taken.
void MatchRules::enter(bool isPlayer, std::size_t letters, int points) {
    int& emptyTurns = isPlayer ? playerEmptyTurns_ : opponentEmptyTurns_;
    emptyTurns = letters >= MatchRules::kMinWordLetters ? 0 : emptyTurns + 1;
    (isPlayer ? playerTurns_ : opponentTurns_) += 1;
    (isPlayer ? playerScore_ : opponentScore_) += points;
}

MatchRules::Step MatchRules::afterEntry(bool isPlayer) {
    // The winner is given the full target rather than the score reached, because won() asks for
    // the target: 12 points of 50 become 50 against 0.
    if (!isPlayer && settings_.online && opponentEmptyTurns_ >= kEmptyTurnsToLose) {
        return end(EndReason::kEmptyTurns, settings_.playerTarget, 0);
    }
    if (isPlayer && playerEmptyTurns_ >= kEmptyTurnsToLose) {
        return end(EndReason::kEmptyTurns, kLostScore, kEmptyTurnsWinnerScore);
    }
    return carryOn(Verdict::kContinue);
}

// Both sides must have used up their turns: with a limit of 10, a count of 10 against 9 leaves one
// turn to play.
bool MatchRules::turnsDone() const {
    return settings_.maxTurns != MatchParameterMap::kNoLimit &&
           playerTurns_ >= settings_.maxTurns && opponentTurns_ >= settings_.maxTurns;
}

// The exact opposite of goesOn(), so a new end condition has to go into both.
bool MatchRules::endInSight() const {
    return playerScore_ >= settings_.playerTarget || opponentScore_ >= settings_.opponentTarget ||
           turnsDone();
}

bool MatchRules::goesOn() const {
    return playerScore_ < settings_.playerTarget && opponentScore_ < settings_.opponentTarget &&
           !turnsDone();
}

MatchRules::Step MatchRules::handOver() {
    if (goesOn()) return carryOn(Verdict::kContinue);
    // Reached only when a target or the turn limit has been met, since goesOn() has returned
    // already otherwise.
    if (finalTurnMode_) {
        // Nothing is decided until both sides have had as many turns.
        if (playerTurns_ != opponentTurns_) return carryOn(Verdict::kContinue);
        // With both targets at 50, a final 55 against 52 is reported as 55 against 49, so only the
        // winner shows a reached target.
        if (playerScore_ > opponentScore_) {
            return end(EndReason::kRule, playerScore_, settings_.opponentTarget - 1);
        }
        if (opponentScore_ > playerScore_) {
            return end(EndReason::kRule, settings_.playerTarget - 1, opponentScore_);
        }
        // finalTurnMode_ stays set, so the scores are compared again after each further pair of
        // turns until one side leads.
        return carryOn(Verdict::kSuddenDeath);
    }
    if (settings_.online) {
        // The creator is the side that moves first. If the second mover reaches its target, both
        // have had equal turns and no extra one is owed.
        const bool firstMoverReached = settings_.creator
                                           ? playerScore_ >= settings_.playerTarget
                                           : opponentScore_ >= settings_.opponentTarget;
        if (settings_.disguisedBot || settings_.opponentVersion < kFinalTurnVersion ||
            !firstMoverReached) {
            return end(EndReason::kRule, playerScore_, opponentScore_);
        }
        finalTurnMode_ = true;
        return carryOn(Verdict::kFinalTurn);
    }
    // A match that ended by the turn limit alone, or with the player at the target as well, gets
    // no offer.
    if (lastChanceUsed_ || opponentScore_ < settings_.opponentTarget ||
        playerScore_ >= settings_.playerTarget) {
        return end(EndReason::kRule, playerScore_, opponentScore_);
    }
    // Set as the offer is made, not when it is accepted, so a later end cannot offer it again.
    lastChanceUsed_ = true;
    opponentScore_ -= 1;
    return carryOn(Verdict::kLastChance);
}

MatchRules::Step MatchRules::declineLastChance() {
    return end(EndReason::kLastChanceDeclined, playerScore_, settings_.opponentTarget);
}

MatchRules::Step MatchRules::quit() {
    return end(EndReason::kQuit, kQuitScore, settings_.opponentTarget);
}

MatchRules::Step MatchRules::connectionClosed() {
    return end(EndReason::kClosed, kLostScore, settings_.opponentTarget);
}

MatchRules::Step MatchRules::opponentLeft() {
    return end(EndReason::kLeft, settings_.playerTarget, 0);
}

// Meant for after an end, when the scores are the final ones. Minimum turns can deny a win: 55
// against 40 with 4 of 5 required turns is not won.
bool MatchRules::won() const {
    return playerScore_ > opponentScore_ && playerScore_ >= settings_.playerTarget &&
           (settings_.minTurns == MatchParameterMap::kNoLimit ||
            playerTurns_ >= settings_.minTurns);
}

// Stores the scores as well as returning them, so that won() and the score getters agree with the
// reported step.
MatchRules::Step MatchRules::end(EndReason reason, std::int64_t playerScore,
                                 std::int64_t opponentScore) {
    playerScore_ = playerScore;
    opponentScore_ = opponentScore;
    return {Verdict::kEnd, reason, playerScore_, opponentScore_};
}

MatchRules::Step MatchRules::carryOn(Verdict verdict) const {
    return {verdict, EndReason::kNone, playerScore_, opponentScore_};
}
