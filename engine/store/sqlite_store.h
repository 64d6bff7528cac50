#pragma once
// The persisted store on an SQLite database file (WAL journal, synchronous=NORMAL): everything is
// loaded into memory when it opens, and each Commit writes the changes in one transaction, so a
// killed process loses at most the uncommitted changes and never leaves a value half written.
//
// It never fails the game: a file that is damaged or not ours, or a folder or pipe in the file's place,
// is renamed to "<name>.damaged-<timestamp>" and the store starts from defaults; a folder or disk that
// refuses writes leaves the changes in memory, logs once, and commits are retried with a growing back-off.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/store/store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace sky {

class SqliteStore final : public Store {
public:
    static constexpr int kSchemaVersion = 1;  // kept in the file's user_version
    static constexpr const char* kFileName = "prefs.db";
    // Wait this long after a failed commit before the next try, doubling up to kMaxBackoff.
    static constexpr std::chrono::milliseconds kFirstBackoff{1000};
    static constexpr std::chrono::milliseconds kMaxBackoff{60000};

    // Open or create the store file in `dir` (created when missing) and load it. The back-off is
    // measured on `clock`.
    explicit SqliteStore(std::filesystem::path dir, StoreClock clock = {});
    ~SqliteStore() override;

    bool IsDurable() const override { return db_ != nullptr && !failing_; }
    // Return the database file's path.
    const std::filesystem::path& path() const { return path_; }
    // Return the number of times the store tried to reach its file (open or commit).
    uint64_t attempts() const { return attempts_; }
    // Return the open connection, or nullptr while the file is out of reach (tests, tools).
    sqlite3* handle() const { return db_; }

protected:
    bool Persist(const Changes& changes, bool force) override;

private:
    class Statement;
    enum class Outcome { Ok, Damaged, Unavailable };

    // Open the file, set aside a damaged one, create the schema and load the rows.
    bool Connect();
    Outcome TryConnect(std::string& reason);
    Outcome CheckSchema(bool& fresh, std::string& reason);
    Outcome LoadRows(sqlite3* db, std::string& reason);
    bool SetAside(const std::string& reason);
    void LoadReadOnly();
    void Disconnect();
    Outcome Write(const Changes& changes, std::string& reason);
    void Failed(const std::string& what, const std::string& reason);

    StoreClock clock_;
    std::filesystem::path dir_;
    std::filesystem::path path_;
    sqlite3* db_ = nullptr;
    std::unique_ptr<Statement> upsert_, erase_, clear_, begin_, commit_, rollback_;
    uint64_t attempts_ = 0;
    int lastError_ = 0;  // SQLite result code of the last failed write
    bool failing_ = false;
    // The file was created empty under values already in memory: the next commit writes them all.
    bool rewriteAll_ = false;
    std::chrono::steady_clock::time_point nextTry_{};
    std::chrono::milliseconds backoff_ = kFirstBackoff;
};

}  // namespace sky
