/*
 * Drives a DesktopHost over a temporary folder and watches it from two sides: the callbacks it
 * sends to the game and the files it leaves behind. The fixture's handlers turn each callback into
 * one line of text, and callbacks() drains the main thread queue before handing those lines over,
 * because handlers run only then. The host's log file is parsed back into calls, so a test can
 * tell what the game asked for from the notes the host adds itself. Files written into the folder
 * beforehand play the part of services, earlier runs or a player's edits.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/Clock.h"
#include "engine/base/MainThreadQueue.h"
#include "host/JNIHelper.h"
#include "host/desktop/DesktopHost.h"
#include "rapidjson/document.h"
#include "tests/engine/LoopbackServer.h"
#include "tests/engine/TempFolder.h"

namespace {

class Desktop : public ::testing::Test {
protected:
    void SetUp() override {
        // Each handler writes its own prefix, so comparing one list checks which callbacks came,
        // with which texts and in which order.
        NativeHandlers handlers;
        handlers.handleWatchVideoCompleted = [this] { log_.push_back("video watched"); };
        handlers.handleInterstitialDidShow = [this] { log_.push_back("ad shown"); };
        handlers.handleRestoreUserData = [this](const std::string& json) {
            log_.push_back("restored " + json);
        };
        handlers.handleDownloadTaskCompleted = [this] { log_.push_back("download completed"); };
        handlers.handleRemoteConfig = [this](const std::string& json) {
            log_.push_back("config " + json);
        };
        handlers.handleGameParameterChanged = [this](const std::string& name,
                                                     const std::string& json) {
            log_.push_back("parameters " + name + " " + json);
        };
        handlers.handleDDNADeepLink = [this](const std::string& link) {
            log_.push_back("link " + link);
        };
        handlers.handlePromptConsent = [this] { log_.push_back("consent"); };
        // The five login texts are joined with "|", so empty ones stay visible: id 5, name Cy, no
        // picture, no email and no friends read "login 5|Cy|||[]".
        handlers.handleFacebookConnectSuccess =
            [this](const std::string& id, const std::string& name, const std::string& picture,
                   const std::string& email, const std::string& friends) {
                log_.push_back("login " + id + "|" + name + "|" + picture + "|" + email + "|" +
                               friends);
            };
        JNIHelper::setNativeHandlers(std::move(handlers));
    }
    void TearDown() override {
        // The handlers hold a pointer to this fixture, so they are taken out before it is
        // destroyed. Callbacks still waiting in the queue are dropped as well, or they would spill
        // over into the next test.
        JNIHelper::setNativeHandlers({});
        engine::MainThreadQueue::getInstance().clear();
    }

    // Runs what is queued and empties log_ in the same step, so each call returns only what has
    // arrived since the last one. That lets a test check one stage after another.
    std::vector<std::string> callbacks() {
        engine::MainThreadQueue::getInstance().drain();
        return std::exchange(log_, {});
    }

    // A missing file reads as an empty text, so a test that must tell missing from empty asks the
    // file system instead.
    std::string read(const std::string& file) const {
        std::ifstream in(folder_ + file);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    using Calls = std::vector<std::pair<std::string, std::vector<std::string>>>;

    // The calls of the host's log, in order, checking that each line is one JSON object.
    Calls loggedCalls() const {
        // Without a log file this yields an empty list, which is how a test sees that nothing was
        // logged.
        std::istringstream lines(read(DesktopHost::kLogFile));
        Calls logged;
        for (std::string line; std::getline(lines, line);) {
            rapidjson::Document entry;
            entry.Parse(line.c_str());
            EXPECT_FALSE(entry.HasParseError()) << line;
            // EXPECT_FALSE records the failure but does not leave the function, and members must
            // not be looked up in a document that failed to parse.
            if (entry.HasParseError()) continue;
            std::vector<std::string> args;
            // Arguments are read as JSON texts whatever type the call took, so
            // scheduleHeartFullPush(1800) must come back as "1800".
            for (const auto& arg : entry["args"].GetArray()) args.emplace_back(arg.GetString());
            logged.emplace_back(entry["call"].GetString(), args);
        }
        return logged;
    }

    // The names of the logged calls that are not the game's own calls.
    std::vector<std::string> hostNotes(const std::vector<std::string>& gameCalls) const {
        // Keeps the log's order and its duplicates, so two failed downloads give two equal entries
        // that can be counted.
        std::vector<std::string> notes;
        for (const auto& [call, args] : loggedCalls())
            if (std::find(gameCalls.begin(), gameCalls.end(), call) == gameCalls.end())
                notes.push_back(call);
        return notes;
    }

    // Must stay above folder_, which is initialised from it, since members are initialised in the
    // order they are declared. File names are appended to folder_ directly, which relies on the
    // path ending in a separator.
    const enginetest::TempFolder temp_;
    const std::string folder_ = temp_.path();
    std::vector<std::string> log_;
};

TEST_F(Desktop, EveryCallIsOneJsonLineOfTheLog) {
    DesktopHost host(folder_, std::chrono::milliseconds(0));
    // The payload already holds an escaped quote, so the log has to escape both the backslash and
    // the quote again for the same text to come back.
    host.trackEventDDNA("share", "{\"shareTriggeredBy\":\"A\\\"B\"}");
    host.scheduleHeartFullPush(1800);
    // Written raw, this line break would split the entry in two, and neither half would parse. The
    // empty second argument must still appear as an argument.
    host.trackEvent("Odd\nname", "");

    const Calls logged = loggedCalls();
    const Calls expected = {
        {"trackEventDDNA", {"share", "{\"shareTriggeredBy\":\"A\\\"B\"}"}},
        {"scheduleHeartFullPush", {"1800"}},
        {"trackEvent", {"Odd\nname", ""}},
    };
    EXPECT_EQ(logged, expected);
}

TEST_F(Desktop, VideoReportsBackAfterItsWaitAndAdsAtOnce) {
    // A wait of zero keeps the video from holding up the test.
    DesktopHost host(folder_, std::chrono::milliseconds(0));
    EXPECT_TRUE(host.isRewardVideoAvailable());
    host.showFullscreenAd("PUZZLE_EXIT");
    EXPECT_EQ(callbacks(), std::vector<std::string>{"ad shown"});

    host.showRewardVideo("RESTORE_A_LIFE");
    // The video reports after its wait and not within the call, so draining without waiting first
    // could find the queue still empty.
    host.waitForVideos();
    EXPECT_EQ(callbacks(), std::vector<std::string>{"video watched"});
}

// What a phone's services would push comes from files: the host's own by default, or one the
// person names, which must then be there.
TEST_F(Desktop, StartUpMessagesComeFromFilesAndTheCommandLine) {
    DesktopHost host(folder_, std::chrono::milliseconds(0));
    // An empty argument means the default file. If that is missing the call returns false, but it
    // makes no callback and writes no note, unlike a missing file that was named.
    EXPECT_FALSE(host.sendRemoteConfig(""));
    EXPECT_FALSE(host.sendGameParameters(""));
    EXPECT_TRUE(callbacks().empty());
    EXPECT_TRUE(loggedCalls().empty()) << "a default file may be missing";

    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before the host reads it.
    std::ofstream(folder_ + DesktopHost::kRemoteConfigFile) << R"({"life_regen_time":300})";
    const std::string named = folder_ + "campaign.json";
    std::ofstream(named) << R"({"triggerDeepLink":"gsp://share"})";
    EXPECT_TRUE(host.sendRemoteConfig(""));
    // A named file takes the place of the default one, and the callback passes "desktop" as the
    // name along with the file's text.
    EXPECT_TRUE(host.sendGameParameters(named));
    host.openDeepLink("gsp://videoad_3");
    host.promptConsent();
    EXPECT_EQ(callbacks(),
              (std::vector<std::string>{R"(config {"life_regen_time":300})",
                                        R"(parameters desktop {"triggerDeepLink":"gsp://share"})",
                                        "link gsp://videoad_3", "consent"}));

    EXPECT_FALSE(host.sendGameParameters(folder_ + "missing.json"));
    EXPECT_TRUE(callbacks().empty());
    // The whole log is this one note, so the successful sends, the deep link and the consent
    // prompt leave no lines of their own.
    EXPECT_EQ(loggedCalls(), (Calls{{"fileUnreadable", {folder_ + "missing.json"}}}));
}

TEST_F(Desktop, CloudCopyIsKeptPerPlayerAndRestored) {
    DesktopHost host(folder_);
    host.saveUserDataToCloud("fb1", "{\"wins\":1}");
    // This id looks like a path on purpose. Used as a file name, it would put the record outside
    // the player's folder.
    host.saveUserDataToCloud("../fb2", "{\"wins\":2}");
    // A second save for the same id replaces the first, so the restore below answers with 3 wins
    // and not 1.
    host.saveUserDataToCloud("fb1", "{\"wins\":3}");

    host.restoreUserData("fb1");
    host.restoreUserData("../fb2");
    host.restoreUserData("nobody");
    // A player without a record gets "{}", as from a phone's cloud.
    EXPECT_EQ(callbacks(), (std::vector<std::string>{"restored {\"wins\":3}",
                                                     "restored {\"wins\":2}", "restored {}"}));
    // Player ids are members of one file, never paths.
    EXPECT_FALSE(std::filesystem::exists(folder_ + "../fb2"));
}

TEST_F(Desktop, UnreadableCloudFileIsNeverOverwritten) {
    // The first record looks whole, but the text after it breaks the JSON, so the file as a whole
    // cannot be parsed.
    std::ofstream(folder_ + DesktopHost::kCloudFile) << "{\"fb1\": \"{}\", broken";
    DesktopHost host(folder_);
    host.saveUserDataToCloud("fb1", "{\"wins\":3}");
    // The file must keep its exact text. Starting afresh with the new record would lose whatever
    // the damaged file still holds.
    EXPECT_EQ(read(DesktopHost::kCloudFile), "{\"fb1\": \"{}\", broken");
    host.restoreUserData("fb1");
    // No answer is given here, not even "{}", because that is the answer for a player without a
    // record.
    EXPECT_TRUE(callbacks().empty());
}

TEST_F(Desktop, TheTimeStampIsTheGameClocksTimeInUtc) {
    DesktopHost host(folder_);
    // The clock counts milliseconds: 1,710,039,600 seconds is 03:00:00 UTC on 10 March 2024, and
    // the remaining 999 ms must be cut off, since rounding up would give 03:00:01.
    engine::Clock::setFake(1'710'039'600'999);
    EXPECT_EQ(host.getTimeStamp(), "2024-03-10 03:00:00");
    // The fake time is set for the whole process, so leaving it in place would stop the clock for
    // later tests.
    engine::Clock::clearFake();
}

TEST_F(Desktop, DeviceFactsComeFromTheMachine) {
    DesktopHost host(folder_);
    EXPECT_EQ(host.getPlatform(), DesktopHost::kPlatformCode);
    EXPECT_FALSE(host.getUUID().empty());
    EXPECT_EQ(host.getUUID(), host.getUUID());
    // The real clock is running here, so only the length of the text can be compared, which is 19
    // characters.
    EXPECT_EQ(host.getTimeStamp().size(), std::string("2024-03-10 03:00:00").size());

    const char* saved = std::getenv("LC_ALL");
    // Copied into a string because the pointer from getenv may no longer be valid once setenv has
    // changed the variable.
    const std::string before = saved ? saved : "";
    const struct {
        const char* locale;
        // The country is the part after the underscore, without an encoding after "." or a
        // modifier after "@", and in capitals: "pt_br" gives "BR".
        const char* country;
    } cases[] = {{"de_DE.UTF-8", "DE"}, {"pt_br", "BR"}, {"en_US@euro", "US"}};
    for (const auto& c : cases) {
        // One host answers for every row, so the variable has to be read at each call and not once
        // at construction.
        setenv("LC_ALL", c.locale, 1);
        EXPECT_EQ(host.getCountryCode(), c.country) << c.locale;
    }
    if (saved) {
        setenv("LC_ALL", before.c_str(), 1);
    } else {
        // Unset and set to an empty text are different states, so a variable that was not there is
        // removed again.
        unsetenv("LC_ALL");
    }
}

TEST_F(Desktop, TheFirstLoginMakesAProfileFromThisMachineThatLaterLoginsAnswerFrom) {
    DesktopHost host(folder_);
    host.connectFacebook(true);
    const std::vector<std::string> first = callbacks();
    // Stops the test here, because first[0] is read below.
    ASSERT_EQ(first.size(), 1u);

    rapidjson::Document profile;
    profile.Parse(read(DesktopHost::kProfileFile).c_str());
    ASSERT_TRUE(profile.IsObject()) << read(DesktopHost::kProfileFile);
    const std::string id = profile["id"].GetString();
    // At least one character must follow "fb". Without this check the digit test below would also
    // pass for an empty rest.
    ASSERT_GT(id.size(), 2u);
    EXPECT_EQ(id.substr(0, 2), "fb");
    EXPECT_TRUE(std::all_of(id.begin() + 2, id.end(), [](char c) { return std::isdigit(c); }));
    // The game puts "fb" before the login's id itself, so the player id becomes the file's.
    EXPECT_EQ(first[0], "login " + id.substr(2) + "|" + DesktopHost::kDefaultPlayerName + "|||[]");

    // Another run on this machine, even without the file, is the same player.
    DesktopHost later(folder_);
    later.connectFacebook(false);
    EXPECT_EQ(callbacks(), first);
    // With the file gone the same id and name must come back, so a new random id would fail here.
    std::filesystem::remove(folder_ + DesktopHost::kProfileFile);
    later.connectFacebook(false);
    EXPECT_EQ(callbacks(), first);
}

TEST_F(Desktop, TheLoginAnswersWhatThePlayerPutInTheProfile) {
    std::ofstream(folder_ + DesktopHost::kProfileFile)
        << R"({"id": "fb1234", "name": "Ann Lee", "picture": "http://pics/ann.jpg",)"
        << R"( "email": "ann@example.org", "friends": [{"id": "77", "name": "Bo"}]})";
    DesktopHost host(folder_);
    host.connectFacebook(true);
    // The login's id comes without the file's "fb", and the friends come back as compact JSON,
    // without the spaces written in the file.
    EXPECT_EQ(callbacks(),
              std::vector<std::string>{"login 1234|Ann Lee|http://pics/ann.jpg|ann@example.org|"
                                       R"([{"id":"77","name":"Bo"}])"});

    // The same host must see the new text, so the profile is read again at each login. Left out,
    // picture and email become empty texts and friends an empty list.
    std::ofstream(folder_ + DesktopHost::kProfileFile) << R"({"id": "fb5", "name": "Cy"})";
    host.connectFacebook(true);
    EXPECT_EQ(callbacks(), std::vector<std::string>{"login 5|Cy|||[]"});
}

TEST_F(Desktop, AProfileThatIsNoLoginIsReportedAndKept) {
    // Each text breaks one condition: it must parse, be an object, have an id that is a text of
    // "fb" plus something more, and have a name. The optional members may be missing, but not have
    // the wrong type.
    const char* const profiles[] = {
        "{\"id\": \"fb1\", broken",
        "[\"fb1\", \"Ann\"]",
        R"({"name": "Ann"})",
        R"({"id": 1234, "name": "Ann"})",
        R"({"id": "1234", "name": "Ann"})",
        R"({"id": "fb", "name": "Ann"})",
        R"({"id": "fb1"})",
        R"({"id": "fb1", "name": "Ann", "email": 3})",
        R"({"id": "fb1", "name": "Ann", "friends": {"id": "77"}})",
        // The login reaches the game as C texts, which a NUL would cut short.
        R"({"id": "fb1", "name": "Ann\u0000Admin"})",
        R"({"id": "fb1\u00002", "name": "Ann"})",
        R"({"id": "fb1", "name": "Ann", "picture": "a.png\u0000.exe"})",
    };
    for (const char* text : profiles) {
        SCOPED_TRACE(text);
        // All rows share one folder, so the log is removed to keep the last row's note out of this
        // row's count.
        std::filesystem::remove(folder_ + DesktopHost::kLogFile);
        std::ofstream(folder_ + DesktopHost::kProfileFile) << text;
        DesktopHost host(folder_);
        host.connectFacebook(true);
        EXPECT_TRUE(callbacks().empty());
        // The player's text stays as it was, so a slip made while editing can still be corrected.
        EXPECT_EQ(read(DesktopHost::kProfileFile), text);
        EXPECT_EQ(hostNotes({"connectFacebook"}), std::vector<std::string>{"profileUnreadable"});
    }
}

TEST_F(Desktop, DownloadsGoThroughTheNetworkAndOnlyAFinishedOneIsReported) {
    using enginetest::tcp;
    using enginetest::http::status;
    const struct Case {
        const char* name;
        status answer;
        bool completes;
    } cases[] = {
        {"served", status::ok, true},
        {"not found", status::not_found, false},
        {"server error", status::internal_server_error, false},
    };
    // Binary, with a NUL inside, as pictures are.
    const char bytes[] = "\xff\xd8 a \0 picture";
    // The length is passed explicitly because a plain conversion would stop at the NUL inside. The
    // 1 taken off is the terminator the compiler adds.
    const std::string picture(bytes, sizeof bytes - 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(folder_ + DesktopHost::kLogFile);
        std::filesystem::remove(folder_ + "fb7.jpg");
        // The picture is sent as the body with the error statuses too, so a host that stored
        // bodies without looking at the status would be caught.
        enginetest::LoopbackServer server([&](tcp::socket& socket) {
            enginetest::readRequest(socket);
            enginetest::writeResponse(socket, c.answer, picture);
        });
        DesktopHost host(folder_);
        host.downloadFile(server.url("http", "/fb7.jpg"), folder_ + "fb7.jpg");
        // Waits for either outcome, so a wrong one fails the checks below and not just the wait.
        // log_ is read directly because callbacks() would empty it.
        ASSERT_TRUE(enginetest::drainUntil(
            [&] { return !log_.empty() || !hostNotes({"downloadFile"}).empty(); }));
        if (c.completes) {
            EXPECT_EQ(callbacks(), std::vector<std::string>{"download completed"});
            EXPECT_EQ(read("fb7.jpg"), picture);
            EXPECT_TRUE(hostNotes({"downloadFile"}).empty());
        } else {
            EXPECT_TRUE(callbacks().empty());
            EXPECT_FALSE(std::filesystem::exists(folder_ + "fb7.jpg"));
            const Calls logged = loggedCalls();
            // The game's own downloadFile call comes first and the host's note second.
            ASSERT_EQ(logged.size(), 2u);
            EXPECT_EQ(logged[1].first, "downloadFailed");
            // The note's third argument is the HTTP status as decimal digits, such as "404" for
            // the row that is not found.
            EXPECT_EQ(logged[1].second.at(2), std::to_string(static_cast<int>(c.answer)));
        }
    }
}

TEST_F(Desktop, ADownloadThatCannotReachItsServerIsReportedAsFailed) {
    const enginetest::RefusingPort refusing;
    DesktopHost host(folder_);
    host.downloadFile(refusing.url("http"), folder_ + "a.jpg");
    // This text is no URL at all, yet it must end in the same kind of note as a refused connection
    // and not vanish silently.
    host.downloadFile("not an address", folder_ + "b.jpg");
    // Only the number of notes is awaited. Both carry the same name, so it does not matter which
    // download fails first.
    ASSERT_TRUE(enginetest::drainUntil([&] { return hostNotes({"downloadFile"}).size() == 2; }));
    EXPECT_EQ(hostNotes({"downloadFile"}),
              (std::vector<std::string>{"downloadFailed", "downloadFailed"}));
    EXPECT_TRUE(callbacks().empty());
}

}  // namespace
