#include "engine/store/sqlite_store.h"

#include <sqlite3.h>

#include <algorithm>
#include <bit>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <system_error>

#include "engine/core/log.h"

namespace sky {
namespace fs = std::filesystem;

namespace {

constexpr const char* kCreateSchema =
    "BEGIN IMMEDIATE;"
    "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL,"
    " int_value INTEGER, real_value REAL, text_value TEXT) WITHOUT ROWID;"
    "PRAGMA user_version = 1;"
    "COMMIT;";
static_assert(SqliteStore::kSchemaVersion == 1, "kCreateSchema writes user_version 1");
constexpr const char* kSelectAll = "SELECT key, kind, int_value, real_value, text_value FROM prefs";

bool IsDamage(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT;
}

// Errors after which the open connection stays usable: the next try reuses it.
bool IsTransient(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_FULL || primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

std::string ErrorText(sqlite3* db, int rc) {
    return db ? std::string(sqlite3_errmsg(db)) : std::string(sqlite3_errstr(rc));
}

// Every line of the store starts with "Store: " (the log keeps each call on one line).
template <class... Args>
void StoreLog(const Args&... parts) {
    Log("Store: ", parts...);
}

std::string UtcStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

fs::path WithSuffix(const fs::path& p, const std::string& suffix) {
    fs::path out = p;
    out += suffix;
    return out;
}

// Step a one-row statement (a pragma or a count); return its first column as text in `out`.
int QueryText(sqlite3* db, const char* sql, std::string& out) {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(st);
        if (rc == SQLITE_ROW) {
            const unsigned char* t = sqlite3_column_text(st, 0);
            out.assign(t ? reinterpret_cast<const char*>(t) : "");
            rc = SQLITE_OK;
        } else if (rc == SQLITE_DONE) {
            out.clear();
            rc = SQLITE_OK;
        }
    }
    sqlite3_finalize(st);
    return rc;
}

}  // namespace

// A prepared statement reused for every commit; keys and values are always bound, never spliced.
class SqliteStore::Statement {
public:
    Statement(sqlite3* db, const char* sql, int& rc) {
        rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &st_, nullptr);
    }
    ~Statement() { sqlite3_finalize(st_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    sqlite3_stmt* get() const { return st_; }
    // Step once and make the statement ready for the next use; return the step's result.
    int Run() {
        const int rc = sqlite3_step(st_);
        sqlite3_reset(st_);
        sqlite3_clear_bindings(st_);
        return rc;
    }

private:
    sqlite3_stmt* st_ = nullptr;
};

SqliteStore::SqliteStore(fs::path dir, StoreClock clock)
    : clock_(clock ? std::move(clock) : StoreClock(&std::chrono::steady_clock::now)), dir_(std::move(dir)) {
    std::error_code ec;
    // An absolute path also keeps a folder named like "file:..." from being read as an SQLite URI.
    path_ = fs::absolute(dir_ / kFileName, ec);
    if (ec) path_ = dir_ / kFileName;
    ++attempts_;
    if (!Connect()) LoadReadOnly();
}

SqliteStore::~SqliteStore() { Disconnect(); }

void SqliteStore::Disconnect() {
    upsert_.reset();
    erase_.reset();
    clear_.reset();
    begin_.reset();
    commit_.reset();
    rollback_.reset();
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

bool SqliteStore::Connect() {
    std::string reason;
    Outcome o = TryConnect(reason);
    if (o == Outcome::Damaged) {
        if (!SetAside(reason)) {
            Failed("cannot set aside damaged " + path_.string(), reason);
            return false;
        }
        o = TryConnect(reason);
    }
    if (o != Outcome::Ok) {
        Failed("cannot open " + path_.string(), reason);
        return false;
    }
    return true;
}

SqliteStore::Outcome SqliteStore::TryConnect(std::string& reason) {
    std::error_code ec;
    fs::create_directories(dir_, ec);
    if (ec) {
        reason = "cannot create the folder: " + ec.message();
        return Outcome::Unavailable;
    }
    // Anything but a file in the file's place (a folder, a pipe) fails every open, run after run, so
    // saving would never work again: it goes aside like a damaged file.
    if (const fs::file_status st = fs::status(path_, ec); fs::exists(st) && !fs::is_regular_file(st)) {
        reason =
            fs::is_directory(st) ? "a folder is in its place" : "something other than a file is in its place";
        return Outcome::Damaged;
    }
    int rc = sqlite3_open_v2(path_.c_str(), &db_,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        reason = ErrorText(db_, rc);
        Disconnect();
        return Outcome::Unavailable;
    }
    sqlite3_extended_result_codes(db_, 1);
    // SQLite quietly opens a write-protected file read-only. Leave before the first read: that read
    // would make "-shm" and "-wal" files with the file's own read-only mode, which outlive a fix.
    if (sqlite3_db_readonly(db_, "main") == 1) {
        reason = "the file is read-only";
        Disconnect();
        return Outcome::Unavailable;
    }

    auto fail = [&](int code) {
        reason = ErrorText(db_, code);
        Disconnect();
        return IsDamage(code) ? Outcome::Damaged : Outcome::Unavailable;
    };

    bool fresh = false;
    if (Outcome o = CheckSchema(fresh, reason); o != Outcome::Ok) {
        Disconnect();
        return o;
    }
    std::string mode;
    if ((rc = QueryText(db_, "PRAGMA journal_mode = WAL", mode)) != SQLITE_OK) return fail(rc);
    if ((rc = sqlite3_exec(db_, "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr)) != SQLITE_OK)
        return fail(rc);
    if (fresh && (rc = sqlite3_exec(db_, kCreateSchema, nullptr, nullptr, nullptr)) != SQLITE_OK) {
        reason = ErrorText(db_, rc);
        if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        Disconnect();
        return IsDamage(rc) ? Outcome::Damaged : Outcome::Unavailable;
    }

    auto prepare = [&](std::unique_ptr<Statement>& s, const char* sql) {
        if (rc != SQLITE_OK) return;
        s = std::make_unique<Statement>(db_, sql, rc);
    };
    rc = SQLITE_OK;
    prepare(upsert_,
            "INSERT INTO prefs(key, kind, int_value, real_value, text_value) VALUES(?1, ?2, ?3, ?4, ?5)"
            " ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, int_value = excluded.int_value,"
            " real_value = excluded.real_value, text_value = excluded.text_value");
    prepare(erase_, "DELETE FROM prefs WHERE key = ?1");
    prepare(clear_, "DELETE FROM prefs");
    prepare(begin_, "BEGIN IMMEDIATE");
    prepare(commit_, "COMMIT");
    prepare(rollback_, "ROLLBACK");
    if (rc != SQLITE_OK) return fail(rc);

    if (Outcome o = LoadRows(db_, reason); o != Outcome::Ok) {
        Disconnect();
        return o;
    }
    // A file made just now lacks whatever memory already holds (a retry after a fault).
    rewriteAll_ = fresh;
    return Outcome::Ok;
}

SqliteStore::Outcome SqliteStore::CheckSchema(bool& fresh, std::string& reason) {
    std::string text;
    auto fail = [&](int rc) {
        reason = ErrorText(db_, rc);
        return IsDamage(rc) ? Outcome::Damaged : Outcome::Unavailable;
    };
    // The first read of the file: this is where a file that is not a database shows.
    int rc = QueryText(db_, "PRAGMA user_version", text);
    if (rc != SQLITE_OK) return fail(rc);
    const int version = std::atoi(text.c_str());
    if ((rc = QueryText(db_, "PRAGMA quick_check(1)", text)) != SQLITE_OK) return fail(rc);
    if (text != "ok") {
        reason = "integrity check failed: " + text;
        return Outcome::Damaged;
    }
    if ((rc = QueryText(db_, "SELECT count(*) FROM sqlite_master", text)) != SQLITE_OK) return fail(rc);
    const int objects = std::atoi(text.c_str());
    if (version == 0 && objects == 0) {
        fresh = true;
        return Outcome::Ok;
    }
    if (version != kSchemaVersion) {
        reason = "not a store file (schema version " + std::to_string(version) + ")";
        return Outcome::Damaged;
    }
    sqlite3_stmt* st = nullptr;
    rc = sqlite3_prepare_v2(db_, kSelectAll, -1, &st, nullptr);
    sqlite3_finalize(st);
    if (rc != SQLITE_OK) {
        if (!IsDamage(rc) && (rc & 0xff) != SQLITE_ERROR) return fail(rc);
        reason = "not a store file (" + ErrorText(db_, rc) + ")";
        return Outcome::Damaged;
    }
    return Outcome::Ok;
}

SqliteStore::Outcome SqliteStore::LoadRows(sqlite3* db, std::string& reason) {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, kSelectAll, -1, &st, nullptr);
    int skipped = 0;
    while (rc == SQLITE_OK || rc == SQLITE_ROW) {
        rc = sqlite3_step(st);
        if (rc != SQLITE_ROW) break;
        const auto* k = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        std::string key(k ? k : "", static_cast<size_t>(sqlite3_column_bytes(st, 0)));
        switch (static_cast<ValueKind>(sqlite3_column_int(st, 1))) {
            case ValueKind::Int: {
                const int64_t v = sqlite3_column_int64(st, 2);
                Adopt(std::move(key), static_cast<int>(std::clamp<int64_t>(v, std::numeric_limits<int>::min(),
                                                                           std::numeric_limits<int>::max())));
                break;
            }
            case ValueKind::Float:
                // The exact bits live in int_value; real_value is there for people reading the file.
                if (sqlite3_column_type(st, 2) == SQLITE_INTEGER)
                    Adopt(std::move(key),
                          std::bit_cast<float>(static_cast<uint32_t>(sqlite3_column_int64(st, 2))));
                else
                    Adopt(std::move(key), static_cast<float>(sqlite3_column_double(st, 3)));
                break;
            case ValueKind::String: {
                const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, 4));
                Adopt(std::move(key),
                      std::string(t ? t : "", static_cast<size_t>(sqlite3_column_bytes(st, 4))));
                break;
            }
            default:
                ++skipped;
        }
    }
    if (rc != SQLITE_DONE) reason = ErrorText(db, rc);
    sqlite3_finalize(st);
    if (skipped > 0) StoreLog("skipped ", skipped, " stored values of unknown kind in ", path_.string());
    if (rc == SQLITE_DONE) return Outcome::Ok;
    return IsDamage(rc) ? Outcome::Damaged : Outcome::Unavailable;
}

void SqliteStore::LoadReadOnly() {
    // The folder or file refuses writes: still show the player the progress the file holds.
    std::error_code ec;
    if (!fs::is_regular_file(path_, ec)) return;
    // "immutable" reads the main file alone, without locks or "-shm"/"-wal" files, which cannot be
    // made in a read-only folder and would be made read-only next to a read-only file. What a crash
    // left in a "-wal" is missed until the file can be opened for writing again.
    std::string uri = "file:";
    for (unsigned char c : path_.string()) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            uri += static_cast<char>(c);
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            uri += hex;
        }
    }
    uri += "?immutable=1";
    sqlite3* ro = nullptr;
    std::string version, reason;
    if (sqlite3_open_v2(uri.c_str(), &ro, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_URI,
                        nullptr) == SQLITE_OK &&
        QueryText(ro, "PRAGMA user_version", version) == SQLITE_OK &&
        std::atoi(version.c_str()) == kSchemaVersion)
        LoadRows(ro, reason);
    sqlite3_close_v2(ro);
}

bool SqliteStore::SetAside(const std::string& reason) {
    const std::string stamp = UtcStamp();
    fs::path target = WithSuffix(path_, ".damaged-" + stamp);
    std::error_code ec;
    for (int n = 1; fs::exists(target, ec) && n < 1000; ++n)
        target = WithSuffix(path_, ".damaged-" + stamp + "-" + std::to_string(n));
    fs::rename(path_, target, ec);
    if (ec) return false;
    // The journal files belong to the damaged file; left behind, SQLite would replay them into the new one.
    for (const char* side : {"-wal", "-shm"}) {
        const fs::path from = WithSuffix(path_, side);
        if (!fs::exists(from, ec)) continue;
        fs::rename(from, WithSuffix(target, side), ec);
        if (ec) fs::remove(from, ec);
    }
    StoreLog(path_.string(), " is damaged (", reason, "); set it aside as ", target.filename().string(),
             " and started a new one");
    return true;
}

SqliteStore::Outcome SqliteStore::Write(const Changes& changes, std::string& reason) {
    int rc = SQLITE_DONE;
    auto upsert = [&](const std::string& key, const Value& value) {
        sqlite3_stmt* st = upsert_->get();
        sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        if (const int* i = std::get_if<int>(&value)) {
            sqlite3_bind_int(st, 2, static_cast<int>(ValueKind::Int));
            sqlite3_bind_int(st, 3, *i);
        } else if (const float* f = std::get_if<float>(&value)) {
            // SQLite turns -0.0 into 0 and NaN into NULL, so the bits go into int_value too.
            sqlite3_bind_int(st, 2, static_cast<int>(ValueKind::Float));
            sqlite3_bind_int64(st, 3, std::bit_cast<uint32_t>(*f));
            sqlite3_bind_double(st, 4, static_cast<double>(*f));
        } else {
            const std::string& s = std::get<std::string>(value);
            sqlite3_bind_int(st, 2, static_cast<int>(ValueKind::String));
            sqlite3_bind_text(st, 5, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
        }
        rc = upsert_->Run();
    };

    rc = begin_->Run();
    if (rc == SQLITE_DONE && (rewriteAll_ || changes.clearAll)) rc = clear_->Run();
    if (rewriteAll_) {
        ForEachValue([&](const std::string& key, const Value& value) {
            if (rc == SQLITE_DONE) upsert(key, value);
        });
    } else {
        for (const Item* item : changes.changed) {
            if (rc != SQLITE_DONE) break;
            if (std::holds_alternative<std::monostate>(item->second.value)) {
                sqlite3_bind_text(erase_->get(), 1, item->first.data(), static_cast<int>(item->first.size()),
                                  SQLITE_STATIC);
                rc = erase_->Run();
            } else {
                upsert(item->first, item->second.value);
            }
        }
    }
    if (rc == SQLITE_DONE) rc = commit_->Run();
    if (rc == SQLITE_DONE) return Outcome::Ok;

    reason = ErrorText(db_, rc);
    lastError_ = rc;
    // All or nothing: whatever this frame wrote so far goes.
    if (!sqlite3_get_autocommit(db_)) rollback_->Run();
    return IsDamage(rc) ? Outcome::Damaged : Outcome::Unavailable;
}

bool SqliteStore::Persist(const Changes& changes, bool force) {
    const auto now = clock_();
    if (failing_ && !force && now < nextTry_) return false;
    ++attempts_;
    if (!db_ && !Connect()) return false;

    std::string reason;
    Outcome o = Write(changes, reason);
    if (o == Outcome::Damaged) {
        // The file broke under us: keep it for inspection and write everything to a new one.
        Disconnect();
        if (SetAside(reason) && Connect()) o = Write(changes, reason);
    } else if (o == Outcome::Unavailable && !IsTransient(lastError_)) {
        Disconnect();  // reopen on the next try: the file may have moved or changed permissions
    }
    if (o != Outcome::Ok) {
        Failed("cannot save to " + path_.string(), reason);
        return false;
    }
    rewriteAll_ = false;
    if (failing_) StoreLog("saving to ", path_.string(), " again");
    failing_ = false;
    backoff_ = kFirstBackoff;
    return true;
}

void SqliteStore::Failed(const std::string& what, const std::string& reason) {
    if (!failing_) {
        StoreLog(what, " (", reason, "); keeping changes in memory and retrying later");
        failing_ = true;
        backoff_ = kFirstBackoff;
    }
    nextTry_ = clock_() + backoff_;
    backoff_ = std::min(backoff_ * 2, kMaxBackoff);
}

}  // namespace sky
