// Feeds arbitrary bytes to the word engine as its word lists: the player's and the computer's list
// of one letter and the forbidden words, then asks it what a match asks. Bad data must make an
// empty or partial list, never a crash, and every draw must end.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/VGame.h"
#include "engine/storage/FileUtils.h"
#include "match/WordHelper.h"
#include "tests/engine/TempFolder.h"

namespace {

constexpr int kSuggestions = 5;
constexpr int kComputerWords = 3;

void writeFile(const std::string& path, const uint8_t* data, std::size_t size) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static const enginetest::TempFolder folder;
    static const bool ready = [] {
        engine::FileUtils* files = engine::FileUtils::getInstance();
        files->setSearchPaths({folder / "assets"});
        files->setWritablePath(folder / "writable");
        return true;
    }();
    (void)ready;
    writeFile(folder / "assets/words/a.json", data, size);
    writeFile(folder / "assets/words/bot_a.json", data, size);
    writeFile(folder / ("assets/" + std::string(VGame::kBadWordsFile)), data, size);

    WordHelper::destroyInstance();
    WordHelper* words = WordHelper::getInstance();
    words->init("a", false, false);
    const std::string text(reinterpret_cast<const char*>(data), std::min<std::size_t>(size, 16));
    words->isWordValid(text, false);
    words->isBadWord(text, false);
    words->getAutoSuggessions("a", kSuggestions);
    words->init("a", true, false);
    for (int i = 0; i < kComputerWords; ++i) words->requestWordAI();
    WordHelper::destroyInstance();
    return 0;
}
