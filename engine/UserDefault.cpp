/*
 * Keeps settings in memory and backs them with a single SQLite table. Opening reads the whole
 * table into values_, and from then on the getters touch memory alone. Setters and deletions
 * update values_ and note the change in pending_, and nothing reaches the disk until flush writes
 * the pending changes in one transaction. When the database cannot be used, db_ stays null and the
 * settings last as long as the object.
 */
#include "engine/storage/UserDefault.h"

#include <sqlite3.h>

#include "engine/base/Log.h"
#include "engine/storage/FileUtils.h"

namespace engine {

namespace {

constexpr const char* kFileName = "UserDefault.sqlite";
// How long SQLite keeps retrying while another connection holds the lock before it reports the
// database as busy.
constexpr int kBusyTimeoutMs = 2000;

// Rollback journal with full syncs: a commit is on disk when COMMIT returns, and a crash at any
// point leaves the last committed state.
constexpr const char* kSetupSql =
    "PRAGMA journal_mode=DELETE;"
    "PRAGMA synchronous=FULL;"
    "CREATE TABLE IF NOT EXISTS data(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, "
    "value);";
// loadAll and columnValue read these columns by position, as 0, 1 and 2, so the order here must
// match them. The value column has no declared type, so SQLite keeps each value as it was bound.
constexpr const char* kSelectSql = "SELECT key, type, value FROM data;";
// bindKey fills ?1 and bindValue fills ?2 and ?3. The replacement depends on key being the primary
// key; without that, each write would add another row.
constexpr const char* kUpsertSql =
    "INSERT OR REPLACE INTO data(key, type, value) VALUES(?1, ?2, ?3);";
constexpr const char* kDeleteSql = "DELETE FROM data WHERE key = ?1;";

UserDefault* gInstance = nullptr;

// Owns a prepared statement and finalizes it at the end of the scope. Copying is ruled out because
// two owners would finalize the same statement.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) {
        // A failed preparation leaves null, which callers detect through operator bool and which
        // sqlite3_finalize accepts.
        if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) stmt_ = nullptr;
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    sqlite3_stmt* get() const { return stmt_; }
    explicit operator bool() const { return stmt_ != nullptr; }

private:
    sqlite3_stmt* stmt_ = nullptr;
};

std::string columnText(sqlite3_stmt* stmt, int column) {
    // SQLite's pointer is good only until the next step or conversion, so the text is copied. The
    // byte count is asked for after the text, as it then describes that form, and it preserves
    // embedded zero bytes. An SQL NULL becomes an empty string.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, column)))
                : std::string();
}

Value columnValue(sqlite3_stmt* stmt, Value::Type type) {
    constexpr int kValue = 2;
    switch (type) {
        case Value::Type::BOOLEAN:
            return Value(sqlite3_column_int64(stmt, kValue) != 0);
        case Value::Type::INTEGER:
            // Narrowed through Value::asInt instead of a cast, so a stored number too big for int
            // is treated as Value treats it elsewhere.
            return Value(Value(sqlite3_column_int64(stmt, kValue)).asInt());
        case Value::Type::INT64:
            return Value(static_cast<int64_t>(sqlite3_column_int64(stmt, kValue)));
        case Value::Type::FLOAT:
            return Value(static_cast<float>(sqlite3_column_double(stmt, kValue)));
        case Value::Type::DOUBLE:
            return Value(sqlite3_column_double(stmt, kValue));
        // Strings land here, and so does a type number that has no case above.
        default:
            return Value(columnText(stmt, kValue));
    }
}

bool bindValue(sqlite3_stmt* stmt, const Value& value) {
    int rc = SQLITE_OK;
    switch (value.getType()) {
        case Value::Type::BOOLEAN:
        case Value::Type::INTEGER:
        case Value::Type::INT64:
            // Booleans share the integer form, so true is stored as 1, and the type column tells
            // it apart from the number 1 on loading.
            rc = sqlite3_bind_int64(stmt, 3, value.asInt64());
            break;
        case Value::Type::FLOAT:
        case Value::Type::DOUBLE:
            rc = sqlite3_bind_double(stmt, 3, value.asDouble());
            break;
        default: {
            const std::string text = value.asString();
            // text dies at the end of this block, before the statement runs, so SQLITE_TRANSIENT
            // makes SQLite take its own copy.
            rc = sqlite3_bind_text(stmt, 3, text.data(), static_cast<int>(text.size()),
                                   SQLITE_TRANSIENT);
        }
    }
    return rc == SQLITE_OK &&
           sqlite3_bind_int(stmt, 2, static_cast<int>(value.getType())) == SQLITE_OK;
}

bool bindKey(sqlite3_stmt* stmt, const std::string& key) {
    return sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT) ==
           SQLITE_OK;
}

bool runOnce(sqlite3_stmt* stmt) {
    // The statements run here return no rows, so one step completes them and a different result is
    // a failure.
    const bool ok = sqlite3_step(stmt) == SQLITE_DONE;
    // A statement that has been stepped must be reset before it takes new bindings. This happens
    // after a failure too, and commit reuses the same two statements for all its changes.
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return ok;
}

// Reads through one of Value's conversions, so a key stored as one type can be asked for as
// another. The default is returned only when the key is absent.
template <class T>
T readOr(const Value* value, T (Value::*read)() const, const T& def) {
    return value ? (value->*read)() : def;
}

}  // namespace

UserDefault* UserDefault::getInstance() {
    if (!gInstance)
        gInstance = new UserDefault(FileUtils::getInstance()->getWritablePath() + kFileName);
    return gInstance;
}

void UserDefault::destroyInstance() {
    delete gInstance;
    gInstance = nullptr;
}

UserDefault::UserDefault(const std::string& path) {
    open(path);
}

UserDefault::~UserDefault() {
    close();
}

void UserDefault::open(const std::string& path) {
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    // The steps run in order and the first failure ends the chain. SQLite usually provides a
    // handle even when opening fails, so the message can be read from it and it still has to be
    // closed; a null handle means memory ran out.
    if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK ||
        sqlite3_busy_timeout(db_, kBusyTimeoutMs) != SQLITE_OK ||
        sqlite3_exec(db_, kSetupSql, nullptr, nullptr, nullptr) != SQLITE_OK || !loadAll()) {
        log("UserDefault: cannot use %s (%s); settings are kept in memory only", path.c_str(),
            db_ ? sqlite3_errmsg(db_) : "out of memory");
        // loadAll may have stored some rows before it failed. They are dropped so that the
        // settings do not start from half a table.
        values_.clear();
        close();
    }
}

bool UserDefault::loadAll() {
    const Statement select(db_, kSelectSql);
    if (!select) return false;
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(select.get())) == SQLITE_ROW) {
        const auto type = static_cast<Value::Type>(sqlite3_column_int(select.get(), 1));
        values_[columnText(select.get(), 0)] = columnValue(select.get(), type);
    }
    // The loop also ends on an error, so only SQLITE_DONE shows that every row was read.
    return rc == SQLITE_DONE;
}

void UserDefault::close() {
    // Closing null does nothing, so this may run again in the destructor after a failed open. The
    // null db_ then tells flush that there is no database.
    sqlite3_close_v2(db_);
    db_ = nullptr;
}

// The pointer refers into values_ and holds until that key is erased or the map is cleared.
const Value* UserDefault::find(const std::string& key) const {
    const auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

bool UserDefault::getBoolForKey(const std::string& key, bool def) const {
    return readOr(find(key), &Value::asBool, def);
}

int UserDefault::getIntegerForKey(const std::string& key, int def) const {
    return readOr(find(key), &Value::asInt, def);
}

int64_t UserDefault::getInt64ForKey(const std::string& key, int64_t def) const {
    return readOr(find(key), &Value::asInt64, def);
}

float UserDefault::getFloatForKey(const std::string& key, float def) const {
    return readOr(find(key), &Value::asFloat, def);
}

double UserDefault::getDoubleForKey(const std::string& key, double def) const {
    return readOr(find(key), &Value::asDouble, def);
}

std::string UserDefault::getStringForKey(const std::string& key, const std::string& def) const {
    return readOr(find(key), &Value::asString, def);
}

void UserDefault::setBoolForKey(const std::string& key, bool value) {
    set(key, Value(value));
}
void UserDefault::setIntegerForKey(const std::string& key, int value) {
    set(key, Value(value));
}
void UserDefault::setInt64ForKey(const std::string& key, int64_t value) {
    set(key, Value(value));
}
void UserDefault::setFloatForKey(const std::string& key, float value) {
    set(key, Value(value));
}
void UserDefault::setDoubleForKey(const std::string& key, double value) {
    set(key, Value(value));
}
void UserDefault::setStringForKey(const std::string& key, const std::string& value) {
    set(key, Value(value));
}

void UserDefault::set(const std::string& key, Value value) {
    const Value* current = find(key);
    // Setting an equal value again adds nothing to pending_, so it causes no disk write.
    if (current && *current == value) return;
    values_[key] = value;
    // pending_ holds one entry per key, so several changes before a flush are written once, with
    // the latest value.
    pending_[key] = std::move(value);
}

void UserDefault::deleteValueForKey(const std::string& key) {
    if (values_.erase(key) == 0) return;
    // nullopt marks a deletion and replaces a pending write of the same key. If the key was never
    // on disk, the DELETE matches no row and still succeeds.
    pending_[key] = std::nullopt;
}

bool UserDefault::hasKey(const std::string& key) const {
    return find(key) != nullptr;
}

bool UserDefault::flush() {
    // With nothing to write the answer is true even without a database. With changes waiting and
    // no database it is false.
    if (pending_.empty()) return true;
    if (!db_) return false;
    if (!commit()) {
        log("UserDefault: flush failed (%s); the changes stay pending", sqlite3_errmsg(db_));
        return false;
    }
    // Cleared only after the commit succeeded, so a failed flush can be repeated with the same
    // changes plus any made since.
    pending_.clear();
    ++flushCount_;
    return true;
}

bool UserDefault::commit() {
    const Statement upsert(db_, kUpsertSql);
    const Statement remove(db_, kDeleteSql);
    if (!upsert || !remove) return false;
    // IMMEDIATE takes the write lock at the start, so a conflict with another writer shows up
    // here, before any change has been made.
    if (sqlite3_exec(db_, "BEGIN IMMEDIATE;", nullptr, nullptr, nullptr) != SQLITE_OK) return false;
    bool ok = true;
    for (const auto& [key, change] : pending_) {
        if (change) {
            ok = bindKey(upsert.get(), key) && bindValue(upsert.get(), *change) &&
                 runOnce(upsert.get());
        } else {
            ok = bindKey(remove.get(), key) && runOnce(remove.get());
        }
        // One failed change stops the loop, and the rollback below undoes those before it, so the
        // table holds either all pending changes or none.
        if (!ok) break;
    }
    if (ok && sqlite3_exec(db_, "COMMIT;", nullptr, nullptr, nullptr) == SQLITE_OK) return true;
    // Also reached when COMMIT itself fails. A transaction left open would make the BEGIN of the
    // next flush fail.
    sqlite3_exec(db_, "ROLLBACK;", nullptr, nullptr, nullptr);
    return false;
}

}  // namespace engine
