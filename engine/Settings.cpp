/*
 * Holds typed values in one flat map, filled from JSON files and by set. Nested objects become
 * dotted keys, and a later load or set replaces a value under the same key while the others stay.
 * A file named by the environment variable is read on construction and takes the place of the one
 * in the writable folder. Getters return the caller's default when a key is missing or its value
 * has an unsuitable type.
 */
#include "engine/storage/Settings.h"

#include "engine/base/Log.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

namespace engine {

namespace {

using Values = std::map<std::string, std::variant<std::string, std::int64_t, double, bool>>;

// Collects every leaf of a JSON object under its dotted path. Arrays and nulls have no typed
// getter, so they are skipped rather than turned into something a getter would misread.
void flatten(const rapidjson::Value& object, const std::string& prefix, Values& out) {
    for (const auto& member : object.GetObject()) {
        const std::string key = prefix + member.name.GetString();
        const rapidjson::Value& value = member.value;
        if (value.IsObject()) {
            // {"audio": {"volume": 0.5}} is stored as "audio.volume" = 0.5.
            flatten(value, key + ".", out);
        } else if (value.IsString()) {
            // The explicit length keeps text after an embedded null character.
            out[key] = std::string(value.GetString(), value.GetStringLength());
        } else if (value.IsBool()) {
            out[key] = value.GetBool();
        } else if (value.IsInt64()) {
            // Must come before the IsNumber test, which holds for integers too. 3 is stored as an
            // integer, 3.0 as a double, and an integer too large for 64 signed bits also ends up
            // as a double.
            out[key] = value.GetInt64();
        } else if (value.IsNumber()) {
            out[key] = value.GetDouble();
        }
    }
}

}  // namespace

Settings& Settings::getInstance() {
    static Settings settings;
    return settings;
}

Settings::Settings() {
    if (const char* path = std::getenv(PATH_VARIABLE); path && *path) loadFile(path);
}

void Settings::load(const std::string& writableFolder) {
    // The file is read again here, so its values replace those set since construction. If it
    // cannot be read, the folder's file is still not tried.
    if (const char* path = std::getenv(PATH_VARIABLE); path && *path) {
        loadFile(path);
        return;
    }
    const std::filesystem::path path = std::filesystem::path(writableFolder) / FILE_NAME;
    std::error_code ec;
    // A missing file is normal here and passes without a log line; the error code overload reports
    // file system errors without throwing.
    if (std::filesystem::is_regular_file(path, ec)) loadFile(path.string());
}

bool Settings::loadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        log("Settings: cannot read %s", path.c_str());
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    const std::string json = text.str();

    rapidjson::Document document;
    document.Parse(json.c_str(), json.size());
    if (document.HasParseError()) {
        log("Settings: %s is not valid JSON (offset %zu: %s); ignored", path.c_str(),
            document.GetErrorOffset(), rapidjson::GetParseError_En(document.GetParseError()));
        return false;
    }
    if (!document.IsObject()) {
        log("Settings: %s does not hold a JSON object; ignored", path.c_str());
        return false;
    }
    // Values are merged only after the whole file has parsed, so a broken file leaves the current
    // ones untouched.
    Values loaded;
    flatten(document, "", loaded);
    for (auto& [key, value] : loaded) values_[key] = std::move(value);
    return true;
}

void Settings::clear() {
    values_.clear();
}

template <class T>
const T* Settings::find(const std::string& key) const {
    const auto it = values_.find(key);
    // A value of another type gives null, just like a missing key, and the lookup adds no entry.
    return it == values_.end() ? nullptr : std::get_if<T>(&it->second);
}

std::string Settings::getString(const std::string& key, const std::string& def) const {
    const auto* text = find<std::string>(key);
    return text ? *text : def;
}

int Settings::getInt(const std::string& key, int def) const {
    constexpr double lowest = std::numeric_limits<int>::min();
    constexpr double highest = std::numeric_limits<int>::max();
    if (const auto* whole = find<std::int64_t>(key)) {
        // Both limits are exact as doubles. A value outside them gives the default instead of
        // being cut to fit.
        if (*whole < lowest || *whole > highest) return def;
        return static_cast<int>(*whole);
    }
    if (const auto* real = find<double>(key)) {
        // 2.0 gives 2 and 2.5 gives the default. NaN differs from itself, so it fails the first
        // test; infinities fail the range tests.
        if (std::trunc(*real) != *real || *real < lowest || *real > highest) return def;
        return static_cast<int>(*real);
    }
    return def;
}

double Settings::getDouble(const std::string& key, double def) const {
    if (const auto* real = find<double>(key)) return *real;
    // A whole number in the file, such as 1, is stored as an integer but must still be readable as
    // a double.
    if (const auto* whole = find<std::int64_t>(key)) return static_cast<double>(*whole);
    return def;
}

bool Settings::getBool(const std::string& key, bool def) const {
    const auto* flag = find<bool>(key);
    return flag ? *flag : def;
}

void Settings::set(const std::string& key, const std::string& value) {
    values_[key] = value;
}

// Without this overload a string literal would pick the bool one, because pointer to bool is a
// built-in conversion and std::string needs a constructor.
void Settings::set(const std::string& key, const char* value) {
    values_[key] = std::string(value);
}

void Settings::set(const std::string& key, int value) {
    // Widened to the integer type that getInt and getDouble look up.
    values_[key] = static_cast<std::int64_t>(value);
}

void Settings::set(const std::string& key, double value) {
    values_[key] = value;
}

void Settings::set(const std::string& key, bool value) {
    values_[key] = value;
}

}  // namespace engine
