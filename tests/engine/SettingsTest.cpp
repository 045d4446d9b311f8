/*
 * Checks how JSON settings files turn into dotted keys in the shared Settings object, and which
 * file wins when two could be read. A test writes JSON into the fixture's scratch folder, loads it
 * with loadFile or load, and reads it back through the typed getters. The store is one object for
 * the whole process, so the tests depend on the fixture clearing it before and after them; a key
 * left behind would answer in the next test.
 */
#include "engine/storage/Settings.h"

#include "ScratchFolderTest.h"

#include <cstdlib>
#include <fstream>

namespace enginetest {
namespace {

using engine::Settings;

using SettingsTest = ScratchFolderTest;

void writeFile(const std::string& path, const std::string& text) {
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before a load reads it.
    std::ofstream(path) << text;
}

TEST_F(SettingsTest, NestedObjectsGiveDottedKeysAndGettersFallBackOnAnyMismatch) {
    const std::string path = file("settings.json");
    writeFile(path, R"({"network": {"connectTimeout": 2.5, "retries": 3, "caFile": "/ca.pem",
                        "secure": true, "tls": {"min": "1.2"}},
                        "list": [1, 2], "nothing": null, "huge": 1e12})");
    Settings& settings = Settings::getInstance();
    ASSERT_TRUE(settings.loadFile(path));

    EXPECT_EQ(settings.getDouble("network.connectTimeout"), 2.5);
    EXPECT_EQ(settings.getInt("network.connectTimeout", -1), -1);  // not a whole number
    EXPECT_EQ(settings.getInt("network.retries"), 3);
    EXPECT_EQ(settings.getDouble("network.retries"), 3.0);
    EXPECT_EQ(settings.getString("network.caFile"), "/ca.pem");
    EXPECT_TRUE(settings.getBool("network.secure"));
    EXPECT_EQ(settings.getString("network.tls.min"), "1.2");
    EXPECT_EQ(settings.getInt("huge", 5), 5);  // does not fit an int
    EXPECT_EQ(settings.getDouble("huge"), 1e12);

    // An object, an array and a null give no value at their own key: "network" is reachable only
    // through children such as "network.retries", so the fallback comes back.
    EXPECT_EQ(settings.getString("network", "def"), "def");
    EXPECT_EQ(settings.getString("list", "def"), "def");
    EXPECT_EQ(settings.getBool("nothing", true), true);
    EXPECT_EQ(settings.getInt("network.caFile", 7), 7);
    EXPECT_EQ(settings.getString("network.secure", "def"), "def");
    EXPECT_EQ(settings.getDouble("missing", 1.5), 1.5);

    // Text replaces the loaded number 3, so the same getInt that gave 3 above now gives its
    // fallback 9.
    settings.set("network.retries", "five");
    EXPECT_EQ(settings.getInt("network.retries", 9), 9);
    EXPECT_EQ(settings.getString("network.retries"), "five");
}

TEST_F(SettingsTest, AnUnusableFileIsIgnoredAndKeepsWhatWasThere) {
    const std::pair<std::string, const char*> cases[] = {
        {"cut off", R"({"match": {"host": )"},
        {"not an object", R"(["match.host", "elsewhere"])"},
        {"empty", ""},
        {"missing", nullptr},
    };
    Settings& settings = Settings::getInstance();
    for (const auto& [name, text] : cases) {
        SCOPED_TRACE(name);
        // Set anew in each round, so that one case losing the value cannot affect the next.
        settings.set("match.host", "kept");
        const std::string path = file(name + ".json");
        // A null text means no file is made, so loadFile is given a path that does not exist.
        if (text) writeFile(path, text);
        EXPECT_FALSE(settings.loadFile(path));
        EXPECT_EQ(settings.getString("match.host"), "kept");
    }
}

TEST_F(SettingsTest, TheEnvironmentFileWinsOverTheWritableFolders) {
    writeFile(file(Settings::FILE_NAME), R"({"from": "folder"})");
    const std::string elsewhere = file("elsewhere.json");
    writeFile(elsewhere, R"({"from": "environment"})");
    Settings& settings = Settings::getInstance();

    // Both files hold the key "from", so the value read shows which one won.
    ASSERT_EQ(::setenv(Settings::PATH_VARIABLE, elsewhere.c_str(), 1), 0);
    settings.load(folder().string());
    EXPECT_EQ(settings.getString("from"), "environment");

    ASSERT_EQ(::unsetenv(Settings::PATH_VARIABLE), 0);
    // The store is not cleared in between, so this load must also replace the "environment" value
    // still in it.
    settings.load(folder().string());
    EXPECT_EQ(settings.getString("from"), "folder");

    // Without this, "folder" from the load above would still answer and hide what a missing folder
    // gives.
    settings.clear();
    settings.load(file("no-such-folder"));
    EXPECT_EQ(settings.getString("from", "none"), "none");
}

}  // namespace
}  // namespace enginetest
