// MatchParameterMap: the match parameter map with a typed reader for every key. Whoever starts a
// match fills the map (keys in match/MatchKeys.h); the match screen, the results screen and the
// match server client read it only through these readers, so every reader agrees on what a
// missing key means.
//
// Promises: a key is present when it holds a value other than the empty value; a missing or empty
// key reads as the value its reader documents. The map is a plain value: copying a
// MatchParameterMap copies the map, so no two screens share one.
// Thread rules: a plain value type; main thread in practice.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/base/Value.h"

class MatchParameterMap {
public:
    static constexpr int kSinglePlayer = 1;
    static constexpr int kNoLimit = -1;
    static constexpr int kDefaultScoreToWin = 50;
    static constexpr int kDefaultRuleTime = 20;
    // An opponent's maximum length, when only the minimum is given, is the minimum plus this.
    static constexpr int kBotLengthSpan = 6;
    static constexpr const char* kDisguisedBotId = "bot";

    MatchParameterMap() = default;
    explicit MatchParameterMap(engine::ValueMap values) : values_(std::move(values)) {}

    const engine::ValueMap& values() const { return values_; }
    engine::ValueMap& values() { return values_; }
    bool has(const char* key) const;

    // Any value but kSinglePlayer, a missing key included, is an online match.
    int gameType() const;
    bool isSinglePlayer() const { return gameType() == kSinglePlayer; }
    std::string opponentId() const;
    // Only the exact id "bot" marks the disguised bot.
    bool isDisguisedBot() const { return opponentId() == kDisguisedBotId; }
    std::string opponentName() const;
    int opponentXp() const;
    int opponentIcon() const;
    std::optional<std::string> opponentAvatar() const;
    bool isCreator() const;
    bool isHardMode() const;
    int stage() const;
    int character() const;
    // Present only for a daily special match: the challenge definition's index.
    std::optional<int> specialChallengeIndex() const;
    int opponentVersion() const;
    std::optional<std::string> startingLetter() const;

    std::string ruleText() const;
    int scoreToWin() const;
    // The player's target when the map gives none for the opponent.
    int scoreToWinBot() const;
    bool isRandomStart() const;
    // kNoLimit, or how many letters are drawn anew for every turn of the player.
    int excludeRandomLetters() const;
    // Empty whenever random letters are excluded: the two rules never combine.
    std::vector<std::string> excludeLetters() const;
    std::vector<std::string> excludeLettersBot() const;
    std::vector<std::string> notEnds() const;
    std::vector<std::string> notEndsBot() const;
    // Present also means a new start is chosen for the other side after every word.
    std::optional<std::vector<std::string>> strictEnds() const;
    std::optional<std::vector<std::string>> strictEndsBot() const;
    std::vector<std::string> strictStart() const;
    std::vector<std::string> strictStartBot() const;
    std::optional<std::vector<std::string>> flavourTexts() const;
    int ruleTime() const;
    int minLength() const;
    int maxLength() const;
    int botMinLength() const;
    int botMaxLength() const;
    int maxTurns() const;
    int minTurns() const;

    std::string roomId() const;
    std::string opponentClientId() const;
    bool isRematch() const;

private:
    const engine::Value* find(const char* key) const;
    int intOr(const char* key, int absent) const;
    std::string text(const char* key) const;
    std::optional<std::string> optionalText(const char* key) const;
    std::vector<std::string> texts(const char* key) const;
    std::optional<std::vector<std::string>> optionalTexts(const char* key) const;

    engine::ValueMap values_;
};
