// A fixture for tests of the word engine: the game fixture's temporary writable folder, fake
// clock and seeded generator, plus an asset folder of its own in which a test writes the word
// lists and the forbidden words it needs, a recording host, and links that record the calls the
// engine makes into the daily challenges and the online services.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/EventNames.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/storage/FileUtils.h"
#include "host/RecordingHost.h"
#include "match/WordHelper.h"
#include "match/WordHelperLinks.h"
#include "rapidjson/stringbuffer.h"
#include "rapidjson/writer.h"
#include "tests/core/GameFixture.h"

namespace wordtest {

using Words = std::vector<std::string>;

inline std::string jsonArray(const Words& words) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartArray();
    for (const auto& word : words) writer.String(word.c_str());
    writer.EndArray();
    return buffer.GetString();
}

inline void writeText(const std::string& path, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

inline std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class WordFixture : public gametest::GameFixture {
protected:
    struct Progress {
        std::string action;
        int value;
        std::string word;
    };

    void SetUp() override {
        GameFixture::SetUp();
        assets_ = folder_ + "assets/";
        std::filesystem::create_directories(assets_ + "words");
        engine::FileUtils::getInstance()->setSearchPaths({assets_});
        startGame();
        engine::Director::getInstance()->getEventDispatcher()->addCustomEventListener(
            events::QMT_CUSTOM_EVENT,
            [this](engine::EventCustom* event) { busEvents_.push_back(event->getUserData()); });
        WordHelperLinks links;
        links.progressChallenge = [this](const std::string& action, int value, int,
                                         const std::string& word, const std::string&) {
            progress_.push_back({action, value, word});
        };
        links.checkWordUsed = [this](const std::string& word) { wordsUsed_.push_back(word); };
        links.uploadNewWordsToServer = [this] {
            uploadedFiles_.push_back(readText(path(VGame::kNewWordsFile)));
        };
        WordHelperLinks::install(std::move(links));
    }

    void TearDown() override {
        WordHelper::destroyInstance();
        WordHelperLinks::install({});
        GameFixture::TearDown();
    }

    // A word list "words/<name>.json" of the test's asset folder.
    void writeList(const std::string& name, const Words& words) {
        writeText(assets_ + "words/" + name + ".json", jsonArray(words));
    }
    void writeForbidden(const Words& words) { writeList("badwords", words); }
    void writeNewWords(const Words& words) {
        writeText(path(VGame::kNewWordsFile), jsonArray(words));
    }

    // A fresh engine, as every match gets, reading the files as they are now.
    WordHelper* freshEngine() {
        WordHelper::destroyInstance();
        return WordHelper::getInstance();
    }

    std::vector<std::string> milestones() const {
        std::vector<std::string> names;
        for (const auto& call : host_.callsTo("trackEvent")) names.push_back(call.args.at(0));
        return names;
    }

    RecordingHost host_;
    std::string assets_;
    std::vector<std::string> busEvents_;
    std::vector<Progress> progress_;
    std::vector<std::string> wordsUsed_;
    std::vector<std::string> uploadedFiles_;
};

}  // namespace wordtest
