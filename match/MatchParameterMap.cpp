/*
 * Turns a loosely typed map into typed answers. The named readers go through a few private helpers
 * that rest on find(), which alone decides whether a key counts as present; the helper then
 * converts the value or supplies what absence means. Plain helpers fold absence into a default,
 * while the optional ones keep it apart from a stored zero or empty value. A few readers consult a
 * second key before they answer, so a change to one rule can shift another.
 */
#include "match/MatchParameterMap.h"

#include "core/MatchKeys.h"

using namespace matchkeys;

// The pointer leads into values_, so use it at once: erasing the entry through values() leaves it
// dangling. An entry that holds the empty value gives nullptr, just as a missing key does.
const engine::Value* MatchParameterMap::find(const char* key) const {
    const auto it = values_.find(key);
    if (it == values_.end() || it->second.isNull()) return nullptr;
    return &it->second;
}

bool MatchParameterMap::has(const char* key) const {
    return find(key) != nullptr;
}

int MatchParameterMap::intOr(const char* key, int absent) const {
    const engine::Value* value = find(key);
    return value ? value->asInt() : absent;
}

// A missing key and a stored empty text both come back as an empty string; optionalText() keeps
// them apart.
std::string MatchParameterMap::text(const char* key) const {
    const engine::Value* value = find(key);
    return value ? value->asString() : std::string();
}

std::optional<std::string> MatchParameterMap::optionalText(const char* key) const {
    const engine::Value* value = find(key);
    if (!value) return std::nullopt;
    return value->asString();
}

std::vector<std::string> MatchParameterMap::texts(const char* key) const {
    return optionalTexts(key).value_or(std::vector<std::string>());
}

// A present key with an empty list gives an engaged optional around an empty vector; only absence
// gives nullopt. texts() drops that difference.
std::optional<std::vector<std::string>> MatchParameterMap::optionalTexts(const char* key) const {
    const engine::Value* value = find(key);
    if (!value) return std::nullopt;
    std::vector<std::string> result;
    for (const engine::Value& entry : value->asValueVector()) result.push_back(entry.asString());
    return result;
}

int MatchParameterMap::gameType() const {
    return intOr(GAME_TYPE, 0);
}
std::string MatchParameterMap::opponentId() const {
    return text(GAME_OPPONENT_ID);
}
std::string MatchParameterMap::opponentName() const {
    return text(GAME_OPPONENT_NAME);
}
int MatchParameterMap::opponentXp() const {
    return intOr(GAME_OPPONENT_XP, 0);
}
int MatchParameterMap::opponentIcon() const {
    return intOr(GAME_OPPONENT_ICON, 0);
}

std::optional<std::string> MatchParameterMap::opponentAvatar() const {
    return optionalText(GAME_OPPONENT_AVATAR);
}

// Goes by the stored truth value, so a stored false means no. isHardMode(), isRandomStart() and
// isRematch() go by presence instead: there even a stored false reads as true, and the key must be
// left out to mean no.
bool MatchParameterMap::isCreator() const {
    const engine::Value* value = find(GAME_CREATOR);
    return value && value->asBool();
}

bool MatchParameterMap::isHardMode() const {
    return has(GAME_HARD_MODE);
}
int MatchParameterMap::stage() const {
    return intOr(GAME_STAGE, 0);
}
int MatchParameterMap::character() const {
    return intOr(GAME_CHARACTER, 0);
}

// Optional so that a stored index of 0 stays distinct from no special challenge.
std::optional<int> MatchParameterMap::specialChallengeIndex() const {
    const engine::Value* value = find(GAME_SPECIAL_JSON_IDX);
    if (!value) return std::nullopt;
    return value->asInt();
}

// A missing version reads as 0, which is below MatchRules::kFinalTurnVersion, so such an opponent
// is treated as not knowing the final turn.
int MatchParameterMap::opponentVersion() const {
    return intOr(GAME_OPPONENT_MP_VER, 0);
}

std::optional<std::string> MatchParameterMap::startingLetter() const {
    return optionalText(GAME_STARTING_LETTER);
}

std::string MatchParameterMap::ruleText() const {
    return text(RULE_TEXT);
}
int MatchParameterMap::scoreToWin() const {
    return intOr(RULE_SCORE_TO_WIN, kDefaultScoreToWin);
}
// With a stored player target of 70 and none for the opponent, both read 70; with neither stored,
// both read 50.
int MatchParameterMap::scoreToWinBot() const {
    return intOr(RULE_SCORE_TO_WIN_BOT, scoreToWin());
}
bool MatchParameterMap::isRandomStart() const {
    return has(RULE_RAND_START_L);
}

int MatchParameterMap::excludeRandomLetters() const {
    return intOr(RULE_EXCLUDE_RAND_LETTERS, kNoLimit);
}

// With 3 random letters set, a stored letter list is ignored and the result is empty. A stored
// kNoLimit counts like a missing key, so the list applies again.
std::vector<std::string> MatchParameterMap::excludeLetters() const {
    if (excludeRandomLetters() != kNoLimit) return {};
    return texts(RULE_EXCLUDE_LETTERS);
}

std::vector<std::string> MatchParameterMap::excludeLettersBot() const {
    return texts(RULE_EXCLUDE_LETTERS_BOT);
}

std::vector<std::string> MatchParameterMap::notEnds() const {
    return texts(RULE_NOT_ENDS);
}
std::vector<std::string> MatchParameterMap::notEndsBot() const {
    return texts(RULE_NOT_ENDS_BOT);
}

std::optional<std::vector<std::string>> MatchParameterMap::strictEnds() const {
    return optionalTexts(RULE_STRINCT_ENDS);
}

std::optional<std::vector<std::string>> MatchParameterMap::strictEndsBot() const {
    return optionalTexts(RULE_STRINCT_ENDS_BOT);
}

std::vector<std::string> MatchParameterMap::strictStart() const {
    return texts(STRICT_START_L);
}

std::vector<std::string> MatchParameterMap::strictStartBot() const {
    return texts(STRICT_START_L_BOT);
}

std::optional<std::vector<std::string>> MatchParameterMap::flavourTexts() const {
    return optionalTexts(FLAVOUR_TEXTS);
}

int MatchParameterMap::ruleTime() const {
    return intOr(RULE_TIME, kDefaultRuleTime);
}
int MatchParameterMap::minLength() const {
    return intOr(RULE_MIN_L, kNoLimit);
}
int MatchParameterMap::maxLength() const {
    return intOr(RULE_MAX_L, kNoLimit);
}
int MatchParameterMap::botMinLength() const {
    return intOr(RULE_MIN_B_L, kNoLimit);
}

// A stored maximum wins, even a stored kNoLimit. Otherwise a minimum of 4 gives 4 + 6 = 10. The
// check for kNoLimit keeps the marker out of the sum, since -1 + 6 would turn "no limit" into a
// maximum of 5.
int MatchParameterMap::botMaxLength() const {
    if (has(RULE_MAX_B_L)) return intOr(RULE_MAX_B_L, kNoLimit);
    const int minimum = botMinLength();
    return minimum == kNoLimit ? kNoLimit : minimum + kBotLengthSpan;
}

int MatchParameterMap::maxTurns() const {
    return intOr(RULE_MAX_TURNS, kNoLimit);
}
int MatchParameterMap::minTurns() const {
    return intOr(RULE_MIN_TURNS, kNoLimit);
}

std::string MatchParameterMap::roomId() const {
    return text(GAME_ROOM_ID);
}
std::string MatchParameterMap::opponentClientId() const {
    return text(GAME_OPPONENT_CLIENT_ID);
}
bool MatchParameterMap::isRematch() const {
    return has(GAME_REMATCH);
}
