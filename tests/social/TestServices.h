// TestServices: the game's three outside HTTP services as small real servers on loopback, one port
// for all: the player-id service ("/userID", checking the Basic credential), the player-data
// service (per-player word lists kept in memory: retrieve, create and update appending; the
// brain-power thresholds file) and the match host's "/push". Each answers as the test sets it up
// and records every request it receives, in order.
//
// Thread rules: the test's thread sets it up and reads the record; the server's thread answers.
// Every wait is bounded (LoopbackServer).
#pragma once

#include <atomic>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "rapidjson/document.h"
#include "rapidjson/stringbuffer.h"
#include "rapidjson/writer.h"
#include "tests/engine/LoopbackServer.h"

namespace socialtest {

namespace http = enginetest::http;

// 68 characters of Base64, as the deployment supplies it.
inline const std::string kCredential(
    "dGVzdC1jbGllbnQ6dGVzdC1zZWNyZXQtZm9yLXRoZS1wbGF5ZXItaWQtc2VydmljZQ==");

// The server runs answer() for each connection. The test's setters change what the next answer
// will be, and requests() and answered() report what has happened. The mode, the word lists and
// the record are shared between the two threads and guarded by mutex_, while answered_ is atomic
// so a waiting test can poll it without the lock.
class TestServices {
public:
    // Holds its own copies of the texts, so an entry stays valid after the connection's message is
    // gone.
    struct Request {
        std::string method, target, authorization, contentType, body;
    };
    enum class PlayerIdMode { Number, DbFail, ServerError, NotJson, NoUserId, Slow };
    enum class ThresholdsMode { Served, NotFound, ServerError };

    TestServices()
        : server_([this](enginetest::tcp::socket& socket) {
              // The count rises after answer() returns, that is, once the reply has been written
              // or a slow client has closed the connection.
              answer(socket);
              ++answered_;
          }) {}

    std::string url() const { return "http://127.0.0.1:" + std::to_string(server_.port()); }
    // The same address as url() but without the scheme, as the match host setting takes it.
    std::string host() const { return "127.0.0.1:" + std::to_string(server_.port()); }

    // Returns a copy, so the test can go through it while the server's thread adds more.
    std::vector<Request> requests() {
        std::lock_guard lock(mutex_);
        return requests_;
    }
    std::vector<Request> requestsTo(const std::string& target) {
        // Goes through requests() for the lock. Locking mutex_ here as well would deadlock, since
        // a std::mutex is not recursive.
        std::vector<Request> found;
        for (const Request& request : requests())
            if (request.target == target) found.push_back(request);
        return found;
    }
    // How many requests have been answered completely (or, for a slow answer, given up).
    int answered() const { return answered_; }
    // Counts requests when they are received, so it can be ahead of answered() while a reply is
    // still being made.
    std::size_t count() {
        std::lock_guard lock(mutex_);
        return requests_.size();
    }

    // The player-id service.
    void setPlayerId(PlayerIdMode mode, std::string number = "123456789") {
        std::lock_guard lock(mutex_);
        playerIdMode_ = mode;
        number_ = std::move(number);
    }
    // The player-data service.
    void setWords(const std::string& playerId, std::vector<std::string> words) {
        std::lock_guard lock(mutex_);
        // Replaces the whole list. An empty vector still makes the player known, which retrieve
        // answers differently from an unknown player.
        lists_[playerId] = std::move(words);
    }
    // No value means the player has no list at all; an empty vector means the list exists without
    // words.
    std::optional<std::vector<std::string>> words(const std::string& playerId) {
        std::lock_guard lock(mutex_);
        const auto found = lists_.find(playerId);
        if (found == lists_.end()) return std::nullopt;
        return found->second;
    }
    // Updates fail with 500 while set.
    void setUpdatesFail(bool fail) {
        std::lock_guard lock(mutex_);
        updatesFail_ = fail;
    }
    void setThresholds(ThresholdsMode mode, std::string body = "") {
        std::lock_guard lock(mutex_);
        thresholdsMode_ = mode;
        thresholds_ = std::move(body);
    }
    // The match host's "/push" answers with this status.
    void setPushStatus(http::status status) {
        std::lock_guard lock(mutex_);
        pushStatus_ = status;
    }

private:
    void answer(enginetest::tcp::socket& socket) {
        // Reads before taking the lock, so a client that sends slowly does not block the test's
        // thread.
        auto request = enginetest::readRequest(socket);
        Request seen{std::string(request.method_string()), std::string(request.target()),
                     std::string(request[http::field::authorization]),
                     std::string(request[http::field::content_type]), request.body()};
        // A unique_lock rather than a lock_guard, because it has to be released before the reply
        // is written or a slow client is waited for.
        std::unique_lock lock(mutex_);
        // Recorded before any check, so refused requests are seen by the test too.
        requests_.push_back(seen);
        if (seen.target == "/userID") {
            if (playerIdMode_ == PlayerIdMode::Slow) {
                // Holding the lock during this wait would block the test in setPlayerId() or
                // requests() until the client gave up.
                lock.unlock();
                enginetest::waitForPeerToClose(socket);
                return;
            }
            // Checked before the mode, so a wrong credential gets 401 whatever answer was set up.
            // Slow has already returned by then.
            if (seen.authorization != "Basic " + kCredential)
                return reply(socket, lock, http::status::unauthorized, "");
            switch (playerIdMode_) {
                case PlayerIdMode::Number:
                    // The number is put in without escaping, so a test must pass text that needs
                    // none inside a JSON string.
                    return reply(socket, lock, http::status::ok,
                                 "{\"userID\":\"" + number_ + "\"}");
                case PlayerIdMode::DbFail:
                    return reply(socket, lock, http::status::ok, R"({"userID":"dbFail"})");
                case PlayerIdMode::ServerError:
                    return reply(socket, lock, http::status::internal_server_error, "");
                case PlayerIdMode::NotJson:
                    return reply(socket, lock, http::status::ok, "<html>busy</html>");
                case PlayerIdMode::NoUserId:
                    return reply(socket, lock, http::status::ok, R"({"id":"123456789"})");
                // Not reached, since Slow returned above and the mode cannot change while the lock
                // is held. It is listed so the switch names every mode.
                case PlayerIdMode::Slow:
                    break;
            }
        } else if (seen.target == "/glyphspar/index.php") {
            return wordList(socket, lock, seen.body);
        } else if (seen.target == "/glyphspar/brainpower/main.php") {
            switch (thresholdsMode_) {
                case ThresholdsMode::Served:
                    return reply(socket, lock, http::status::ok, thresholds_);
                case ThresholdsMode::NotFound:
                    return reply(socket, lock, http::status::not_found, "not here");
                case ThresholdsMode::ServerError:
                    return reply(socket, lock, http::status::internal_server_error, "broken");
            }
        } else if (seen.target == "/push") {
            return reply(socket, lock, pushStatus_, "");
        }
        // Any other target gets 404. The comparison is exact, so a known path with a query string
        // ends here too.
        reply(socket, lock, http::status::not_found, "");
    }

    // Called with the lock held. Each path ends in reply(), which releases it.
    void wordList(enginetest::tcp::socket& socket, std::unique_lock<std::mutex>& lock,
                  const std::string& body) {
        rapidjson::Document call;
        call.Parse(body.c_str(), body.size());
        // The order matters: HasMember() may only be called on an object and GetString() only on a
        // string. A body that fails to parse is not an object and gets 400.
        if (!call.IsObject() || !call.HasMember("playerId") || !call["playerId"].IsString() ||
            !call.HasMember("function") || !call["function"].IsString())
            return reply(socket, lock, http::status::bad_request, "");
        const std::string player = call["playerId"].GetString();
        const std::string function = call["function"].GetString();
        if (function == "retrieve") {
            const auto found = lists_.find(player);
            // An unknown player gets an object without newWords, while an existing empty list
            // gives {"newWords":[]}. The game answers the first with a create.
            if (found == lists_.end()) return reply(socket, lock, http::status::ok, "{}");
            rapidjson::StringBuffer out;
            rapidjson::Writer<rapidjson::StringBuffer> writer(out);
            writer.StartObject();
            writer.Key("newWords");
            writer.StartArray();
            for (const std::string& word : found->second) writer.String(word.c_str());
            writer.EndArray();
            writer.EndObject();
            return reply(socket, lock, http::status::ok, out.GetString());
        }
        if (function == "create") {
            // try_emplace leaves an existing list alone, so a repeated create loses no words.
            lists_.try_emplace(player);
            return reply(socket, lock, http::status::ok, "{}");
        }
        if (function == "update" && call.HasMember("newWords") && call["newWords"].IsArray()) {
            // Fails before the list is touched, so the stored words stay as they were.
            if (updatesFail_) return reply(socket, lock, http::status::internal_server_error, "");
            // Creates the list if there is none, so an update also works without an earlier
            // create. Words are appended without removing duplicates: ["a"] updated with
            // ["a",5,"b"] becomes ["a","a","b"], as entries that are not text are skipped.
            auto& list = lists_[player];
            for (const auto& word : call["newWords"].GetArray())
                if (word.IsString()) list.emplace_back(word.GetString());
            return reply(socket, lock, http::status::ok, "{}");
        }
        reply(socket, lock, http::status::bad_request, "");
    }

    // The lock must be held on entry, since unlocking one that is not held throws. It is released
    // before writing so that network time does not block the test's thread.
    static void reply(enginetest::tcp::socket& socket, std::unique_lock<std::mutex>& lock,
                      http::status status, const std::string& body) {
        lock.unlock();
        enginetest::writeResponse(socket, status, body);
    }

    std::mutex mutex_;
    std::vector<Request> requests_;
    PlayerIdMode playerIdMode_ = PlayerIdMode::Number;
    std::string number_ = "123456789";
    std::map<std::string, std::vector<std::string>> lists_;
    bool updatesFail_ = false;
    ThresholdsMode thresholdsMode_ = ThresholdsMode::Served;
    std::string thresholds_;
    http::status pushStatus_ = http::status::accepted;
    std::atomic<int> answered_{0};
    // Declared last so that it is constructed after, and destroyed before, the members its
    // callback uses. Moving it up would let the server's thread meet members that do not exist yet
    // or any more.
    enginetest::LoopbackServer server_;
};

}  // namespace socialtest
