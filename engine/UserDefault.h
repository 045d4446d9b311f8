// UserDefault: the game's persistent key-value store (settings, counters, progress), kept in the
// SQLite database UserDefault.sqlite in the writable folder.
//
// Promises: sets change memory only; flush() commits every change since the last flush in one
// transaction, so after a crash storage holds either the state before a flush or after it, never
// a mix. A flush with nothing to commit writes nothing. Gets return the default only for a key
// that is absent; a present key reads leniently as the type asked for (see Value). A store that
// cannot be opened or read is never deleted or overwritten: the game runs on memory alone, flushes
// fail, and the file is left for the player to recover.
// Thread rules: main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "engine/base/Value.h"

struct sqlite3;

namespace engine {

class UserDefault {
public:
    static UserDefault* getInstance();
    // Closes the store without flushing: unflushed sets are lost, as after a crash.
    static void destroyInstance();

    UserDefault(const UserDefault&) = delete;
    UserDefault& operator=(const UserDefault&) = delete;

    bool getBoolForKey(const std::string& key, bool def = false) const;
    int getIntegerForKey(const std::string& key, int def = 0) const;
    int64_t getInt64ForKey(const std::string& key, int64_t def = 0) const;
    float getFloatForKey(const std::string& key, float def = 0) const;
    double getDoubleForKey(const std::string& key, double def = 0) const;
    std::string getStringForKey(const std::string& key, const std::string& def = "") const;

    void setBoolForKey(const std::string& key, bool value);
    void setIntegerForKey(const std::string& key, int value);
    void setInt64ForKey(const std::string& key, int64_t value);
    void setFloatForKey(const std::string& key, float value);
    void setDoubleForKey(const std::string& key, double value);
    void setStringForKey(const std::string& key, const std::string& value);
    void deleteValueForKey(const std::string& key);
    bool hasKey(const std::string& key) const;

    // True when storage holds every change made so far; false when the commit failed, in which
    // case the changes stay pending for the next flush.
    bool flush();
    // Flushes that committed something.
    int getFlushCount() const { return flushCount_; }
    // Keys changed since the last flush.
    std::size_t pendingChanges() const { return pending_.size(); }

private:
    explicit UserDefault(const std::string& path);
    ~UserDefault();

    void open(const std::string& path);
    bool loadAll();
    void close();
    const Value* find(const std::string& key) const;
    void set(const std::string& key, Value value);
    bool commit();

    sqlite3* db_ = nullptr;
    ValueMap values_;
    // The change per key since the last flush; nullopt marks a deletion.
    std::map<std::string, std::optional<Value>> pending_;
    int flushCount_ = 0;
};

}  // namespace engine
