/*
 * Sends requests through the HTTP client to a server on the loopback interface and checks both
 * what the server received and what the callback was given. Most tests go through exchange(),
 * which sends a request, drains the main-thread queue until the callback has stored an answer, and
 * returns it. The server handlers decide how a connection goes: a normal reply, raw bytes, silence
 * or an early close. Failures are expected to arrive as ordinary responses with an error text.
 */
#include "engine/net/HttpClient.h"
#include "engine/net/NetworkOptions.h"
#include "engine/storage/Settings.h"

#include "LoopbackServer.h"
#include "ScratchFolderTest.h"
#include "TestCertificate.h"

#include <boost/asio/ssl.hpp>

#include <fstream>
#include <optional>
#include <thread>

namespace enginetest {
namespace {

using engine::HttpClient;
using engine::HttpRequest;
using engine::HttpResponse;

struct Answer {
    // Starts at -1 because 0 is the code of a request that got no usable response, so an unset
    // value cannot pass for one.
    int code = -1;
    std::string data;
    std::string error;
    bool succeeded = false;
    std::string tag;
    // Taken inside the callback, so it tells which thread ran it.
    std::thread::id thread;
};

// Sends request and waits, draining the main-thread queue, for its one answer.
std::optional<Answer> exchange(HttpRequest request) {
    // Stays empty if the wait ends without a callback, so callers assert that it has a value
    // before reading it.
    std::optional<Answer> answer;
    request.setResponseCallback([&](const HttpResponse& response) {
        answer = Answer{response.getResponseCode(),         response.getResponseData(),
                        response.getErrorBuffer(),          response.isSucceed(),
                        response.getHttpRequest().getTag(), std::this_thread::get_id()};
    });
    HttpClient::getInstance().send(request);
    // The callback is run from the queue drained here; merely sleeping would not let it run.
    drainUntil([&] { return answer.has_value(); });
    return answer;
}

// Holds copies, because the parsed request is local to the server handler while the checks run
// after the exchange.
struct Received {
    std::string method;
    std::string target;
    std::string contentType;
    std::string custom;
    std::string body;
};

using HttpClientTest = ScratchFolderTest;

TEST_F(HttpClientTest, RequestsArriveAsSentAndAnswersReachTheMainThread) {
    struct Case {
        HttpRequest::Type type;
        std::string target;
        std::string body;
        std::string method;
    };
    const Case cases[] = {
        {HttpRequest::Type::GET, "/words?letter=a&n=2", "", "GET"},
        {HttpRequest::Type::POST, "/score", "{\"score\": 42, \"text\": \"\\u00e9t\\u00e9\"}",
         "POST"},
        {HttpRequest::Type::POST, "/empty", "", "POST"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method + " " + c.target);
        // Declared before the server, whose handler writes to it, so it is destroyed after the
        // server.
        Received received;
        LoopbackServer server([&](tcp::socket& socket) {
            auto request = readRequest(socket);
            received = {std::string(request.method_string()), std::string(request.target()),
                        std::string(request["Content-Type"]), std::string(request["X-Custom"]),
                        request.body()};
            // Echoing the body ties the answer to this request: the expected data is "answer to "
            // followed by what was sent, or by nothing for an empty body.
            writeResponse(socket, http::status::ok, "answer to " + request.body());
        });

        HttpRequest request;
        request.setUrl(server.url("http", c.target));
        request.setRequestType(c.type);
        // Spaces around a value are not part of it: "X-Custom:  spaced value " arrives as "spaced
        // value", with the inner space kept.
        request.setHeaders({"Content-Type: application/json", "X-Custom:  spaced value "});
        request.setRequestData(c.body);
        request.setTag("tag " + c.target);
        const std::optional<Answer> answer = exchange(request);

        ASSERT_TRUE(answer.has_value());
        EXPECT_EQ(answer->thread, std::this_thread::get_id());
        EXPECT_EQ(answer->code, 200);
        EXPECT_TRUE(answer->succeeded);
        EXPECT_EQ(answer->error, "");
        EXPECT_EQ(answer->data, "answer to " + c.body);
        EXPECT_EQ(answer->tag, "tag " + c.target);
        EXPECT_EQ(received.method, c.method);
        EXPECT_EQ(received.target, c.target);
        EXPECT_EQ(received.contentType, "application/json");
        EXPECT_EQ(received.custom, "spaced value");
        EXPECT_EQ(received.body, c.body);
    }
}

TEST_F(HttpClientTest, HeaderLinesThatCouldSplitTheRequestAreLeftOut) {
    std::string injected;
    std::string kept;
    LoopbackServer server([&](tcp::socket& socket) {
        auto request = readRequest(socket);
        injected = std::string(request["X-Injected"]);
        kept = std::string(request["X-Kept"]);
        writeResponse(socket, http::status::ok, "");
    });
    HttpRequest request;
    request.setUrl(server.url("http"));
    // The first three entries have a line break in the value or the name and would become extra
    // header lines if written out as they are. The next two lack a colon or have a space in the
    // name. The good entry comes last, to show that bad ones are skipped without losing the rest
    // or failing the request.
    request.setHeaders({"X-Evil: a\r\nX-Injected: yes", "X-Evil: a\nX-Injected: yes",
                        "X-Injected\r\nX-Evil: yes", "no colon here", "Bad Name: 1", "X-Kept: 1"});
    const std::optional<Answer> answer = exchange(request);
    ASSERT_TRUE(answer.has_value());
    EXPECT_TRUE(answer->succeeded);
    // Looking up an absent field gives an empty string, so this means that the header did not
    // arrive.
    EXPECT_EQ(injected, "");
    EXPECT_EQ(kept, "1");
}

TEST_F(HttpClientTest, FailuresGiveAnErrorResponse) {
    struct Case {
        std::string name;
        LoopbackServer::Handler server;
        int code;
        std::string error;
        std::string data;
    };
    // Builds a handler that sends exact bytes, for answers that are malformed or incomplete. The
    // bytes are captured by value because the handler runs after this call has returned, and the
    // request is read before anything is sent back.
    auto rawAnswer = [](std::string bytes) {
        return [bytes](tcp::socket& socket) {
            readRequest(socket);
            boost::asio::write(socket, boost::asio::buffer(bytes));
        };
    };
    // Code 0 stands for no complete response. Once a full one has arrived, its status and body are
    // kept even when it counts as a failure, as with 500 and "it broke". The cut-short case
    // promises 100 bytes and sends the 9 of "only this"; that fragment is not passed on as data.
    const Case cases[] = {
        {"timeout", [](tcp::socket& socket) { waitForPeerToClose(socket); }, 0, "timeout", ""},
        {"malformed", rawAnswer("this is not HTTP\r\n\r\n"), 0, "malformed response", ""},
        {"server error",
         [](tcp::socket& socket) {
             readRequest(socket);
             writeResponse(socket, http::status::internal_server_error, "it broke");
         },
         500, "HTTP 500", "it broke"},
        {"redirect not followed",
         rawAnswer("HTTP/1.1 302 Found\r\nLocation: /elsewhere\r\nContent-Length: 0\r\n\r\n"), 302,
         "HTTP 302", ""},
        {"cut short", rawAnswer("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nonly this"), 0,
         "response cut short", ""},
        {"closed without answering", [](tcp::socket& socket) { readRequest(socket); }, 0,
         "connection closed without a response", ""},
    };
    // A short limit keeps the timeout case quick, and the other servers answer or close as soon as
    // they have read the request.
    engine::Settings::getInstance().set(engine::NetworkOptions::REQUEST_TIMEOUT_KEY, 0.2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoopbackServer server(c.server);
        HttpRequest request;
        request.setUrl(server.url("http"));
        const std::optional<Answer> answer = exchange(request);
        ASSERT_TRUE(answer.has_value());
        EXPECT_EQ(answer->code, c.code);
        EXPECT_FALSE(answer->succeeded);
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test that allows further detail after the expected text.
        EXPECT_EQ(answer->error.rfind(c.error, 0), 0u) << answer->error;
        EXPECT_EQ(answer->data, c.data);
    }
}

TEST_F(HttpClientTest, ARequestsOwnTimeoutWinsOverTheDefault) {
    // Longer than any test waits, so only the request's own limit can end it in time.
    engine::Settings::getInstance().set(engine::NetworkOptions::REQUEST_TIMEOUT_KEY, 600);
    // The server stays silent until the client closes the connection, so the handler ends once the
    // client has given up.
    LoopbackServer server([](tcp::socket& socket) { waitForPeerToClose(socket); });
    HttpRequest request;
    request.setUrl(server.url("http"));
    request.setTimeout(0.2);
    const std::optional<Answer> answer = exchange(request);
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->error, "timeout");
}

TEST_F(HttpClientTest, NoServerOrNoUsableAddressGivesAnErrorResponse) {
    const RefusingPort refusing;
    // Only the first address leads to a connection attempt that is refused. The others are
    // rejected as addresses: a scheme other than HTTP or HTTPS, a port above 65535, and a space in
    // the path.
    const std::pair<std::string, std::string> cases[] = {
        {refusing.url("http"), "connection refused"},
        {"ftp://127.0.0.1/file", "bad address"},
        {"http://127.0.0.1:99999/", "bad address"},
        {"http://127.0.0.1/a b", "bad address"},
    };
    for (const auto& [url, error] : cases) {
        SCOPED_TRACE(url);
        HttpRequest request;
        request.setUrl(url);
        const std::optional<Answer> answer = exchange(request);
        ASSERT_TRUE(answer.has_value());
        EXPECT_EQ(answer->code, 0);
        EXPECT_EQ(answer->error, error);
    }
}

TEST_F(HttpClientTest, ARequestWithoutACallbackIsStillSent) {
    std::string body;
    LoopbackServer server([&](tcp::socket& socket) {
        body = readRequest(socket).body();
        writeResponse(socket, http::status::ok, "");
    });
    HttpRequest request;
    request.setUrl(server.url("http", "/event"));
    request.setRequestType(HttpRequest::Type::POST);
    request.setRequestData("fire and forget");
    HttpClient::getInstance().send(request);
    // There is no callback to wait for, so the test waits for the server. The body is read after
    // this, when the handler has finished writing it.
    ASSERT_TRUE(server.waitForHandled(1));
    EXPECT_EQ(body, "fire and forget");
}

TEST_F(HttpClientTest, HttpsIsTrustedOnlyThroughTheSystemStoreOrTheConfiguredCaFile) {
    // Made anew for this test, so the system store cannot know it and the CA file is what makes
    // the difference.
    const TestCertificate certificate = TestCertificate::generate();
    const std::string caFile = file("ca.pem");
    std::ofstream(caFile) << certificate.certificatePem;

    namespace ssl = boost::asio::ssl;
    // The handler uses this context by reference. It is declared before the server, so it outlives
    // it.
    ssl::context tls(ssl::context::tls_server);
    tls.use_certificate_chain(boost::asio::buffer(certificate.certificatePem));
    tls.use_private_key(boost::asio::buffer(certificate.privateKeyPem), ssl::context::pem);
    LoopbackServer server([&](tcp::socket& socket) {
        ssl::stream<tcp::socket&> stream(socket, tls);
        // The handshake comes before any HTTP data. A client that rejects the certificate breaks
        // off here, so neither its payload nor the reply is exchanged.
        stream.handshake(ssl::stream_base::server);
        auto request = readRequest(stream);
        writeResponse(stream, http::status::ok, "secret " + request.body());
    });

    struct Case {
        std::string caFile;
        bool succeeds;
    };
    // An empty setting leaves just the system store. The setting changes between two requests of
    // the same client, so it has to take effect for the next request without a new client.
    for (const Case& c : {Case{"", false}, Case{caFile, true}}) {
        SCOPED_TRACE(c.caFile.empty() ? "system store only" : "with the CA file");
        engine::Settings::getInstance().set(engine::NetworkOptions::CA_FILE_KEY, c.caFile);
        HttpRequest request;
        request.setUrl(server.url("https", "/secure"));
        request.setRequestType(HttpRequest::Type::POST);
        request.setRequestData("payload");
        const std::optional<Answer> answer = exchange(request);
        ASSERT_TRUE(answer.has_value());
        EXPECT_EQ(answer->succeeded, c.succeeds) << answer->error;
        if (c.succeeds) {
            EXPECT_EQ(answer->data, "secret payload");
        } else {
            // A failed handshake yields no HTTP status, so the code is 0 and the error text begins
            // with "TLS".
            EXPECT_EQ(answer->code, 0);
            EXPECT_EQ(answer->error.rfind("TLS", 0), 0u) << answer->error;
        }
    }
}

}  // namespace
}  // namespace enginetest
