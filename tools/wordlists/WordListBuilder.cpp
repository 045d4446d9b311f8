/*
 * Splits words by first letter in one pass over the levels, then settles each letter separately in
 * a second pass. The first pass fills the player lists and sets aside computer candidates by
 * level; the second draws on those candidates until a letter has enough. Both passes rely on
 * levels arriving in ascending order.
 */
#include "tools/wordlists/WordListBuilder.h"

#include <algorithm>

namespace wordtools {

namespace {

void sortUnique(std::vector<std::string>& words) {
    std::sort(words.begin(), words.end());
    words.erase(std::unique(words.begin(), words.end()), words.end());
}

// Needs a non-empty word starting with a to z, as the result indexes the per-letter arrays: 'c'
// gives 2.
std::size_t letterIndex(const std::string& word) {
    return static_cast<std::size_t>(word[0] - 'a');
}

}  // namespace

WordListBuilder::Lists WordListBuilder::build(const LevelWords& levels,
                                              const ForbiddenWords& forbidden,
                                              const std::set<std::string, std::less<>>& excluded,
                                              const Config& config) {
    Lists lists;
    // Per letter and level, so that a letter short of computer words can take in one more level.
    std::array<LevelWords, kLetterCount> botCandidates;
    for (const auto& [level, words] : levels) {
        // Also caps the computer's top-up, since candidates are gathered only inside this loop.
        if (level > config.playerLevel) break;
        for (const auto& word : words) {
            if (!ScowlLists::isPlayable(word) || excluded.contains(word)) continue;
            const std::size_t letter = letterIndex(word);
            lists.player[letter].push_back(word);
            if (word.size() >= config.botMinLength && word.size() <= config.botMaxLength &&
                !forbidden.occursIn(word)) {
                botCandidates[letter][level].push_back(word);
            }
        }
    }
    for (std::size_t letter = 0; letter < kLetterCount; ++letter) {
        sortUnique(lists.player[letter]);
        std::vector<std::string>& bot = lists.bot[letter];
        int& reached = lists.botLevel[letter];
        // A letter without candidates still reports botLevel.
        reached = config.botLevel;
        for (const auto& [level, words] : botCandidates[letter]) {
            if (level > config.botLevel) {
                // Duplicates must go before counting: with botMinWords 3, "cat", "cat", "cow"
                // counts as 2, so this level is added whole.
                sortUnique(bot);
                if (bot.size() >= config.botMinWords) break;
            }
            bot.insert(bot.end(), words.begin(), words.end());
            reached = std::max(reached, level);
        }
        sortUnique(bot);
    }
    return lists;
}

}  // namespace wordtools
