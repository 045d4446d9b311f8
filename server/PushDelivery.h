// PushDelivery: hands accepted pushes on, one at a time on its own thread. With a gateway set
// (pushGatewayUrl, http:// or https://), each payload is POSTed to it as JSON with the header
// "Authorization: key=" + pushGatewayKey, retried on a failed connection or a 5xx or 429 answer.
// Without one, each payload becomes a file of its own in the delivery folder PUSH_FOLDER_NAME
// of the writable folder, named <milliseconds>-<random>.json and renamed into place once
// complete, for the desktop host to read.
//
// Promises: the queue is bounded (pushQueueSize) and enqueue() refuses past it; the folder holds
// at most maxPushFiles; stop() returns within a few seconds and drops what is still queued.
//
// Thread rules: enqueue() from any thread; start() and stop() from the owner.
#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

#include "server/ServerMetrics.h"
#include "server/ServerSettings.h"

class PushDelivery {
public:
    static constexpr const char* PUSH_FOLDER_NAME = "pushes";

    PushDelivery(const ServerSettings& settings, ServerMetrics& metrics);
    ~PushDelivery();

    // false with the reason when the gateway's address is not usable.
    bool start(std::string& error);
    void stop();
    bool enqueue(std::string payload);
    std::string folder() const;
    bool usesGateway() const { return !settings_.pushGatewayUrl.empty(); }

private:
    void run();
    bool deliver(const std::string& payload);
    bool writeFile(const std::string& payload);
    // 0 when the request did not complete, else the HTTP status.
    int post(const std::string& payload);

    const ServerSettings settings_;
    ServerMetrics& metrics_;
    std::string scheme_, host_, port_, target_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::string> queue_;
    bool stopping_ = false;
    std::thread thread_;
};
