// Settings: the one place configuration is read from — the network's timeouts and CA file now,
// the game's own keys (match host, service addresses) later. Values come from a JSON object file;
// nested objects become dotted keys, so {"network": {"connectTimeout": 5}} is read as
// "network.connectTimeout". set() overrides a value in memory, for tests and start-up code.
//
// Promises: every getter returns its default when the key is missing or holds another type (an
// integral double reads as an int, an int reads as a double). A file that is missing, unreadable
// or not a JSON object (JsonReader's limits included: 1 MiB, nesting) is logged and leaves the
// values as they were; it never stops the game.
//
// Thread rules: main thread only. Code on other threads gets the values it needs copied in.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <variant>

namespace engine {

class Settings {
public:
    // The file's name in the writable folder until the application names its own.
    static constexpr const char* DEFAULT_FILE_NAME = "settings.json";

    static Settings& getInstance();

    // Where the application keeps its settings: the environment variable that may name the file
    // (it wins over the writable folder's file; empty for none) and the file's name in the
    // writable folder.
    void setSource(const std::string& pathVariable, const std::string& fileName);
    // Reads the file named by the source's variable, or else the source's file in writableFolder
    // if it exists.
    void load(const std::string& writableFolder);
    // Merges the file's values over the current ones; false (and a log line) when it is unusable.
    bool loadFile(const std::string& path);
    void clear();

    std::string getString(const std::string& key, const std::string& def = "") const;
    int getInt(const std::string& key, int def = 0) const;
    double getDouble(const std::string& key, double def = 0) const;
    bool getBool(const std::string& key, bool def = false) const;

    void set(const std::string& key, const std::string& value);
    void set(const std::string& key, const char* value);
    void set(const std::string& key, int value);
    void set(const std::string& key, double value);
    void set(const std::string& key, bool value);

private:
    using Value = std::variant<std::string, std::int64_t, double, bool>;

    Settings() = default;
    // The value of key if it holds a T, else null.
    template <class T>
    const T* find(const std::string& key) const;

    std::map<std::string, Value> values_;
    std::string pathVariable_;
    std::string fileName_ = DEFAULT_FILE_NAME;
};

}  // namespace engine
