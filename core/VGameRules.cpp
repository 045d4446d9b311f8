/*
 * Turns a JSON rule object into entries of the match parameter map, takes those entries out again,
 * reduces the player's history to one standing, and writes a value map as JSON text. One table
 * drives both copying and clearing, so a row added there is covered by both. Copying finds a
 * member, checks its type against the row and only then converts it. The JSON writer is recursive:
 * maps and lists share one routine for brackets and commas, and that routine calls back for the
 * values inside.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/GameKeys.h"
#include "core/JsonText.h"
#include "core/MatchKeys.h"
#include "core/VGame.h"
#include "engine/base/Log.h"
#include "rapidjson/document.h"

namespace {

// A new kind needs a case in both hasKind and converted; without one, hasKind returns false and
// the member is left out of the map.
enum class RuleKind {
    Integer,
    Text,
    TextList,
    // Written as 1 whatever the member holds: the member's presence is the rule.
    Present,
};

struct RuleRow {
    const char* member;
    const char* key;
    RuleKind kind;
};

// The rule members of stage definitions, special challenges and online rules, and the match
// parameter map keys they become.
constexpr RuleRow kRuleRows[] = {
    {"scoreToWin", matchkeys::RULE_SCORE_TO_WIN, RuleKind::Integer},
    {"scoreToWinBot", matchkeys::RULE_SCORE_TO_WIN_BOT, RuleKind::Integer},
    {"minL", matchkeys::RULE_MIN_L, RuleKind::Integer},
    {"maxL", matchkeys::RULE_MAX_L, RuleKind::Integer},
    {"minBotL", matchkeys::RULE_MIN_B_L, RuleKind::Integer},
    {"maxBotL", matchkeys::RULE_MAX_B_L, RuleKind::Integer},
    {"turns", matchkeys::RULE_MAX_TURNS, RuleKind::Integer},
    {"minTurns", matchkeys::RULE_MIN_TURNS, RuleKind::Integer},
    {"time", matchkeys::RULE_TIME, RuleKind::Integer},
    {"startingL", matchkeys::GAME_STARTING_LETTER, RuleKind::Text},
    {"ruleText", matchkeys::RULE_TEXT, RuleKind::Text},
    {"strictStartL", matchkeys::STRICT_START_L, RuleKind::TextList},
    {"strictStartLBot", matchkeys::STRICT_START_L_BOT, RuleKind::TextList},
    {"excludeLS", matchkeys::RULE_EXCLUDE_LETTERS, RuleKind::TextList},
    {"excludeLSBot", matchkeys::RULE_EXCLUDE_LETTERS_BOT, RuleKind::TextList},
    {"notEndLS", matchkeys::RULE_NOT_ENDS, RuleKind::TextList},
    {"notEndLSBot", matchkeys::RULE_NOT_ENDS_BOT, RuleKind::TextList},
    {"strictEnd", matchkeys::RULE_STRINCT_ENDS, RuleKind::TextList},
    {"strictEndBot", matchkeys::RULE_STRINCT_ENDS_BOT, RuleKind::TextList},
    {"flavourText", matchkeys::FLAVOUR_TEXTS, RuleKind::TextList},
    {"excludeRandLS", matchkeys::RULE_EXCLUDE_RAND_LETTERS, RuleKind::Integer},
    {"randStartL", matchkeys::RULE_RAND_START_L, RuleKind::Present},
};

// The length is passed along so that a text with a zero character inside is kept whole. The value
// must already be known to be a string.
std::string text(const rapidjson::Value& value) {
    return {value.GetString(), value.GetStringLength()};
}

// One element that is not a string rejects the whole list: ["a", 3] is left out, not shortened to
// ["a"]. An empty array passes and becomes an empty list.
bool isTextList(const rapidjson::Value& value) {
    if (!value.IsArray()) return false;
    for (const auto& element : value.GetArray()) {
        if (!element.IsString()) return false;
    }
    return true;
}

bool hasKind(const rapidjson::Value& value, RuleKind kind) {
    switch (kind) {
        case RuleKind::Integer:
            // Passes only whole numbers that fit an int: 5 does, while 5.0 and 3000000000 do not.
            // GetInt in converted relies on this.
            return value.IsInt();
        case RuleKind::Text:
            return value.IsString();
        case RuleKind::TextList:
            return isTextList(value);
        case RuleKind::Present:
            return true;
    }
    return false;
}

// Call it only with a value and kind that hasKind has accepted: the RapidJSON getters used here
// expect the exact type and convert nothing themselves.
engine::Value converted(const rapidjson::Value& value, RuleKind kind) {
    switch (kind) {
        case RuleKind::Integer:
            return value.GetInt();
        case RuleKind::Text:
            return text(value);
        case RuleKind::TextList: {
            engine::ValueVector list;
            list.reserve(value.Size());
            for (const auto& element : value.GetArray()) list.emplace_back(text(element));
            return list;
        }
        case RuleKind::Present:
            return 1;
    }
    return {};
}

void appendJson(std::string& out, const engine::Value& value);

// The comma goes in front of each item but the first, so there is no trailing comma and an empty
// container gives just its two brackets. The callback appends the item's own text and nothing
// around it.
template <class Container, class Each>
void appendJsonContainer(std::string& out, const Container& items, char open, char close,
                         Each each) {
    out += open;
    bool first = true;
    for (const auto& item : items) {
        if (!first) out += ',';
        first = false;
        each(item);
    }
    out += close;
}

void appendJson(std::string& out, const engine::Value& value) {
    using Type = engine::Value::Type;
    switch (value.getType()) {
        case Type::BOOLEAN:
            out += value.asBool() ? "true" : "false";
            return;
        case Type::INTEGER:
        case Type::INT64:
            // Both widths go through the 64-bit getter, so a large INT64 is not cut down to an
            // int.
            out += std::to_string(value.asInt64());
            return;
        case Type::FLOAT:
        case Type::DOUBLE:
            // JSON has no text for infinity or not-a-number.
            out += std::isfinite(value.asDouble()) ? value.asString() : "null";
            return;
        case Type::STRING:
            out += JsonText::quoted(value.asString());
            return;
        case Type::VECTOR:
            appendJsonContainer(out, value.asValueVector(), '[', ']',
                                [&](const engine::Value& item) { appendJson(out, item); });
            return;
        case Type::MAP:
            out += VGame::valueMapToJSONString(value.asValueMap());
            return;
        case Type::NONE:
            break;
    }
    // An empty value still has to leave some text, since a member name with nothing after its
    // colon would make the whole object invalid.
    out += "null";
}

// Brain power's weights.
constexpr float kWinWeight = 3.0f;
constexpr float kLevelWeight = 3.0f;
constexpr float kUsedWordWeight = 4.0f;
// An integer, unlike the other weights: the hard stage sum stays in 64 bits and becomes a float
// only in the final formula.
constexpr std::int64_t kHardStageWeight = 5;
constexpr float kLossWeight = 1.5f;
constexpr float kBrainPowerScale = 0.4f;
constexpr int kHardModeStories = 9;

}  // namespace

void VGame::copyRulesFromJSONToValueMap(const rapidjson::Value& rule, engine::ValueMap& map) {
    if (!rule.IsObject()) return;
    for (const RuleRow& row : kRuleRows) {
        const auto member = rule.FindMember(row.member);
        // An absent member leaves the map's present entry alone, so a rule copied over an earlier
        // one merges with it unless clearRulesFromValueMap has run first.
        if (member == rule.MemberEnd()) continue;
        if (!hasKind(member->value, row.kind)) {
            engine::log("rules: member \"%s\" has the wrong type; left out", row.member);
            // A bad member costs only itself: the remaining rows are still copied, and the map
            // keeps whatever it held under this key.
            continue;
        }
        map[row.key] = converted(member->value, row.kind);
    }
}

void VGame::clearRulesFromValueMap(engine::ValueMap& map) {
    for (const RuleRow& row : kRuleRows) map.erase(row.key);
}

// Weighs wins, level, used words and hard stages, takes off losses, then scales. With 10 wins, 4
// losses, level 5, 20 used words and 3 hard stages won, the sum is 30 + 15 + 80 + 15 - 6 = 134,
// and 134 * 0.4 = 53.6 gives 53.
int VGame::calculateBrainPower() const {
    const auto stored = [this](const char* key) {
        return static_cast<float>(engine::valueForKey(userData_, key).asInt());
    };
    const float wins = stored(keys::USER_WINS);
    const float losses = stored(keys::USER_LOSSES);
    const auto level = static_cast<float>(getCurrentLevelIndex());
    const auto usedWords = static_cast<float>(getNewWordsCount(true));

    std::int64_t hardStagesWon = 0;
    for (int story = 1; story <= kHardModeStories; ++story) {
        // Widened first: a damaged store may hold int's lowest.
        hardStagesWon += static_cast<std::int64_t>(getHardModeStage(story)) - 1;
    }
    // The floor applies to the sum, not to each story: a stage below 1 can cancel stages won
    // elsewhere, but it cannot turn the bonus into a penalty.
    const std::int64_t hardBonus = std::max<std::int64_t>(kHardStageWeight * hardStagesWon, 0);

    const float brainPower =
        (kWinWeight * wins + kLevelWeight * level + kUsedWordWeight * usedWords +
         static_cast<float>(hardBonus) - kLossWeight * losses) *
        kBrainPowerScale;
    // Compared as a float first: a value beyond int's range must not reach the conversion.
    if (!(brainPower > 0.0f)) return 0;
    // The cast below therefore sees only values above 0 and below 9999, and it drops the fraction:
    // one win alone makes 1.2, which returns 1.
    if (brainPower >= static_cast<float>(kMaxBrainPower)) return kMaxBrainPower;
    return static_cast<int>(brainPower);
}

std::string VGame::valueMapToJSONString(const engine::ValueMap& map) {
    std::string out;
    appendJsonContainer(out, map, '{', '}', [&](const auto& entry) {
        out += JsonText::quoted(entry.first);
        out += ": ";
        appendJson(out, entry.second);
    });
    return out;
}
