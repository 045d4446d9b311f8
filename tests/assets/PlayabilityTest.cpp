/*
 * Measures whether a rule leaves both sides enough words to play, and reports each start letter
 * that falls short. A rule object becomes one Side for the player and one for the computer; the
 * two Sides together decide which start letters each can face, and the list for each start is then
 * filtered word by word. Messages gather in an Errors list passed down through the checks, so one
 * run covers many rules. Small fixture rules prove the check itself, and the last test applies it
 * to the shipped stories, challenges and multiplayer rules.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>

#include "tests/assets/RuleData.h"

namespace {

using ruledata::Errors;
using testing::Contains;
using testing::HasSubstr;

constexpr std::string_view kAlphabet = "abcdefghijklmnopqrstuvwxyz";
// Without a minimum of its own the computer draws one from 2 to 5 for every word; plan for 5.
constexpr int kBotWorstMinimum = 5;
// Stands for "no maxL": obeys compares word lengths with it directly, so it must stay above the
// longest listed word.
constexpr int kNoLimit = 1000;

// How many valid words each side needs for a start letter. A letter whose plain list is itself
// short (x has a couple of dozen words) only has to keep a quarter of them under a rule.
struct Needs {
    size_t player;
    size_t bot;
    // A divisor of the list size, not a percentage. With 4, a 24-word list asks for 6 words, and
    // the player's full 50 applies from 200 words up.
    size_t thinListShare;
};
constexpr Needs kShippedNeeds = {50, 20, 4};

using WordList = std::vector<std::string>;

// The generated word lists, one JSON array per file, read once each.
class WordLists {
public:
    explicit WordLists(std::string folder) : folder_(std::move(folder)) {}

    const WordList& get(const std::string& name) {
        // The empty list goes in before the file is read, so a file that fails to load is
        // remembered as empty and not tried again. Its error is dropped, which leaves it to
        // callers to notice an empty list. Map entries stay put as others are added, so references
        // returned earlier remain valid.
        auto [it, added] = lists_.try_emplace(name);
        if (added) {
            Errors ignored;
            rapidjson::Document doc;
            if (ruledata::loadJson(folder_ + "/" + name + ".json", doc, ignored) && doc.IsArray()) {
                for (const auto& word : doc.GetArray()) {
                    if (word.IsString()) it->second.emplace_back(word.GetString());
                }
            }
        }
        return it->second;
    }

    const WordList& player(char letter) { return get(std::string(1, letter)); }
    // On hard the computer draws on the player's list for the letter instead of its own.
    const WordList& bot(char letter, bool hard) {
        return hard ? player(letter) : get("bot_" + std::string(1, letter));
    }

private:
    std::string folder_;
    std::map<std::string, WordList> lists_;
};

// What one side's words must obey.
struct Side {
    int minLength = ruledata::kShortestWord;
    int maxLength = kNoLimit;
    WordList excluded;
    WordList notEnds;
    WordList endings;
    // Decides only where the side starts; obeys never looks at it.
    WordList startEntries;
    int randomExcluded = 0;
};

Side playerSide(const rapidjson::Value& rule) {
    Side side;
    // An absent minL arrives as -1, and the max turns it into the shortest word length.
    side.minLength = std::max(side.minLength, ruledata::intMember(rule, "minL", -1));
    const int maxL = ruledata::intMember(rule, "maxL", -1);
    if (maxL != -1) side.maxLength = maxL;
    side.randomExcluded = std::max(0, ruledata::intMember(rule, "excludeRandLS", 0));
    // A random count replaces the fixed list, so excludeLS is read only when that count is 0.
    if (side.randomExcluded == 0) side.excluded = ruledata::textList(rule, "excludeLS");
    side.notEnds = ruledata::textList(rule, "notEndLS");
    side.endings = ruledata::textList(rule, "strictEnd");
    side.startEntries = ruledata::textList(rule, "strictStartL");
    return side;
}

Side botSide(const rapidjson::Value& rule) {
    Side side;
    const int minBotL = ruledata::intMember(rule, "minBotL", -1);
    const int maxBotL = ruledata::intMember(rule, "maxBotL", -1);
    // The fallbacks work in a chain. minBotL 3 alone gives 3 to 9, maxBotL 7 alone gives 5 to 7,
    // and neither gives 5 to 10.
    side.minLength = minBotL != -1 ? minBotL : kBotWorstMinimum;
    side.maxLength = maxBotL != -1   ? maxBotL
                     : minBotL != -1 ? minBotL + ruledata::kBotMaxAboveMin
                                     : ruledata::kBotLongestWord;
    side.excluded = ruledata::textList(rule, "excludeLSBot");
    side.notEnds = ruledata::textList(rule, "notEndLSBot");
    side.endings = ruledata::textList(rule, "strictEndBot");
    side.startEntries = ruledata::textList(rule, "strictStartLBot");
    return side;
}

using Letters = std::set<char>;

Letters lettersOf(const WordList& texts) {
    Letters letters;
    for (const auto& text : texts) {
        // Entries that are not exactly one lower-case letter are skipped.
        if (ruledata::isLetter(text)) letters.insert(text[0]);
    }
    return letters;
}

// A start chosen afresh: one of the side's entries, else any letter it may use.
Letters newStartLetters(const Side& side) {
    // Entries win outright: the excluded list is not consulted for them.
    if (!side.startEntries.empty()) return lettersOf(side.startEntries);
    Letters letters;
    for (const char letter : kAlphabet) {
        if (!ruledata::contains(side.excluded, std::string(1, letter))) letters.insert(letter);
    }
    return letters;
}

// The last letters the side's words can end on, which the other side must start from.
Letters endLetters(const Side& side) {
    Letters letters;
    for (const char letter : kAlphabet) {
        const std::string text(1, letter);
        // A word ending on an excluded letter would contain it, so such a letter is ruled out just
        // like a banned ending.
        if (ruledata::contains(side.notEnds, text) || ruledata::contains(side.excluded, text)) {
            continue;
        }
        // Only the last letter of a required ending matters here: "ing" allows g. The result comes
        // from the rules alone, so a letter counts even when no listed word ends on it.
        const bool endingAllows =
            side.endings.empty() ||
            std::any_of(side.endings.begin(), side.endings.end(),
                        [&](const auto& ending) { return ending.back() == letter; });
        if (endingAllows) letters.insert(letter);
    }
    return letters;
}

// Letters a side can be asked to start from: its entries after every word, a fresh start after
// every word when starts are random or the other side has required endings, else the chain.
Letters startsAfter(const Side& self, const Side& other, bool randomStarts) {
    // Entries are tested first because they hold even when random starts are on.
    if (!self.startEntries.empty()) return lettersOf(self.startEntries);
    if (randomStarts || !other.endings.empty()) return newStartLetters(self);
    return endLetters(other);
}

bool containsAny(const std::string& word, const WordList& texts) {
    // An entry counts wherever it occurs in the word, and an empty list matches nothing.
    return std::any_of(texts.begin(), texts.end(),
                       [&](const auto& text) { return word.find(text) != std::string::npos; });
}

bool obeys(const std::string& word, const Side& side, const WordList& hidden,
           const std::set<std::string>& forbidden) {
    const int length = static_cast<int>(word.size());
    // This test has to come first: with a minimum of at least 1 it turns away an empty word before
    // size() - 1 below could wrap around.
    if (length < side.minLength || length > side.maxLength) return false;
    if (containsAny(word, side.excluded) || containsAny(word, hidden)) return false;
    if (ruledata::contains(side.notEnds, word.substr(word.size() - 1))) return false;
    // One matching ending is enough, and it must match in full, unlike in endLetters.
    const bool ends = side.endings.empty() ||
                      std::any_of(side.endings.begin(), side.endings.end(),
                                  [&](const auto& ending) { return word.ends_with(ending); });
    // Forbidden words match as whole words only, so a longer word containing one still counts.
    return ends && !forbidden.contains(word);
}

size_t countValid(const WordList& list, const Side& side, const WordList& hidden,
                  const std::set<std::string>& forbidden) {
    return static_cast<size_t>(std::count_if(list.begin(), list.end(), [&](const auto& word) {
        return obeys(word, side, hidden, forbidden);
    }));
}

// Random hidden letters are drawn per turn; plan for the unluckiest draw, the letters that take
// away the most words, among those the draw may pick.
WordList unluckiestHidden(const WordList& list, const Side& side, char start,
                          const std::set<std::string>& forbidden) {
    WordList hidden;
    // Each round keeps the earlier picks and adds the letter that leaves the fewest words. From
    // abc, abd and ace with start a, hiding b or c leaves one word and d or e leaves two; b is
    // tried first and wins the tie, then c leaves none.
    for (int n = 0; n < side.randomExcluded; ++n) {
        std::string worst;
        size_t fewest = std::numeric_limits<size_t>::max();
        for (const char letter : kAlphabet) {
            const std::string text(1, letter);
            // The start letter, the side's start entries and its one-letter endings stay out of
            // the draw. A longer ending such as "ing" protects none of its letters here.
            if (letter == start || ruledata::contains(hidden, text) ||
                ruledata::contains(side.startEntries, text) ||
                ruledata::contains(side.endings, text)) {
                continue;
            }
            WordList trial = hidden;
            trial.push_back(text);
            const size_t count = countValid(list, side, trial, forbidden);
            if (count < fewest) {
                fewest = count;
                worst = text;
            }
        }
        // At least one letter must have been eligible this round, since an empty text is found in
        // every word and would hide them all.
        hidden.push_back(worst);
    }
    return hidden;
}

class PlayabilityCheck {
public:
    // The lists are kept by reference and must outlive this object.
    PlayabilityCheck(WordLists& lists, std::set<std::string> forbidden, Needs needs)
        : lists_(lists), forbidden_(std::move(forbidden)), needs_(needs) {}

    // A single-player match: the computer moves first, from the fixed start letter or from a
    // start drawn as for the player.
    void checkSinglePlayer(const rapidjson::Value& rule, bool hard, const std::string& where,
                           Errors& errors) {
        const Side player = playerSide(rule);
        const Side bot = botSide(rule);
        // Presence alone counts, whatever the value.
        const bool randomStarts = rule.HasMember("randStartL");
        Letters botStarts = startsAfter(bot, player, randomStarts);
        if (rule.HasMember("startingL") && rule["startingL"].IsString()) {
            // The opening letter is added to the starts the computer meets later in the match, as
            // both need enough words.
            botStarts.insert(rule["startingL"].GetString()[0]);
        } else {
            botStarts.merge(newStartLetters(player));
        }
        // The hard flag makes no difference for the player, whose list is the same either way.
        checkSide(player, startsAfter(player, bot, randomStarts), false, hard, where, errors);
        checkSide(bot, botStarts, true, hard, where, errors);
    }

    // An online match: besides meeting the disguised computer opponent, the player may move
    // first, from a fresh start.
    void checkOnline(const rapidjson::Value& rule, const std::string& where, Errors& errors) {
        checkSinglePlayer(rule, false, where, errors);
        const Side player = playerSide(rule);
        // These starts do not depend on the computer's side, so they can include letters the chain
        // never reaches.
        checkSide(player, newStartLetters(player), false, false, where, errors);
    }

private:
    void checkSide(const Side& side, const Letters& starts, bool isBot, bool hard,
                   const std::string& where, Errors& errors) {
        for (const char start : starts) {
            const WordList& list = isBot ? lists_.bot(start, hard) : lists_.player(start);
            // Worked out anew for each start, because both the list and the protected start letter
            // change.
            const WordList hidden = unluckiestHidden(list, side, start, forbidden_);
            const size_t found = countValid(list, side, hidden, forbidden_);
            // The division rounds down, so a list shorter than thinListShare needs 0 words and an
            // empty one passes. Callers must make sure the lists exist.
            const size_t need =
                std::min(isBot ? needs_.bot : needs_.player, list.size() / needs_.thinListShare);
            if (found < need) {
                errors.push_back(where + ": " + (isBot ? "the computer" : "the player") +
                                 " has too few words for the start '" + std::string(1, start) +
                                 "' (" + std::to_string(found) + ", needs " + std::to_string(need) +
                                 ")");
            }
        }
    }

    WordLists& lists_;
    std::set<std::string> forbidden_;
    Needs needs_;
};

std::set<std::string> forbiddenWords() {
    WordLists source(WG_ASSET_SOURCE_DIR);
    const WordList& words = source.get("words/badwords");
    // The words are copied out because the source lists end with this function.
    return {words.begin(), words.end()};
}

Errors checkFixtureRule(const std::string& name, bool online) {
    WordLists lists(ruledata::fixturePath("words"));
    // For these tiny lists the player needs 2 words and the computer 1, each capped at half the
    // list: 3 listed words ask the player for only 1. "bad" is the one forbidden word.
    PlayabilityCheck check(lists, {"bad"}, {2, 1, 2});
    return ruledata::checkFile(ruledata::fixturePath("playability/" + name),
                               [&](const rapidjson::Value& rule, Errors& errors) {
                                   if (online) {
                                       check.checkOnline(rule, name, errors);
                                   } else {
                                       check.checkSinglePlayer(rule, false, name, errors);
                                   }
                               });
}

TEST(Playability, RuleThatLeavesBothSidesWordsPasses) {
    // The online check includes the single-player one, so this fixture goes through both.
    const Errors errors = checkFixtureRule("playable.json", true);
    EXPECT_TRUE(errors.empty()) << ruledata::joined(errors);
}

struct Unplayable {
    const char* fixture;
    bool online;
    // Part of the expected message. Ending it in "(0" or "(1" also pins the number of words found,
    // while the needed number stays open.
    const char* message;
};

class UnplayableRule : public testing::TestWithParam<Unplayable> {};

TEST_P(UnplayableRule, IsReported) {
    // One matching message is enough; the fixture may cause others too.
    EXPECT_THAT(checkFixtureRule(GetParam().fixture, GetParam().online),
                Contains(HasSubstr(GetParam().message)));
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, UnplayableRule,
    testing::Values(
        // The computer may end on a letter the player may not use at all.
        Unplayable{"excluded_start.json", false,
                   "the player has too few words for the start 'a' (0"},
        Unplayable{"bot_too_long.json", false,
                   "the computer has too few words for the start 'b' (0"},
        Unplayable{"impossible_ending.json", false,
                   "the player has too few words for the start 'b' (0"},
        // The forbidden word does not count as one of the player's words.
        Unplayable{"forbidden_only.json", false,
                   "the player has too few words for the start 'b' (1"},
        // The unluckiest draw hides b and d.
        Unplayable{"hidden_letters.json", false,
                   "the player has too few words for the start 'a' (1"},
        // Only online can a match open on b, which the computer never hands over.
        Unplayable{"online_fresh_start.json", true,
                   "the player has too few words for the start 'b' (0"}),
    ruledata::fixtureName<Unplayable>);

std::string generatedWords() {
    return std::string(WG_ASSET_BUILD_DIR) + "/words";
}

TEST(Playability, EveryShippedRuleLeavesEnoughWords) {
    WordLists lists(generatedWords());
    // Has to run before the check: a missing list loads as empty and would then ask for no words
    // at all.
    for (const char letter : kAlphabet) {
        ASSERT_FALSE(lists.player(letter).empty() || lists.bot(letter, false).empty())
            << "the word lists for '" << letter << "' are missing from " << generatedWords();
    }
    PlayabilityCheck check(lists, forbiddenWords(), kShippedNeeds);
    Errors errors;
    rapidjson::Document stories;
    // Fatal on failure, because the number of stories sets which stage files are looked for.
    ASSERT_TRUE(ruledata::loadJson(ruledata::assetPath("game/stories.json"), stories, errors));
    for (rapidjson::SizeType story = 1; story <= stories.Size(); ++story) {
        for (const bool hard : {false, true}) {
            // Story 3 on hard is game/story_hard3.json.
            const std::string name =
                "game/story" + std::string(hard ? "_hard" : "") + std::to_string(story) + ".json";
            rapidjson::Document stages;
            // A stage file that fails to load leaves its message in errors, so the test still
            // fails at the end while the other stories are checked.
            if (!ruledata::loadJson(ruledata::assetPath(name), stages, errors)) continue;
            for (rapidjson::SizeType i = 0; i < stages.Size(); ++i) {
                check.checkSinglePlayer(stages[i], hard, name + " stage " + std::to_string(i + 1),
                                        errors);
            }
        }
    }
    rapidjson::Document challenges;
    if (ruledata::loadJson(ruledata::assetPath("dailychallenges/data.json"), challenges, errors)) {
        for (rapidjson::SizeType i = 0; i < challenges.Size(); ++i) {
            // Only challenges that carry a rule object here are measured.
            if (challenges[i].HasMember("action_param3")) {
                check.checkSinglePlayer(challenges[i]["action_param3"], false,
                                        "challenge " + std::to_string(i), errors);
            }
        }
    }
    rapidjson::Document rules;
    if (ruledata::loadJson(ruledata::assetPath("game/multiplayer.json"), rules, errors)) {
        for (rapidjson::SizeType i = 0; i < rules.Size(); ++i) {
            check.checkOnline(rules[i], "multiplayer rule " + std::to_string(i), errors);
        }
    }
    // The only verdict on the rules, kept until all three sources have added their messages.
    EXPECT_TRUE(errors.empty()) << ruledata::joined(errors);
}

}  // namespace
