// Writes the shipped word lists, "<letter>.json" and "bot_<letter>.json" for the letters a to z,
// from the SCOWL word lists. The sizes are chosen here, once: see "Word lists" in the README.
//
//   generate_words --scowl DIR --forbidden FILE --excluded FILE --out DIR

#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tools/wordlists/ForbiddenWords.h"
#include "tools/wordlists/ScowlLists.h"
#include "tools/wordlists/WordFile.h"
#include "tools/wordlists/WordListBuilder.h"

namespace {

// American spelling: the plain English words shared by every variant plus the American ones.
const std::vector<std::string> kCategories = {"english-words", "american-words"};

// playerLevel also limits what is read from the folder, so a computer list that is topped up
// beyond size 35 can draw on nothing rarer than size 60.
constexpr wordtools::WordListBuilder::Config kConfig = {
    .playerLevel = 60,
    .botLevel = 35,
    .botMinWords = 300,
    .botMinLength = 2,
    .botMaxLength = 10,
};

const char* const kUsage =
    "usage: generate_words --scowl DIR --forbidden FILE --excluded FILE --out DIR\n";

// Returns the exit code so that main can report and leave in one statement. Failures while running
// give 1, wrong usage gives 2.
int fail(const std::string& message) {
    std::fprintf(stderr, "generate_words: %s\n", message.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::map<std::string, std::filesystem::path> options;
    // Takes the arguments as name and value pairs. The bound i + 1 keeps a last name without a
    // value from reading past the end, and a repeated name keeps its last value.
    for (int i = 1; i + 1 < argc; i += 2) options[argv[i]] = argv[i + 1];
    // Nine arguments are the program name and four pairs. With all four names required, that
    // leaves no room for an unknown or repeated option.
    const bool complete = argc == 9 && options.contains("--scowl") &&
                          options.contains("--forbidden") && options.contains("--excluded") &&
                          options.contains("--out");
    if (!complete) {
        std::fputs(kUsage, stderr);
        return 2;
    }

    std::string error;
    const auto forbidden = wordtools::WordFile::read(options["--forbidden"], error);
    if (!forbidden) return fail(error);
    const auto excludedWords = wordtools::WordFile::read(options["--excluded"], error);
    if (!excludedWords) return fail(error);
    wordtools::LevelWords levels;
    if (!wordtools::ScowlLists::read(options["--scowl"], kCategories, kConfig.playerLevel, levels,
                                     error)) {
        return fail(error);
    }

    // Building a set sorts the words and drops duplicates, so the excluded file may list them in
    // any order.
    const std::set<std::string, std::less<>> excluded(excludedWords->begin(), excludedWords->end());
    const auto lists = wordtools::WordListBuilder::build(
        levels, wordtools::ForbiddenWords(*forbidden), excluded, kConfig);

    const std::filesystem::path& out = options["--out"];
    std::error_code ec;
    std::filesystem::create_directories(out, ec);
    // The error code decides, not the return value, which is also false when the folder already
    // exists.
    if (ec) return fail("cannot create " + out.string() + ": " + ec.message());
    std::size_t playerTotal = 0;
    std::size_t botTotal = 0;
    for (std::size_t i = 0; i < wordtools::WordListBuilder::kLetterCount; ++i) {
        const std::string letter(1, static_cast<char>('a' + i));
        // The first failed write ends the run. Lists written before it stay in the folder, so a
        // failed run can leave a mix of new and old files.
        if (!wordtools::WordFile::write(out / (letter + ".json"), lists.player[i], error) ||
            !wordtools::WordFile::write(out / ("bot_" + letter + ".json"), lists.bot[i], error)) {
            return fail(error);
        }
        playerTotal += lists.player[i].size();
        botTotal += lists.bot[i].size();
        // A level other than the base size means the letter had too few common words and took in
        // rarer ones, which is worth a look when the sizes are changed.
        if (lists.botLevel[i] != kConfig.botLevel) {
            std::printf("generate_words: computer list %s drawn up to size %d (%zu words)\n",
                        letter.c_str(), lists.botLevel[i], lists.bot[i].size());
        }
    }
    std::printf("generate_words: %zu player words, %zu computer words\n", playerTotal, botTotal);
    return 0;
}
