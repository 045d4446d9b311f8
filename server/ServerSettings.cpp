/*
 * Fills the settings from two sources through one table, FIELDS, which gives each key its member
 * and its lowest value. load() applies the JSON file first and the environment second, so a
 * variable overrides the file, and last checks the limits that the table does not hold. Both
 * sources meet in setNumber(), so a number obeys the same range whichever way it came. Members are
 * written as they are read, so after a failure the settings may be partly filled.
 */
#include "server/ServerSettings.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <variant>

namespace {

using Member =
    std::variant<std::string ServerSettings::*, int ServerSettings::*, double ServerSettings::*>;

// The member pointer's type also decides how a value is parsed: the setters ask the variant which
// of the three it holds.
struct Field {
    const char* key;
    Member member;
    double minimum;  // for numbers
};

// Fills the minimum of the text rows, where it is never read.
constexpr double ANY = -1e300;

// A setting needs a row here to be settable at all: without one, its key in the file is an error
// and its variable is ignored. The two Redis times accept 0, which asks for a derived value.
const Field FIELDS[] = {
    {"listen", &ServerSettings::listen, ANY},
    {"port", &ServerSettings::port, 0},
    {"threads", &ServerSettings::threads, 0},
    {"secret", &ServerSettings::secret, ANY},
    {"secretFile", &ServerSettings::secretFile, ANY},
    {"dataFolder", &ServerSettings::dataFolder, ANY},
    {"quickMatchExpirySeconds", &ServerSettings::quickMatchExpirySeconds, 0.01},
    {"inviteExpirySeconds", &ServerSettings::inviteExpirySeconds, 0.01},
    {"xpWindow", &ServerSettings::xpWindow, 0},
    {"xpWidenPerSecond", &ServerSettings::xpWidenPerSecond, 0},
    {"pairingSweepSeconds", &ServerSettings::pairingSweepSeconds, 0.01},
    {"authTimeoutSeconds", &ServerSettings::authTimeoutSeconds, 0.01},
    {"pingIntervalSeconds", &ServerSettings::pingIntervalSeconds, 0.01},
    {"pongWaitSeconds", &ServerSettings::pongWaitSeconds, 0.01},
    {"closeGraceSeconds", &ServerSettings::closeGraceSeconds, 0.01},
    {"httpTimeoutSeconds", &ServerSettings::httpTimeoutSeconds, 0.01},
    {"statsIntervalSeconds", &ServerSettings::statsIntervalSeconds, 0.01},
    {"maxMessageBytes", &ServerSettings::maxMessageBytes, 64},
    {"maxJsonDepth", &ServerSettings::maxJsonDepth, 2},
    {"messagesPerSecond", &ServerSettings::messagesPerSecond, 0.01},
    {"messageBurst", &ServerSettings::messageBurst, 1},
    {"maxQueuedMessages", &ServerSettings::maxQueuedMessages, 1},
    {"maxConnectionsPerAddress", &ServerSettings::maxConnectionsPerAddress, 1},
    {"authFailuresPerMinute", &ServerSettings::authFailuresPerMinute, 0.01},
    {"authFailureBurst", &ServerSettings::authFailureBurst, 1},
    {"maxPushBytes", &ServerSettings::maxPushBytes, 256},
    {"pushesPerMinutePerAddress", &ServerSettings::pushesPerMinutePerAddress, 0.01},
    {"pushBurstPerAddress", &ServerSettings::pushBurstPerAddress, 1},
    {"pushesPerMinutePerToken", &ServerSettings::pushesPerMinutePerToken, 0.01},
    {"pushBurstPerToken", &ServerSettings::pushBurstPerToken, 1},
    {"pushTokenDays", &ServerSettings::pushTokenDays, 0.0001},
    {"pushGatewayUrl", &ServerSettings::pushGatewayUrl, ANY},
    {"pushGatewayKey", &ServerSettings::pushGatewayKey, ANY},
    {"pushRetries", &ServerSettings::pushRetries, 0},
    {"pushRetryDelaySeconds", &ServerSettings::pushRetryDelaySeconds, 0},
    {"pushQueueSize", &ServerSettings::pushQueueSize, 1},
    {"maxPushFiles", &ServerSettings::maxPushFiles, 1},
    {"redisHost", &ServerSettings::redisHost, ANY},
    {"redisPort", &ServerSettings::redisPort, 1},
    {"redisPassword", &ServerSettings::redisPassword, ANY},
    {"nodeId", &ServerSettings::nodeId, ANY},
    {"redisLivenessSeconds", &ServerSettings::redisLivenessSeconds, 0},
    {"redisTimeoutSeconds", &ServerSettings::redisTimeoutSeconds, 0},
};

constexpr const char* ENVIRONMENT_PREFIX = "WORDCHAIN_SERVER_";
constexpr std::size_t MAX_NODE_ID_BYTES = 64;
constexpr double LONGEST_REDIS_COMMAND_SECONDS = 1;

// A node id becomes part of Redis key names and patterns: no blanks, separators or wildcards.
bool goodNodeId(const std::string& id) {
    if (id.size() > MAX_NODE_ID_BYTES) return false;
    // The cast matters: isalnum() is undefined for a negative char, which a non-ASCII byte can be.
    // An empty id passes, as the loop finds nothing to refuse.
    for (char c : id)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_') return false;
    return true;
}

std::string environmentName(const char* key) {
    std::string name = ENVIRONMENT_PREFIX;
    for (const char* c = key; *c; ++c) {
        // Each capital opens a new word: maxJsonDepth becomes WORDCHAIN_SERVER_MAX_JSON_DEPTH. Two
        // capitals in a row would be split into two words.
        if (std::isupper(static_cast<unsigned char>(*c))) name += '_';
        name += static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
    }
    return name;
}

bool setNumber(ServerSettings& settings, const Field& field, double value, std::string& error) {
    // The finite test is needed for NaN, which compares false with every minimum and would slip
    // through; strtod() does accept "nan" and "inf".
    if (!std::isfinite(value) || value < field.minimum) {
        error = std::string("setting ") + field.key + " is out of range";
        return false;
    }
    if (auto* member = std::get_if<int ServerSettings::*>(&field.member)) {
        // The upper bound is tested before the cast, as converting a double beyond int's range is
        // undefined. 1e3 is taken as 1000, while 20.5 is refused.
        if (value != std::floor(value) || value > 1e9) {
            error = std::string("setting ") + field.key + " must be a whole number";
            return false;
        }
        settings.*(*member) = static_cast<int>(value);
    } else {
        settings.*std::get<double ServerSettings::*>(field.member) = value;
    }
    return true;
}

bool setFromJson(ServerSettings& settings, const Field& field, const rapidjson::Value& value,
                 std::string& error) {
    if (auto* member = std::get_if<std::string ServerSettings::*>(&field.member)) {
        if (!value.IsString()) {
            error = std::string("setting ") + field.key + " must be a text";
            return false;
        }
        settings.*(*member) = value.GetString();
        return true;
    }
    if (!value.IsNumber()) {
        error = std::string("setting ") + field.key + " must be a number";
        return false;
    }
    return setNumber(settings, field, value.GetDouble(), error);
}

bool setFromText(ServerSettings& settings, const Field& field, const std::string& text,
                 std::string& error) {
    if (auto* member = std::get_if<std::string ServerSettings::*>(&field.member)) {
        // A variable set to nothing is still set: it clears a text that the file gave.
        settings.*(*member) = text;
        return true;
    }
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // strtod() stops at the first character it can't use, so "10s" leaves end at the s and fails.
    // Empty text leaves end at the terminator and needs its own test.
    if (text.empty() || *end != '\0') {
        error = "environment variable " + environmentName(field.key) + " must be a number";
        return false;
    }
    return setNumber(settings, field, value, error);
}

bool loadFile(const std::string& file, ServerSettings& settings, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot read the settings file " + file;
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    rapidjson::Document document;
    document.Parse(text.str().c_str());
    if (document.HasParseError() || !document.IsObject()) {
        error = "the settings file " + file + " is not a JSON object";
        if (document.HasParseError())
            error += std::string(": ") + rapidjson::GetParseError_En(document.GetParseError());
        return false;
    }
    for (const auto& member : document.GetObject()) {
        const std::string key = member.name.GetString();
        const Field* found = nullptr;
        // Keys must match in case too. A key given twice is accepted and the later one wins, since
        // members are applied in order.
        for (const Field& field : FIELDS)
            if (key == field.key) found = &field;
        if (!found) {
            error = "unknown setting " + key + " in " + file;
            return false;
        }
        if (!setFromJson(settings, *found, member.value, error)) return false;
    }
    return true;
}

}  // namespace

bool ServerSettings::load(const std::string& file, ServerSettings& settings, std::string& error) {
    if (!file.empty() && !loadFile(file, settings, error)) return false;
    for (const Field& field : FIELDS) {
        const char* value = std::getenv(environmentName(field.key).c_str());
        if (value && !setFromText(settings, field, value, error)) return false;
    }
    // Ports are checked only after both sources, as the table has no upper limits: 70000 in the
    // file passes if the environment replaces it with 8080.
    if (settings.port > 65535) {
        error = "setting port is out of range";
        return false;
    }
    if (settings.redisPort > 65535) {
        error = "setting redisPort is out of range";
        return false;
    }
    if (!goodNodeId(settings.nodeId)) {
        error = "setting nodeId may hold only letters, digits, '-' and '_' (at most 64)";
        return false;
    }
    return true;
}

double ServerSettings::livenessSeconds() const {
    // With the default pong wait of 25 s the key lives 12.5 s.
    return redisLivenessSeconds > 0 ? redisLivenessSeconds : pongWaitSeconds / 2;
}

double ServerSettings::redisCommandSeconds() const {
    // The cap of one second applies to the derived value only: a pong wait of 25 gives min(1,
    // 6.25) = 1, one of 2 gives 0.5, and a set value is taken as it is.
    return redisTimeoutSeconds > 0 ? redisTimeoutSeconds
                                   : std::min(LONGEST_REDIS_COMMAND_SECONDS, pongWaitSeconds / 4);
}

std::string ServerSettings::writableFolder() const {
    if (!dataFolder.empty()) return dataFolder;
    // An empty variable counts as unset, and with no usable HOME either the path starts at the
    // working directory. The generated secret is looked up under this folder, so a start with
    // other variables can end up with another secret.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::string(xdg) + "/wordchain";
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : ".") + "/.local/share/wordchain";
}
