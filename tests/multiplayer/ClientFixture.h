// A fixture for tests of the match-server client: the shared harness (fresh writable folder, fake
// clock, no engine state left behind), the recording host answering the device id and push
// token, the game state with a known player, the bus events recorded, and a scripted match
// server on loopback: a real WebSocket server that plays the test's script on each connection
// and records every text the client sends, in order, and answers and records the plain HTTP
// requests (the push) that reach the same port. The client is destroyed after each test, so
// the next one reads its client id afresh.
//
// Thread rules: the test's thread, which drains the main-thread queue while it waits; the script
// runs on the server's thread.
#pragma once

#include <gtest/gtest.h>

#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/websocket.hpp>

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/EventNames.h"
#include "core/GameKeys.h"
#include "core/SettingKeys.h"
#include "core/VGame.h"
#include "engine/net/NetworkThread.h"
#include "engine/storage/Settings.h"
#include "engine/storage/UserDefault.h"
#include "host/RecordingHost.h"
#include "multiplayer/MultiplayerEngine.h"
#include "tests/engine/LoopbackServer.h"
#include "tests/harness/Harness.h"

namespace mptest {

namespace websocket = boost::beast::websocket;
using enginetest::tcp;

inline constexpr const char* kSecret = "0123456789abcdef0123456789abcdef";
inline constexpr const char* kDeviceId = "device-7";
inline constexpr const char* kPushToken = "push-token-7";
inline constexpr const char* kAuthenticate = R"({"res":"authenticate"})";
inline constexpr const char* kAuthSuccess = R"({"res":"auth_success","authToken":"tok1"})";

// Plays a script on every connection it accepts, one connection at a time.
class ScriptedServer {
public:
    // The server's side of one connection.
    class Peer {
    public:
        Peer(ScriptedServer& server, websocket::stream<tcp::socket&>& ws)
            : server_(server), ws_(ws) {}
        void say(const std::string& text) { ws_.write(boost::asio::buffer(text)); }
        // Reads the client's next text and records it; empty when the connection ended.
        std::string hear() {
            try {
                boost::beast::flat_buffer buffer;
                ws_.read(buffer);
                const std::string text = boost::beast::buffers_to_string(buffer.data());
                server_.record(text);
                return text;
            } catch (const std::exception&) {
                return "";
            }
        }
        // The authentication exchange as the match server runs it.
        void authenticate() {
            say(kAuthenticate);
            hear();
            say(kAuthSuccess);
        }
        // Reads until the client closes; records "closed by the client".
        void waitForClose() {
            while (!ended()) {
            }
        }
        void hangUp() { ws_.close(websocket::close_code::normal); }
        // Ends the connection with no closing handshake.
        void cut() { ws_.next_layer().close(); }

    private:
        bool ended() {
            try {
                boost::beast::flat_buffer buffer;
                ws_.read(buffer);
                server_.record(boost::beast::buffers_to_string(buffer.data()));
                return false;
            } catch (const std::exception&) {
                server_.record("closed by the client");
                return true;
            }
        }

        ScriptedServer& server_;
        websocket::stream<tcp::socket&>& ws_;
    };

    using Script = std::function<void(Peer&)>;

    explicit ScriptedServer(Script script)
        : script_(std::move(script)), server_([this](tcp::socket& socket) {
              // The match server takes its HTTP requests (the push) on the same port.
              boost::beast::flat_buffer buffer;
              enginetest::http::request<enginetest::http::string_body> request;
              try {
                  enginetest::http::read(socket, buffer, request);
              } catch (const std::exception&) {
                  return;
              }
              if (!websocket::is_upgrade(request)) {
                  answerHttp(socket, request);
                  return;
              }
              ++connections_;
              websocket::stream<tcp::socket&> ws(socket);
              try {
                  ws.accept(request);
                  ws.text(true);
                  Peer peer(*this, ws);
                  script_(peer);
              } catch (const std::exception&) {
                  record("server gave up");
              }
          }) {}

    std::string host() const { return "127.0.0.1:" + std::to_string(server_.port()); }
    std::vector<std::string> heard() {
        std::lock_guard lock(mutex_);
        return heard_;
    }
    int connections() const { return connections_; }
    // The plain HTTP requests, each as "METHOD target headers-of-interest body".
    std::vector<std::string> requests() {
        std::lock_guard lock(mutex_);
        return requests_;
    }
    bool waitForHandled(int count) { return server_.waitForHandled(count); }

private:
    void answerHttp(tcp::socket& socket,
                    const enginetest::http::request<enginetest::http::string_body>& request) {
        {
            std::lock_guard lock(mutex_);
            requests_.push_back(
                std::string(request.method_string()) + " " + std::string(request.target()) + " " +
                std::string(request[enginetest::http::field::content_type]) + " " + request.body());
        }
        enginetest::http::response<enginetest::http::string_body> response(
            enginetest::http::status::ok, request.version());
        response.keep_alive(false);
        response.prepare_payload();
        boost::system::error_code ignored;
        enginetest::http::write(socket, response, ignored);
    }

    void record(const std::string& text) {
        std::lock_guard lock(mutex_);
        heard_.push_back(text);
    }

    Script script_;
    std::mutex mutex_;
    std::vector<std::string> heard_;
    std::vector<std::string> requests_;
    std::atomic<int> connections_{0};
    enginetest::LoopbackServer server_;
};

class ClientFixture : public ::testing::Test {
protected:
    void SetUp() override {
        host_.uuid = kDeviceId;
        host_.messagingToken = kPushToken;
        VGame* game = VGame::getInstance();
        game->init(0, 1, 1.0f, true);
        engine::ValueMap& user = game->getUserData();
        user[keys::USER_ID] = "fb1001";
        user[keys::USER_NAME] = "Ann Lee";
        user[keys::ICON_URL] = "http://pictures.invalid/ann.jpg";
        user[keys::USER_XP] = 120;
        user[keys::USER_WINS] = 3;
        user[keys::USER_LOSSES] = 1;
        engine::Settings::getInstance().set(settingkeys::MATCH_SECRET, kSecret);
        // The scripted server speaks WebSocket only: the opponents count as told already, so no
        // started-playing push reaches it (the social tests take that push at "/push").
        for (const char* opponent : {"fb2", "fb2002", "fb3003"})
            engine::UserDefault::getInstance()->setBoolForKey(
                std::string(opponent) + keys::NOTIFIED_SUFFIX, true);
        harness_.recordEvents(events::QMT_CUSTOM_EVENT);
    }

    void TearDown() override {
        MultiplayerEngine::destroyInstance();
        server_.reset();
        engine::NetworkThread::shutdown();
        VGame::destroyInstance();
        engine::Settings::getInstance().clear();
    }

    // Starts the scripted server and points the match host setting at it.
    ScriptedServer& serve(ScriptedServer::Script script) {
        server_.emplace(std::move(script));
        engine::Settings::getInstance().set(settingkeys::MATCH_HOST, server_->host());
        return *server_;
    }

    MultiplayerEngine* client() { return MultiplayerEngine::getInstance(); }

    // The match-server client's events on the bus, in order.
    std::vector<std::string> mpEvents() const {
        std::vector<std::string> names;
        for (const std::string& name : harness_.eventData(events::QMT_CUSTOM_EVENT))
            if (name.rfind("EVENT_MP_", 0) == 0) names.push_back(name);
        return names;
    }

    // Drains until the client has posted count events; false when they do not come.
    bool waitForEvents(std::size_t count) {
        return enginetest::drainUntil([&] { return mpEvents().size() >= count; });
    }

    // Drains until the server has recorded count texts.
    bool waitForHeard(std::size_t count) {
        return enginetest::drainUntil([&] { return server_->heard().size() >= count; });
    }

    // The bodies of the "mp_disconnect" reports, in order.
    std::vector<std::string> disconnectReports() const {
        std::vector<std::string> bodies;
        for (const auto& call : host_.callsTo("trackEvent"))
            if (call.args.at(0) == "mp_disconnect") bodies.push_back(call.args.at(1));
        return bodies;
    }

    engine::testing::Harness harness_;
    RecordingHost host_;
    std::optional<ScriptedServer> server_;
};

}  // namespace mptest
