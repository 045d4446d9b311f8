/*
 * Runs real downloads against a loopback server and checks both what is reported and what is left
 * on disk. A helper starts a download, drains results until one callback has run, and hands back
 * the outcome. The tests then compare the target's bytes and list its folder, so a leftover
 * partial file would show. Server handlers play the good, broken and refused responses.
 */
#include "engine/net/Downloader.h"

#include "LoopbackServer.h"
#include "ScratchFolderTest.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

namespace enginetest {
namespace {

using engine::Downloader;

// Holds whichever callback ran: success fills path, failure fills errorCode and message, and the
// rest keep their defaults.
struct Outcome {
    bool succeeded = false;
    std::string path;
    int errorCode = 0;
    std::string message;
};

std::optional<Outcome> download(Downloader& downloader, const std::string& url,
                                const std::string& path) {
    // Stays empty if neither callback has run when the drain returns, so callers check has_value()
    // before reading it.
    std::optional<Outcome> outcome;
    downloader.download(
        url, path,
        [&](const std::string& written) {
            outcome = Outcome{true, written, 0, ""};
        },
        [&](int code, const std::string& message) {
            outcome = Outcome{false, "", code, message};
        });
    drainUntil([&] { return outcome.has_value(); });
    return outcome;
}

std::string readFile(const std::string& path) {
    // Binary mode prevents newline conversion. A file that can't be opened reads as an empty
    // string.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> filesIn(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    // Directory order is unspecified, so the result suits comparison with no more than one
    // expected name unless it is sorted.
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    return names;
}

// Every byte value, so text-mode or NUL-terminated handling would show.
std::string binaryPayload(std::size_t size) {
    std::string bytes(size, '\0');
    // 7 is odd, so each full 256-byte block holds all 256 values, and i / 256 shifts each block by
    // one: byte 0 is 0, byte 1 is 7, byte 256 is 1. Lost or swapped blocks therefore change the
    // content.
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + i / 256) & 0xff);
    return bytes;
}

using DownloaderTest = ScratchFolderTest;

TEST_F(DownloaderTest, WritesTheWholeFileOverAnOldOne) {
    // The extra 17 bytes leave a partial last piece for buffers of 32 bytes or more in powers of
    // two.
    const std::string payload = binaryPayload(3 * 1024 * 1024 + 17);
    LoopbackServer server([&](tcp::socket& socket) {
        readRequest(socket);
        writeResponse(socket, http::status::ok, payload);
    });
    const std::string target = file("words.bin");
    // The temporary stream closes at the end of this statement, so the old file is complete before
    // the download starts.
    std::ofstream(target) << "old contents";

    Downloader downloader;
    const std::optional<Outcome> outcome = download(downloader, server.url("http", "/w"), target);
    ASSERT_TRUE(outcome.has_value());
    ASSERT_TRUE(outcome->succeeded) << outcome->message;
    EXPECT_EQ(outcome->path, target);
    // Comparing inside EXPECT_TRUE keeps a mismatch from printing megabytes of binary data.
    EXPECT_TRUE(readFile(target) == payload);
    EXPECT_EQ(filesIn(folder()), std::vector<std::string>{"words.bin"});
}

TEST_F(DownloaderTest, AFailureLeavesNoNewFileAndKeepsTheOldOne) {
    // One way for the server to fail, with the code the error callback must then report.
    struct Case {
        std::string name;
        LoopbackServer::Handler server;
        int errorCode;
    };
    const std::string body = binaryPayload(64 * 1024);
    auto sendHead = [](tcp::socket& socket, const std::string& head) {
        readRequest(socket);
        boost::asio::write(socket, boost::asio::buffer(head));
    };
    const Case cases[] = {
        {"closed after half the body",
         [&](tcp::socket& socket) {
             // The header promises 65536 bytes but only 32768 follow, so the end of the connection
             // can't pass for the end of the file.
             sendHead(socket, "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) +
                                  "\r\n\r\n");
             boost::asio::write(socket, boost::asio::buffer(body.data(), body.size() / 2));
         },
         Downloader::NO_RESPONSE},
        {"chunked body cut off",
         [&](tcp::socket& socket) {
             // 400 is hexadecimal for the 1024 bytes sent. That chunk is whole, but the
             // zero-length chunk that must end the body never comes.
             sendHead(socket, "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n400\r\n" +
                                  body.substr(0, 0x400) + "\r\n");
         },
         Downloader::NO_RESPONSE},
        {"not found",
         [&](tcp::socket& socket) {
             readRequest(socket);
             writeResponse(socket, http::status::not_found, "no such file");
         },
         404},
    };
    for (const Case& c : cases) {
        for (const bool hadOldFile : {false, true}) {
            SCOPED_TRACE(c.name + (hadOldFile ? ", over an old file" : ", new file"));
            // Each pass starts with an empty folder, so the listing below shows only what this
            // download left.
            std::filesystem::remove_all(folder());
            std::filesystem::create_directories(folder());
            const std::string target = file("words.bin");
            if (hadOldFile) std::ofstream(target) << "old contents";

            LoopbackServer server(c.server);
            // Declared after the server, so it is destroyed first and the server outlives it.
            Downloader downloader;
            const std::optional<Outcome> outcome = download(downloader, server.url("http"), target);
            ASSERT_TRUE(outcome.has_value());
            EXPECT_FALSE(outcome->succeeded);
            EXPECT_EQ(outcome->errorCode, c.errorCode) << outcome->message;
            EXPECT_FALSE(outcome->message.empty());
            if (hadOldFile) {
                EXPECT_EQ(filesIn(folder()), std::vector<std::string>{"words.bin"});
                EXPECT_EQ(readFile(target), "old contents");
            } else {
                EXPECT_TRUE(filesIn(folder()).empty());
            }
        }
    }
}

TEST_F(DownloaderTest, AnUnwritableTargetIsAFileError) {
    LoopbackServer server([&](tcp::socket& socket) {
        readRequest(socket);
        writeResponse(socket, http::status::ok, "data");
    });
    Downloader downloader;
    // The server answers properly, so the error can only come from the target, whose parent folder
    // doesn't exist. The empty listing below also shows that the folder isn't created.
    const std::optional<Outcome> outcome =
        download(downloader, server.url("http"), file("missing-folder/words.bin"));
    ASSERT_TRUE(outcome.has_value());
    EXPECT_FALSE(outcome->succeeded);
    EXPECT_EQ(outcome->errorCode, Downloader::FILE_ERROR);
    EXPECT_TRUE(filesIn(folder()).empty());
}

TEST_F(DownloaderTest, NothingIsReportedOnceTheDownloaderIsGone) {
    LoopbackServer server([&](tcp::socket& socket) {
        readRequest(socket);
        writeResponse(socket, http::status::ok, "data");
    });
    // Declared outside the block because the callbacks refer to it and the transfer goes on after
    // the downloader is destroyed.
    bool reported = false;
    {
        Downloader downloader;
        downloader.download(
            server.url("http"), file("words.bin"), [&](const std::string&) { reported = true; },
            [&](int, const std::string&) { reported = true; });
    }
    // The file must still arrive although its downloader is gone. Only then are the results
    // drained, giving a late callback its chance to run before the flag is checked.
    ASSERT_TRUE(drainUntil([&] { return std::filesystem::exists(file("words.bin")); }));
    ASSERT_TRUE(drainNetworkResults());
    EXPECT_FALSE(reported);
}

}  // namespace
}  // namespace enginetest
