/*
 * Builds one JSON object per event in a buffer of the calling thread, then writes it to standard
 * error under a process-wide lock. The switch is read first, so a disabled log costs no
 * formatting.
 */
#include "server/ServerLog.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>

namespace {

std::mutex g_mutex;
std::atomic<bool> g_enabled{true};

std::string utcNow() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() %
        1000;
    // gmtime_r fills this local struct, so threads that format times at once share no buffer; no
    // lock is held yet.
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900,
                  utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec,
                  static_cast<int>(millis));
    return text;
}

}  // namespace

void ServerLog::write(const char* event, Fields fields) {
    if (!g_enabled) return;
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    writer.Key("ts");
    writer.String(utcNow().c_str());
    writer.Key("event");
    writer.String(event);
    for (const auto& [key, value] : fields) {
        writer.Key(key);
        // The size is passed along so that a text holding a null byte is written whole.
        if (const auto* text = std::get_if<std::string>(&value))
            writer.String(text->c_str(), static_cast<rapidjson::SizeType>(text->size()));
        else if (const auto* number = std::get_if<long long>(&value))
            writer.Int64(*number);
        else
            writer.Double(std::get<double>(value));
    }
    writer.EndObject();
    // Only the output is locked. The time was taken earlier, so neighbouring lines may be slightly
    // out of time order.
    std::lock_guard lock(g_mutex);
    std::fprintf(stderr, "%s\n", buffer.GetString());
    std::fflush(stderr);
}

void ServerLog::setEnabled(bool enabled) {
    g_enabled = enabled;
}
