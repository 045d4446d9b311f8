// Shared checks of the authored rule data: loading a JSON asset, texts a player reads, and the
// rule object that stages, special challenges and multiplayer rules carry. Every check appends
// readable messages ("where: what") to an error list instead of stopping at the first fault, so
// one run shows everything wrong with a file. Test code only; single-threaded.
#pragma once

#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <initializer_list>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Utf8.h"

namespace ruledata {

using Errors = std::vector<std::string>;

// Skeleton folders of the computer characters, by character number - 1; the story list picks
// row i's character from entry i, so story ids follow this table.
inline constexpr std::array<std::string_view, 10> kCharactersSpine = {
    "duzo",       "rozizedoru", "zodeva", "tabbymittens", "val",
    "jabberwock", "monkey",     "cowboy", "girl",         "girl"};

inline constexpr int kStagesPerStory = 8;
inline constexpr int kKeyboardDefaultTime = 20;
inline constexpr int kBotLongestWord = 10;
// Without an explicit maximum the computer's longest word is its minimum plus this.
inline constexpr int kBotMaxAboveMin = 6;
// Points a player can count on per word when no maximum length caps it.
inline constexpr int kTypicalWordPoints = 8;
inline constexpr int kNewWordBonus = 2;
inline constexpr int kShortestWord = 2;

inline std::string assetPath(std::string_view relative) {
    return std::string(WG_ASSET_SOURCE_DIR) + "/" + std::string(relative);
}

inline std::string fixturePath(std::string_view relative) {
    return std::string(WG_TEST_FIXTURE_DIR) + "/" + std::string(relative);
}

// Parses a whole file; a missing or malformed file leaves doc null and says why.
inline bool loadJson(const std::string& path, rapidjson::Document& doc, Errors& errors) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        errors.push_back(path + ": cannot be read");
        doc.SetNull();
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    const std::string content = text.str();
    doc.Parse(content.c_str(), content.size());
    if (doc.HasParseError()) {
        errors.push_back(path + ": not JSON (" + rapidjson::GetParseError_En(doc.GetParseError()) +
                         " at " + std::to_string(doc.GetErrorOffset()) + ")");
        doc.SetNull();
        return false;
    }
    return true;
}

inline bool isLowerWord(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

inline bool isLetter(std::string_view text) {
    return text.size() == 1 && isLowerWord(text);
}

// Letters as a label counts them, not bytes: the limits are about what fits on screen.
inline size_t displayLength(std::string_view text) {
    return engine::utf8::length(std::string(text));
}

// A text shown to the player: present, not blank, no stray blanks at the ends, short enough for
// the place that shows it.
inline void checkText(const rapidjson::Value& object, const char* member, size_t maxLength,
                      const std::string& where, Errors& errors) {
    const auto it = object.FindMember(member);
    if (it == object.MemberEnd() || !it->value.IsString()) {
        errors.push_back(where + ": \"" + member + "\" must be a text");
        return;
    }
    const std::string_view text(it->value.GetString(), it->value.GetStringLength());
    if (text.empty() || text.front() == ' ' || text.back() == ' ') {
        errors.push_back(where + ": \"" + member + "\" is empty or has stray blanks");
    } else if (displayLength(text) > maxLength) {
        errors.push_back(where + ": \"" + member + "\" is longer than " +
                         std::to_string(maxLength) + " characters");
    }
}

// A picture named inside a fixed folder: a plain file name, never a path.
inline void checkPictureName(const rapidjson::Value& object, const char* member,
                             const std::string& where, Errors& errors) {
    const auto it = object.FindMember(member);
    if (it == object.MemberEnd() || !it->value.IsString()) {
        errors.push_back(where + ": \"" + member + "\" must be a text");
        return;
    }
    const std::string name = it->value.GetString();
    const bool plain = name.size() > 4 && name.ends_with(".png") &&
                       name.find_first_of("/\\") == std::string::npos && name.front() != '.';
    if (!plain) errors.push_back(where + ": \"" + member + "\" must be a plain .png file name");
}

inline std::vector<std::string> textList(const rapidjson::Value& object, const char* member) {
    std::vector<std::string> texts;
    const auto it = object.FindMember(member);
    if (it == object.MemberEnd() || !it->value.IsArray()) return texts;
    for (const auto& entry : it->value.GetArray()) {
        if (entry.IsString()) texts.emplace_back(entry.GetString());
    }
    return texts;
}

inline int intMember(const rapidjson::Value& object, const char* member, int absent) {
    const auto it = object.FindMember(member);
    return it != object.MemberEnd() && it->value.IsInt() ? it->value.GetInt() : absent;
}

inline bool contains(const std::vector<std::string>& list, std::string_view text) {
    return std::find(list.begin(), list.end(), text) != list.end();
}

struct IntRule {
    const char* member;
    int lowest;
    int highest;
};

// Members read as integers, with the range a playable match needs.
inline constexpr std::array<IntRule, 10> kIntRules = {{
    {"scoreToWin", 1, 500},
    {"scoreToWinBot", 1, 500},
    {"minL", kShortestWord, 15},
    {"maxL", kShortestWord, 15},
    {"minBotL", kShortestWord, kBotLongestWord},
    {"maxBotL", kShortestWord, kBotLongestWord},
    {"turns", 1, 50},
    {"minTurns", 1, 50},
    {"time", 5, 120},
    {"excludeRandLS", 1, 5},
}};

inline constexpr std::array<const char*, 6> kLetterLists = {
    "strictStartL", "strictStartLBot", "excludeLS", "excludeLSBot", "notEndLS", "notEndLSBot"};
inline constexpr std::array<const char*, 2> kEndingLists = {"strictEnd", "strictEndBot"};
inline constexpr std::array<const char*, 4> kOtherRuleMembers = {"startingL", "ruleText",
                                                                 "flavourText", "randStartL"};

inline bool isRuleMember(std::string_view name) {
    const auto is = [&](const char* member) { return name == member; };
    return std::any_of(kIntRules.begin(), kIntRules.end(),
                       [&](const IntRule& rule) { return name == rule.member; }) ||
           std::any_of(kLetterLists.begin(), kLetterLists.end(), is) ||
           std::any_of(kEndingLists.begin(), kEndingLists.end(), is) ||
           std::any_of(kOtherRuleMembers.begin(), kOtherRuleMembers.end(), is);
}

// An opening line is shown up to its first colon; what follows must be the pause in seconds.
inline void checkFlavourLine(std::string_view line, const std::string& where, Errors& errors) {
    const size_t colon = line.find(':');
    const std::string_view text = line.substr(0, colon);
    if (text.empty() || text.front() == ' ' || text.back() == ' ' || displayLength(text) > 40) {
        errors.push_back(where + ": flavour line \"" + std::string(line) +
                         "\" needs a text of 1 to 40 characters before any colon");
    }
    if (colon == std::string_view::npos) return;
    const std::string pause(line.substr(colon + 1));
    size_t used = 0;
    double seconds = 0;
    const bool digits =
        !pause.empty() && pause.find_first_not_of("0123456789.") == std::string::npos;
    if (digits) seconds = std::stod(pause, &used);
    if (!digits || used != pause.size() || seconds <= 0 || seconds > 6) {
        errors.push_back(where + ": flavour line \"" + std::string(line) +
                         "\" must end in a pause of up to 6 seconds after its colon");
    }
}

inline void checkLetterList(const rapidjson::Value& list, const std::string& name,
                            const std::string& where, Errors& errors, bool endings) {
    if (!list.IsArray() || list.Empty()) {
        errors.push_back(where + ": \"" + name + "\" must be a non-empty array of texts");
        return;
    }
    std::set<std::string> seen;
    for (const auto& entry : list.GetArray()) {
        const std::string text = entry.IsString() ? entry.GetString() : "";
        const bool fine = endings ? isLowerWord(text) : isLetter(text);
        if (!fine) {
            errors.push_back(where + ": \"" + name + "\" holds an entry that is not " +
                             (endings ? "a lower-case ending a-z" : "one lower-case letter a-z"));
        } else if (!seen.insert(text).second) {
            errors.push_back(where + ": \"" + name + "\" repeats \"" + text + "\"");
        }
    }
}

// The rule members on one side (player or computer) must leave that side something to play.
inline void checkSideConsistency(const rapidjson::Value& rule, const char* suffix,
                                 const std::string& where, Errors& errors) {
    const auto name = [&](const char* base) { return std::string(base) + suffix; };
    const auto excluded = textList(rule, name("excludeLS").c_str());
    const auto notEnds = textList(rule, name("notEndLS").c_str());
    for (const auto& start : textList(rule, name("strictStartL").c_str())) {
        if (contains(excluded, start)) {
            errors.push_back(where + ": start letter \"" + start + "\" of \"" +
                             name("strictStartL") + "\" is excluded on the same side");
        }
    }
    for (const auto& ending : textList(rule, name("strictEnd").c_str())) {
        const bool banned = std::any_of(excluded.begin(), excluded.end(), [&](const auto& text) {
            return ending.find(text) != std::string::npos;
        });
        if (banned || contains(notEnds, ending.substr(ending.size() - 1))) {
            errors.push_back(where + ": ending \"" + ending + "\" of \"" + name("strictEnd") +
                             "\" breaks the same side's other rules");
        }
    }
}

inline void checkLengthsAndTargets(const rapidjson::Value& rule, const std::string& where,
                                   Errors& errors) {
    const int minL = intMember(rule, "minL", -1);
    const int maxL = intMember(rule, "maxL", -1);
    if (minL != -1 && maxL != -1 && minL > maxL) {
        errors.push_back(where + ": \"minL\" is above \"maxL\"");
    }
    const int minBotL = intMember(rule, "minBotL", -1);
    const int maxBotL = intMember(rule, "maxBotL", -1);
    if (minBotL != -1 && maxBotL != -1 && minBotL > maxBotL) {
        errors.push_back(where + ": \"minBotL\" is above \"maxBotL\"");
    }
    const int turns = intMember(rule, "turns", -1);
    const int minTurns = intMember(rule, "minTurns", -1);
    if (turns != -1 && minTurns != -1 && minTurns > turns) {
        errors.push_back(where + ": \"minTurns\" is above \"turns\"");
    }
    const int target = intMember(rule, "scoreToWin", 50);
    const int wordPoints = maxL != -1 ? maxL : kTypicalWordPoints;
    if (turns != -1 && target > turns * wordPoints) {
        errors.push_back(where + ": \"scoreToWin\" cannot be reached in \"turns\" turns");
    }
    // Every word scores at least its length, plus the bonus when it is new; a player who must
    // play minTurns words must not be pushed past the target before the last of them.
    const int leastPoints = std::max(minL, kShortestWord) + kNewWordBonus;
    if (minTurns != -1 && target <= (minTurns - 1) * leastPoints) {
        errors.push_back(where + ": \"scoreToWin\" is reached before \"minTurns\" words");
    }
}

// A rule object: every member of the right JSON type and range, and the members together
// describing a match each side can play. allowedExtras are the non-rule members of the object
// (titles, icons...); any other unknown member is reported, since it is most likely a misspelt
// rule that the game would silently ignore.
inline void checkRuleObject(const rapidjson::Value& rule, const std::string& where, Errors& errors,
                            std::initializer_list<std::string_view> allowedExtras) {
    if (!rule.IsObject()) {
        errors.push_back(where + ": must be an object");
        return;
    }
    for (const auto& member : rule.GetObject()) {
        const std::string_view name(member.name.GetString(), member.name.GetStringLength());
        if (!isRuleMember(name) &&
            std::find(allowedExtras.begin(), allowedExtras.end(), name) == allowedExtras.end()) {
            errors.push_back(where + ": unknown member \"" + std::string(name) + "\"");
        }
    }
    for (const IntRule& intRule : kIntRules) {
        const auto it = rule.FindMember(intRule.member);
        if (it == rule.MemberEnd()) continue;
        if (!it->value.IsInt() || it->value.GetInt() < intRule.lowest ||
            it->value.GetInt() > intRule.highest) {
            errors.push_back(where + ": \"" + intRule.member + "\" must be an integer from " +
                             std::to_string(intRule.lowest) + " to " +
                             std::to_string(intRule.highest));
        }
    }
    for (const char* member : kLetterLists) {
        if (rule.HasMember(member)) checkLetterList(rule[member], member, where, errors, false);
    }
    for (const char* member : kEndingLists) {
        if (rule.HasMember(member)) checkLetterList(rule[member], member, where, errors, true);
    }
    if (rule.HasMember("startingL") &&
        !(rule["startingL"].IsString() && isLetter(rule["startingL"].GetString()))) {
        errors.push_back(where + ": \"startingL\" must be one lower-case letter a-z");
    }
    if (rule.HasMember("ruleText")) checkText(rule, "ruleText", 60, where, errors);
    // Any value turns random starts on, so false would silently mean true.
    if (rule.HasMember("randStartL") && !rule["randStartL"].IsTrue()) {
        errors.push_back(where +
                         ": \"randStartL\" turns random starts on whatever its value; "
                         "write true or leave it out");
    }
    if (rule.HasMember("excludeRandLS") && rule.HasMember("excludeLS")) {
        errors.push_back(where + ": \"excludeLS\" is ignored while \"excludeRandLS\" is set");
    }
    if (rule.HasMember("flavourText")) {
        const auto& lines = rule["flavourText"];
        if (!lines.IsArray() || lines.Empty()) {
            errors.push_back(where + ": \"flavourText\" must be a non-empty array of texts");
        } else {
            for (const auto& line : lines.GetArray()) {
                if (!line.IsString()) {
                    errors.push_back(where + ": \"flavourText\" holds an entry that is no text");
                } else {
                    checkFlavourLine(line.GetString(), where, errors);
                }
            }
        }
    }
    checkSideConsistency(rule, "", where, errors);
    checkSideConsistency(rule, "Bot", where, errors);
    checkLengthsAndTargets(rule, where, errors);
}

// Runs a check on a fixture file and returns its messages.
template <typename Check>
Errors checkFile(const std::string& path, Check check) {
    Errors errors;
    rapidjson::Document doc;
    if (loadJson(path, doc, errors)) check(doc, errors);
    return errors;
}

// A deliberately broken fixture and a part of the message its check must report.
struct BrokenFixture {
    const char* fixture;
    const char* message;
};

// Test names from fixture file names, so a failing case names its fixture.
template <typename Param>
std::string fixtureName(const testing::TestParamInfo<Param>& info) {
    const std::string name = info.param.fixture;
    return name.substr(0, name.find('.'));
}

inline std::string joined(const Errors& errors) {
    std::string text;
    for (const auto& error : errors) text += error + "\n";
    return text;
}

}  // namespace ruledata
