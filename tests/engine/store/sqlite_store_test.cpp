// The store on its database file: commits per frame, reopening, and the faults it must live through.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "engine/store/prefs.h"
#include "engine/store/sqlite_store.h"
#include "support/case_name.h"
#include "support/engine_fixture.h"

using namespace sky;
using sky::test::EngineFixture;
namespace fs = std::filesystem;

namespace {

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// What a path holds, to compare before and after a move: a file's bytes, a folder's names and files.
std::string Snapshot(const fs::path& p) {
    // This check comes first because opening a pipe to read would block until some writer opened
    // it too.
    if (fs::is_fifo(p)) return "<pipe>";
    if (!fs::is_directory(p)) return ReadFile(p);
    std::vector<std::string> entries;
    // Names are taken relative to p, so a folder that was only moved gives the same text: the
    // folder case lists "saves=<folder>" and "saves/note.txt=kept".
    for (const auto& e : fs::recursive_directory_iterator(p))
        entries.push_back(e.path().lexically_relative(p).string() + "=" +
                          (e.is_regular_file() ? ReadFile(e.path()) : "<folder>"));
    std::sort(entries.begin(), entries.end());
    std::string out;
    for (const auto& e : entries) out += e + "\n";
    return out;
}

void Exec(const fs::path& db, const char* sql) {
    sqlite3* h = nullptr;
    ASSERT_EQ(sqlite3_open(db.c_str(), &h), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(h, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(h);
    sqlite3_close(h);
}

// What another reader of the file sees: the committed state only.
struct Row {
    int kind = 0;
    int64_t i = 0;
    std::string text;
};
// Look a key up through a separate read-only connection, which neither creates the file nor sees
// uncommitted writes. A missing file, table or row comes back as nullopt, so tests can ask before
// the first commit.
std::optional<Row> ReadRow(const fs::path& db, std::string_view key) {
    sqlite3* h = nullptr;
    std::optional<Row> out;
    if (sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(h, "SELECT kind, int_value, text_value FROM prefs WHERE key = ?1", -1, &st,
                               nullptr) == SQLITE_OK) {
            sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
            if (sqlite3_step(st) == SQLITE_ROW) {
                // The text is fetched before its byte count, so the count is for the UTF-8 form. A
                // NULL column gives a null pointer and a count of 0, hence the switch to an empty
                // literal.
                const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, 2));
                out = Row{sqlite3_column_int(st, 0), sqlite3_column_int64(st, 1),
                          std::string(t ? t : "", static_cast<size_t>(sqlite3_column_bytes(st, 2)))};
            }
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(h);
    return out;
}
// A NULL int_value reads as 0, so a result tells that the row exists, not that it holds an int.
std::optional<int64_t> ReadInt(const fs::path& db, std::string_view key) {
    auto r = ReadRow(db, key);
    return r ? std::optional<int64_t>(r->i) : std::nullopt;
}

int StoreLines(const LogCapture& log) {
    int n = 0;
    for (const auto& l : log.Lines()) n += l.rfind("Store:", 0) == 0;
    return n;
}

// Call this after Prefs::Open: the cast finds the file-backed store even while that store is
// running on memory, and gives null for a store of another type. Reopen replaces the store, so
// fetch the reference anew afterwards.
SqliteStore& FileStore() {
    auto* s = dynamic_cast<SqliteStore*>(&Prefs::Current());
    EXPECT_NE(s, nullptr);
    return *s;
}

// Gives each test its own temporary root. Only root exists after SetUp: the data folder is left
// for Prefs::Open to create, and tests that plant a file first must make the folder themselves.
class StoreFileTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        char tmpl[] = "/tmp/skyline-store-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        root = tmpl;
        dir = root / "data";
        db = dir / SqliteStore::kFileName;
    }
    // Leave the database before deleting it. A read-only test that stopped early may have left the
    // folder without write permission, and its contents could then not be removed, so the owner's
    // rights are put back first. The error code keeps a folder that was never made from throwing.
    void TearDown() override {
        EngineFixture::TearDown();
        Prefs::UseMemory();
        std::error_code ec;
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(root, ec);
    }
    // Drop the current store and read the folder again, as a new run of the game would.
    void Reopen() {
        Prefs::UseMemory();
        Prefs::Open(dir);
    }
    // List the damaged databases that were moved away, leaving out companion -wal and -shm files
    // so that one event counts as one entry.
    std::vector<fs::path> SetAsideFiles() const {
        std::vector<fs::path> out;
        for (const auto& e : fs::directory_iterator(dir))
            if (e.path().filename().string().rfind("prefs.db.damaged-", 0) == 0 &&
                e.path().string().find("-wal") == std::string::npos &&
                e.path().string().find("-shm") == std::string::npos)
                out.push_back(e.path());
        return out;
    }

    fs::path root, dir, db;
};

TEST_F(StoreFileTest, CommitsTheWritesOfEachFrameWhenItEnds) {
    Prefs::Open(dir);
    Prefs::SetInt("a", 1);
    EXPECT_EQ(ReadInt(db, "a"), std::nullopt);
    Frames(1);
    EXPECT_EQ(ReadInt(db, "a"), 1);

    Prefs::SetInt("a", 2);
    Prefs::SetString("b", "x");
    EXPECT_EQ(ReadInt(db, "a"), 1);
    EXPECT_EQ(ReadRow(db, "b"), std::nullopt);
    Frames(1);
    EXPECT_EQ(ReadInt(db, "a"), 2);
    ASSERT_TRUE(ReadRow(db, "b"));
    EXPECT_EQ(ReadRow(db, "b")->text, "x");

    // Frames without writes do not touch the file.
    const uint64_t attempts = FileStore().attempts();
    Frames(10);
    EXPECT_EQ(FileStore().attempts(), attempts);
    EXPECT_TRUE(FileStore().IsDurable());
}

TEST_F(StoreFileTest, ShutdownAndSaveCommitWithoutAFrame) {
    Prefs::Open(dir);
    Prefs::SetInt("saved", 1);
    EXPECT_TRUE(Prefs::Save());
    EXPECT_EQ(ReadInt(db, "saved"), 1);
    Prefs::SetInt("atQuit", 2);
    // Destroying the engine plays the part of quitting the game: no frame runs after the write, so
    // shutdown itself has to commit it.
    engine.reset();
    EXPECT_EQ(ReadInt(db, "atQuit"), 2);
}

// Write values at the edges of each kind, commit them in one frame, load the file afresh and
// compare. Each table entry is also read with a getter of another kind, which must return its
// default.
TEST_F(StoreFileTest, ReopenSeesEveryKindAndKeyExactly) {
    struct Case {
        std::string key;
        Store::Value value;
    };
    const std::string big(100000, 'z');
    // Texts with a nul inside carry an explicit length, since a plain literal would end at the
    // nul. The key with a quote and DROP TABLE would break SQL built by pasting keys into it. The
    // two spellings of TotalCash check that case survives in the file.
    const std::vector<Case> cases = {
        {"TotalCash", 1000},
        {"totalcash", -1},
        {"IntMax", INT_MAX},
        {"IntMin", INT_MIN},
        {"Energy", 9.5f},
        {"Tenth", 0.1f},
        {"NegZero", -0.f},
        {"Inf", INFINITY},
        {"Tiny", 1e-45f},
        {"VehicleControl", std::string("tilt")},
        {"Empty", std::string()},
        {"Unicode", std::string("Gr\xC3\xBC\xC3\x9F"
                                "e \xE2\x82\xAC")},
        {"Nul", std::string("a\0b", 3)},
        {"Big", big},
        {"x'); DROP TABLE prefs; --", std::string("quote ' \" ;")},
        {std::string("key\0with nul", 12), 7},
        {"", 5},
    };
    Prefs::Open(dir);
    for (const auto& c : cases) {
        if (auto* i = std::get_if<int>(&c.value))
            Prefs::SetInt(c.key, *i);
        else if (auto* f = std::get_if<float>(&c.value))
            Prefs::SetFloat(c.key, *f);
        else
            Prefs::SetString(c.key, std::get<std::string>(c.value));
    }
    Prefs::SetFloat("NaN", NAN);
    Prefs::SetInt("Replaced", 3);
    Prefs::SetInt("Deleted", 4);
    Frames(1);
    Prefs::SetString("Replaced", "now text");
    Prefs::DeleteKey("Deleted");
    Frames(1);

    Reopen();
    EXPECT_TRUE(FileStore().IsDurable());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        ASSERT_TRUE(Prefs::HasKey(c.key));
        if (auto* i = std::get_if<int>(&c.value)) {
            EXPECT_EQ(Prefs::GetInt(c.key, 99), *i);
            EXPECT_EQ(Prefs::GetFloat(c.key, 99.f), 99.f);  // the kind came back too
        } else if (auto* f = std::get_if<float>(&c.value)) {
            EXPECT_EQ(Prefs::GetFloat(c.key, 99.f), *f);
            EXPECT_EQ(std::signbit(Prefs::GetFloat(c.key)), std::signbit(*f));
            EXPECT_EQ(Prefs::GetInt(c.key, 99), 99);
        } else {
            EXPECT_EQ(Prefs::GetString(c.key, "default"), std::get<std::string>(c.value));
            EXPECT_EQ(Prefs::GetInt(c.key, 99), 99);
        }
    }
    EXPECT_TRUE(std::isnan(Prefs::GetFloat("NaN", 1.f)));
    EXPECT_EQ(Prefs::GetString("Replaced"), "now text");
    EXPECT_EQ(Prefs::GetInt("Replaced", -1), -1);
    EXPECT_FALSE(Prefs::HasKey("Deleted"));
    EXPECT_FALSE(Prefs::HasKey("key"));
    // The two extra keys are NaN and Replaced; Deleted must not count. With the 17 cases that
    // makes 19.
    EXPECT_EQ(Prefs::Current().KeyCount(), cases.size() + 2);
}

TEST_F(StoreFileTest, DeleteAllReachesTheFile) {
    Prefs::Open(dir);
    Prefs::SetInt("a", 1);
    Prefs::SetInt("b", 2);
    Frames(1);
    // The clear and the new key fall in the same frame, so the commit must remove the old rows
    // without losing c, which was written after the clear.
    Prefs::DeleteAll();
    Prefs::SetInt("c", 3);
    Frames(1);
    Reopen();
    EXPECT_FALSE(Prefs::HasKey("a"));
    EXPECT_FALSE(Prefs::HasKey("b"));
    EXPECT_EQ(Prefs::GetInt("c"), 3);
    EXPECT_EQ(Prefs::Current().KeyCount(), 1u);
}

// Leave something at the database's place that the store must not trust.
struct BadFile {
    const char* name;
    void (*make)(const fs::path& db);
    friend std::ostream& operator<<(std::ostream& out, const BadFile& b) { return out << b.name; }
};

void MakeGarbage(const fs::path& db) {
    std::string junk;
    for (int i = 0; i < 200; ++i) junk += "this is not a database, only text " + std::to_string(i) + "\n";
    WriteFile(db, junk);
}
void MakeForeignDatabase(const fs::path& db) { Exec(db, "CREATE TABLE scores(name TEXT, points INTEGER)"); }
// The table has the same columns as the version 1 files below, so user_version = 2 is the one
// thing that marks it as newer.
void MakeNewerSchema(const fs::path& db) {
    Exec(db,
         "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, int_value INTEGER,"
         " real_value REAL, text_value TEXT) WITHOUT ROWID; PRAGMA user_version = 2;");
}
void MakeFailingIntegrityCheck(const fs::path& db) {
    // Start from the good table and set the version to 1, so neither layout nor version gives a
    // reason to reject the file and only the integrity check can.
    MakeNewerSchema(db);
    Exec(db, "PRAGMA user_version = 1");
    // A free-page count in the header that the file does not have: the check reports it over two lines.
    std::fstream f(db, std::ios::binary | std::ios::in | std::ios::out);
    // The header keeps the free-page count at byte 36 as a four-byte big-endian number, so these
    // bytes say 5. Opening for both in and out keeps the rest of the file.
    f.seekp(36);
    f.write("\0\0\0\5", 4);
}
void MakeFolder(const fs::path& db) {
    fs::create_directories(db / "saves");
    WriteFile(db / "saves" / "note.txt", "kept");
}
void MakePipe(const fs::path& db) { ASSERT_EQ(::mkfifo(db.c_str(), 0600), 0); }
// Fill 3000 rows of 200 characters, some 600 KB, and cut the file in half. The header and first
// pages survive, so the file still looks like a database of the right version while later pages
// are gone.
void MakeTruncated(const fs::path& db) {
    Exec(db,
         "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, int_value INTEGER,"
         " real_value REAL, text_value TEXT) WITHOUT ROWID; PRAGMA user_version = 1;"
         "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000)"
         " INSERT INTO prefs SELECT 'key' || i, 3, NULL, NULL, printf('%.200c', 'v') FROM n;");
    fs::resize_file(db, fs::file_size(db) / 2);
}

class DamagedFileTest : public StoreFileTest, public testing::WithParamInterface<BadFile> {};

// Each bad file must take the same path: moved aside untouched, reported in one line, and replaced
// by an empty durable store that the next open accepts without a message.
TEST_P(DamagedFileTest, IsSetAsideAndTheGameStartsFromDefaults) {
    fs::create_directories(dir);
    WriteFile(dir / "other.txt", "not the store's");
    GetParam().make(db);
    const std::string original = Snapshot(db);
    {
        LogCapture log;
        Prefs::Open(dir);
        ASSERT_EQ(log.Lines().size(), 1u);
        const std::string& line = log.Lines()[0];
        EXPECT_EQ(StoreLines(log), 1) << line;
        EXPECT_EQ(line.find('\n'), std::string::npos) << line;  // one event, one line
        EXPECT_TRUE(log.ContainsPart("is damaged")) << line;
        EXPECT_TRUE(log.ContainsPart("prefs.db.damaged-")) << line;
    }
    const auto aside = SetAsideFiles();
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(Snapshot(aside[0]), original);  // kept as it was, for inspection
    EXPECT_EQ(ReadFile(dir / "other.txt"), "not the store's");

    EXPECT_TRUE(FileStore().IsDurable());
    EXPECT_EQ(Prefs::Current().KeyCount(), 0u);
    EXPECT_EQ(Prefs::GetInt("key1", -1), -1);
    Prefs::SetInt("TotalCash", 250);
    Frames(1);

    LogCapture log;
    Reopen();
    EXPECT_EQ(StoreLines(log), 0);
    EXPECT_EQ(Prefs::GetInt("TotalCash"), 250);
    EXPECT_EQ(SetAsideFiles().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedFileTest,
                         testing::Values(BadFile{"Garbage", MakeGarbage},
                                         BadFile{"ForeignDatabase", MakeForeignDatabase},
                                         BadFile{"NewerSchema", MakeNewerSchema},
                                         BadFile{"FailingIntegrityCheck", MakeFailingIntegrityCheck},
                                         BadFile{"Folder", MakeFolder}, BadFile{"Pipe", MakePipe},
                                         BadFile{"Truncated", MakeTruncated}),
                         sky::test::CaseName());

// SQLite treats a zero-byte file as a valid empty database, so it must be filled in quietly and
// not set aside as damaged.
TEST_F(StoreFileTest, AnEmptyFileIsANewStore) {
    fs::create_directories(dir);
    WriteFile(db, "");
    LogCapture log;
    Prefs::Open(dir);
    EXPECT_EQ(StoreLines(log), 0);
    EXPECT_TRUE(SetAsideFiles().empty());
    Prefs::SetInt("a", 1);
    Frames(1);
    EXPECT_EQ(ReadInt(db, "a"), 1);
}

// The clock is passed in, so the test steps through the back-off exactly without sleeping. Call
// the first wait B: the retry at B fails and the wait becomes 2B, nothing happens at 3B minus 1
// ms, and the try at 3B commits.
TEST_F(StoreFileTest, AnUnwritablePathRunsOnMemoryAndCommitsOnceItWorks) {
    // A regular file where a folder of the path should be: no folder can be made, root or not.
    fs::create_directories(root);
    WriteFile(root / "blocker", "x");
    dir = root / "blocker" / "data";
    db = dir / SqliteStore::kFileName;

    std::chrono::steady_clock::time_point now{};
    LogCapture log;
    Prefs::Open(dir, [&now] { return now; });
    EXPECT_EQ(StoreLines(log), 1);
    EXPECT_TRUE(log.ContainsPart("cannot open"));
    EXPECT_FALSE(FileStore().IsDurable());

    Prefs::SetInt("TotalCash", 500);
    const uint64_t attempts = FileStore().attempts();
    Frames(30);  // within the back-off: no retry each frame, no more log lines
    EXPECT_EQ(FileStore().attempts(), attempts);
    EXPECT_EQ(StoreLines(log), 1);
    EXPECT_EQ(Prefs::GetInt("TotalCash"), 500);
    EXPECT_EQ(Prefs::Current().PendingCount(), 1u);

    // A retry that fails again doubles the wait, and logs nothing new.
    now += SqliteStore::kFirstBackoff;
    Frames(1);
    EXPECT_EQ(FileStore().attempts(), attempts + 1);
    now += 2 * SqliteStore::kFirstBackoff - std::chrono::milliseconds(1);
    Frames(1);
    EXPECT_EQ(FileStore().attempts(), attempts + 1);
    EXPECT_EQ(StoreLines(log), 1);

    // The folder becomes usable: the next try after the back-off commits on its own.
    fs::remove(root / "blocker");
    now += std::chrono::milliseconds(1);
    Frames(1);
    EXPECT_TRUE(FileStore().IsDurable());
    EXPECT_EQ(Prefs::Current().PendingCount(), 0u);
    EXPECT_TRUE(log.ContainsPart("again"));
    EXPECT_EQ(ReadInt(db, "TotalCash"), 500);
}

// Try it for real by creating and removing a file: permission bits alone do not tell, since root
// may write regardless of them.
bool CanWriteInto(const fs::path& d) {
    const fs::path probe = d / "probe";
    const int fd = ::open(probe.c_str(), O_CREAT | O_WRONLY, 0600);
    if (fd < 0) return false;
    ::close(fd);
    ::unlink(probe.c_str());
    return true;
}

// What is made read-only: the data folder, or the database file itself.
struct ReadOnlyCase {
    const char* name;
    bool folder;
    friend std::ostream& operator<<(std::ostream& out, const ReadOnlyCase& c) { return out << c.name; }
};
class ReadOnlyTest : public StoreFileTest, public testing::WithParamInterface<ReadOnlyCase> {};

TEST_P(ReadOnlyTest, KeepsTheProgressReadableRunsOnMemoryAndRetries) {
    Prefs::Open(dir);
    Prefs::SetInt("TotalCash", 300);
    Frames(1);
    Prefs::UseMemory();
    const fs::path target = GetParam().folder ? dir : db;
    // 0500 keeps read and search rights on the folder and 0400 keeps read rights on the file, so
    // the saved value can still be loaded.
    ASSERT_EQ(::chmod(target.c_str(), GetParam().folder ? 0500 : 0400), 0);
    // For an ordinary user one of the two checks fails: creating the probe in the folder case,
    // access in the file case. Only when both succeed has chmod had no effect.
    if (CanWriteInto(dir) && ::access(db.c_str(), W_OK) == 0)
        GTEST_SKIP()
            << "this user may write where permissions forbid it (root): chmod cannot make the store "
               "read-only here; AnUnwritablePathRunsOnMemoryAndCommitsOnceItWorks covers the fall-back";

    LogCapture log;
    Prefs::Open(dir);
    EXPECT_EQ(StoreLines(log), 1);
    EXPECT_FALSE(FileStore().IsDurable());
    EXPECT_EQ(Prefs::GetInt("TotalCash"), 300);  // read from the file all the same
    Prefs::SetInt("TotalCash", 400);
    Frames(10);
    EXPECT_FALSE(Prefs::Save());
    EXPECT_EQ(StoreLines(log), 1);
    EXPECT_TRUE(SetAsideFiles().empty());

    ASSERT_EQ(::chmod(target.c_str(), GetParam().folder ? 0700 : 0600), 0);
    // Save has just failed once, yet must try again at once instead of waiting for a later frame.
    EXPECT_TRUE(Prefs::Save());
    Reopen();
    EXPECT_EQ(Prefs::GetInt("TotalCash"), 400);
}

INSTANTIATE_TEST_SUITE_P(Targets, ReadOnlyTest,
                         testing::Values(ReadOnlyCase{"Folder", true}, ReadOnlyCase{"File", false}),
                         sky::test::CaseName());

TEST_F(StoreFileTest, AFullDiskKeepsTheFrameInMemoryAndNeverHalfWritten) {
    Prefs::Open(dir);
    Prefs::SetInt("kept", 1);
    Frames(1);
    // Cap the file at its present size: the next commit that needs a new page fails as on a full disk.
    sqlite3* h = FileStore().handle();
    ASSERT_NE(h, nullptr);
    ASSERT_EQ(sqlite3_exec(h, "PRAGMA max_page_count = 1", nullptr, nullptr, nullptr), SQLITE_OK);

    LogCapture log;
    // The small change would fit in the existing pages and the large text cannot, so if they were
    // written separately, kept would read 2 from the file.
    Prefs::SetInt("kept", 2);
    Prefs::SetString("big", std::string(300000, 'b'));
    Frames(1);
    EXPECT_EQ(StoreLines(log), 1);
    EXPECT_TRUE(log.ContainsPart("full")) << (log.Lines().empty() ? "" : log.Lines()[0]);
    EXPECT_FALSE(FileStore().IsDurable());
    // The frame's writes went in together or not at all.
    EXPECT_EQ(ReadInt(db, "kept"), 1);
    EXPECT_EQ(ReadRow(db, "big"), std::nullopt);
    // The game reads on from memory.
    EXPECT_EQ(Prefs::GetInt("kept"), 2);
    EXPECT_EQ(Prefs::GetString("big").size(), 300000u);

    const uint64_t attempts = FileStore().attempts();
    Frames(30);
    EXPECT_EQ(FileStore().attempts(), attempts);
    EXPECT_EQ(StoreLines(log), 1);

    // h is used again, which requires the store to keep the same connection open through the
    // failed commit.
    ASSERT_EQ(sqlite3_exec(h, "PRAGMA max_page_count = 1000000", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_TRUE(Prefs::Save());
    EXPECT_TRUE(FileStore().IsDurable());
    EXPECT_EQ(ReadInt(db, "kept"), 2);
    ASSERT_TRUE(ReadRow(db, "big"));
    EXPECT_EQ(ReadRow(db, "big")->text.size(), 300000u);
}

// Make a text that can be recomputed from the frame number alone. Frames 1 and 27 both repeat 'b',
// so the number at the end tells them apart.
std::string Payload(int frame) {
    // Large enough that a commit spans many pages, so a kill can land in the middle of one.
    std::string s(20000, static_cast<char>('a' + frame % 26));
    s += std::to_string(frame);
    return s;
}

TEST_F(StoreFileTest, AKilledProcessLeavesEveryCommittedFrameAndNoHalfWrittenOne) {
    // Each round the game picks up where the killed one left off and is killed again, a little later
    // into a frame each time, so the kills land before, inside and after commits.
    const int delaysUs[] = {0, 40, 90, 170, 300, 500, 800, 1300, 2100};
    int last = 0;
    for (int delay : delaysUs) {
        SCOPED_TRACE(testing::Message() << "kill " << delay << " us after a commit");
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The game: one frame after another, each writing three keys, until it is killed.
            ::close(fds[0]);
            Prefs::Open(dir);
            // Resumes after the last frame found in the file, or at 1 in the first round. The loop
            // has no end of its own.
            for (int k = Prefs::GetInt("frame") + 1;; ++k) {
                Prefs::SetInt("frame", k);
                Prefs::SetFloat("f" + std::to_string(k), static_cast<float>(k) * 0.25f);
                Prefs::SetString("s" + std::to_string(k), Payload(k));
                engine->Tick(frameTime);
                // Writes still pending mean the commit failed. _exit leaves without running the
                // test process's destructors and exit handlers in this copy, and the 3 or 4 shows
                // up in the parent's status message.
                if (Prefs::Current().PendingCount() != 0) ::_exit(3);
                // Reported only after the commit, so any number the parent reads is a frame that
                // must survive the kill.
                if (::write(fds[1], &k, sizeof k) != static_cast<ssize_t>(sizeof k)) ::_exit(4);
            }
        }
        ::close(fds[1]);
        // A failed ASSERT returns from the test at once; this destructor then kills and collects
        // the child, which would otherwise be left running.
        struct Reaper {
            pid_t pid;
            ~Reaper() {
                if (pid > 0) {
                    ::kill(pid, SIGKILL);
                    ::waitpid(pid, nullptr, 0);
                }
            }
        } reaper{child};

        int reported = 0;
        // Let the child get 20 frames beyond the last round. If 23 frames were recovered before,
        // the kill waits for the report of frame 43.
        while (reported < last + 20) {
            pollfd p{fds[0], POLLIN, 0};
            ASSERT_EQ(::poll(&p, 1, 20000), 1) << "the child stopped reporting commits";
            int k = 0;
            ASSERT_EQ(::read(fds[0], &k, sizeof k), static_cast<ssize_t>(sizeof k)) << "the child ended";
            reported = k;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delay));
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // The child has been collected and its pid may be reused, so the reaper must no longer
        // signal it.
        reaper.pid = -1;
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child exit status " << status;
        // Drain reports sent between the last read and the kill. Both write ends are closed by
        // now, so read returns 0 after the last number instead of blocking.
        for (int k = 0; ::read(fds[0], &k, sizeof k) == static_cast<ssize_t>(sizeof k);) reported = k;
        ::close(fds[0]);

        LogCapture log;
        Prefs::Open(dir);
        EXPECT_EQ(StoreLines(log), 0);
        EXPECT_TRUE(FileStore().IsDurable());
        // This can be higher than reported, since the kill may fall between a commit and its
        // report.
        last = Prefs::GetInt("frame");
        ASSERT_GE(last, reported);  // every frame the child saw committed is there
        for (int k = 1; k <= last; ++k) {
            ASSERT_EQ(Prefs::GetFloat("f" + std::to_string(k), -1.f), static_cast<float>(k) * 0.25f)
                << "frame " << k;
            ASSERT_EQ(Prefs::GetString("s" + std::to_string(k)), Payload(k)) << "frame " << k;
        }
        // ...and nothing of a frame that did not commit.
        EXPECT_FALSE(Prefs::HasKey("f" + std::to_string(last + 1)));
        EXPECT_FALSE(Prefs::HasKey("s" + std::to_string(last + 1)));
        // One key for the frame number and two for each frame played: 20 frames make 41 keys.
        ASSERT_EQ(Prefs::Current().KeyCount(), static_cast<size_t>(1 + 2 * last));
        Prefs::UseMemory();  // the next round's game opens the file itself
    }
}

TEST_F(StoreFileTest, DefaultFolderFollowsTheXdgRules) {
    const char* oldXdg = std::getenv("XDG_DATA_HOME");
    const char* oldHome = std::getenv("HOME");
    // Copy the values now, because setenv may invalidate the pointers getenv returned.
    const std::string savedXdg = oldXdg ? oldXdg : "", savedHome = oldHome ? oldHome : "";

    ::setenv("XDG_DATA_HOME", "/xdg/data", 1);
    ::setenv("HOME", "/home/player", 1);
    EXPECT_EQ(Prefs::DefaultDataDir(), fs::path("/xdg/data/skyline-heroes"));
    ::setenv("XDG_DATA_HOME", "relative/data", 1);  // not absolute: ignored
    EXPECT_EQ(Prefs::DefaultDataDir(), fs::path("/home/player/.local/share/skyline-heroes"));
    ::unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(Prefs::DefaultDataDir(), fs::path("/home/player/.local/share/skyline-heroes"));
    ::unsetenv("HOME");
    EXPECT_EQ(Prefs::DefaultDataDir(), fs::path());

    // With no folder at all the game still runs, on memory.
    LogCapture log;
    Prefs::Open();
    EXPECT_EQ(StoreLines(log), 1);
    Prefs::SetInt("a", 1);
    Frames(1);
    EXPECT_EQ(Prefs::GetInt("a"), 1);

    // Both are unset by now, so a variable that was missing at the start needs nothing and stays
    // missing.
    if (oldXdg) ::setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
    if (oldHome) ::setenv("HOME", savedHome.c_str(), 1);
}

}  // namespace
