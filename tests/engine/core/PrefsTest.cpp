// The preference store: typed values and defaults, persistence, sharing between processes, surviving
// a kill in the middle of writes, setting a damaged store (or one of another shape) aside, keeping a
// store that cannot be written in memory, and reporting each write that fails.
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <regex>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "support/AppRunner.h"

namespace fs = std::filesystem;
using sling::LogLevel;
using sling::PrefEntry;
using sling::Prefs;
using sling::PrefType;
using sling::Log::AddSink;

namespace {

// Bytes come back untranslated because the stream is binary. A file that cannot be opened reads as
// an empty string, so a caller that compares contents has to know the file was there.
std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Replaces whatever the file held. The stream is flushed and closed when it leaves scope, so the
// bytes are readable as soon as the call returns.
void WriteFile(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Runs a pragma or query on a store file with a connection of our own; returns the first column of
// every row, joined by '\n'.
std::string Query(const fs::path& db, const std::string& sql) {
    // Failures come back as text instead of stopping the test, so a comparison with the expected
    // rows fails and prints SQLite's own message.
    sqlite3* h = nullptr;
    std::string out;
    // Read-only mode never creates a missing file. SQLite may hand out a handle even when opening
    // fails, which is why the failure branch closes it too.
    if (sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(h);
        return "cannot open";
    }
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(h, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
        out = std::string("error: ") + sqlite3_errmsg(h);
    } else {
        while (sqlite3_step(st) == SQLITE_ROW) {
            // The separator goes in once there is text before it, so rows "a" and "b" give "a\nb"
            // with no trailing newline.
            if (!out.empty()) out += '\n';
            const unsigned char* t = sqlite3_column_text(st, 0);
            out += t ? reinterpret_cast<const char*>(t) : "NULL";
        }
    }
    // The statement has to go before the connection: sqlite3_close refuses to close while one is
    // still open. After a failed prepare st is null, and finalizing null does nothing.
    sqlite3_finalize(st);
    sqlite3_close(h);
    return out;
}

// Creates the file if it is missing and runs several statements separated by semicolons. A failed
// ASSERT returns from this helper alone; the calling test records the failure but carries on.
void RawExec(const fs::path& db, const std::string& sql) {
    sqlite3* h = nullptr;
    ASSERT_EQ(sqlite3_open(db.c_str(), &h), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(h, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(h);
    sqlite3_close(h);
}

// The prefix also matches the "-wal" and "-shm" companions of a store that was set aside. After
// sorting, the main file comes before its own companions, since its name is the beginning of
// theirs; callers rely on that when they take the front element.
std::vector<fs::path> CorruptSets(const fs::path& dir) {
    std::vector<fs::path> found;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().rfind("prefs.db.corrupt-", 0) == 0) found.push_back(e.path());
    std::sort(found.begin(), found.end());
    return found;
}

// A child process running `body`; its exit status is body's result.
template <class F>
pid_t Spawn(F body) {
    // Buffered output is written out before the fork; otherwise both processes would hold the same
    // pending text and a flush in the child would print it again.
    std::fflush(nullptr);
    pid_t pid = fork();
    // _exit ends the child right here, without returning into the test runner or running the
    // fixture's TearDown, which would delete the folder the parent is still using.
    if (pid == 0) _exit(body());
    return pid;
}

// Folds both ways of ending into one number, as shells do: a normal exit gives its status, and
// death by a signal gives 128 plus the signal, so SIGKILL (9) reads as 137.
int WaitExit(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

// Plain == would call 0.0f and -0.0f equal and a NaN different from itself; comparing the bytes
// tells whether the stored value came back exactly.
bool SameBits(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Gives each test an empty folder of its own and collects the error-level log lines in `errors`.
// The store is process-wide state behind static calls, so TearDown closes it before the folder
// goes away.
class PrefsStore : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id keeps test runs that go on at the same time apart, and the suite and test
        // names keep the tests of one run apart.
        dir = fs::path(::testing::TempDir()) /
              ("prefs-" + std::to_string(getpid()) + "-" + info->test_suite_name() + "-" + info->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        // The sink captures `this`, so it must be removed before the fixture object dies; TearDown
        // does that after closing the store, which lets lines logged by Close still arrive.
        sink = AddSink([this](LogLevel level, std::string_view line) {
            if (level == LogLevel::Error) errors.emplace_back(line);
        });
    }
    void TearDown() override {
        Prefs::Close();
        sling::Log::RemoveSink(sink);
        fs::remove_all(dir);
    }
    // Closing first makes the values that follow come from the file and not from anything the open
    // store kept in memory.
    void Reopen() {
        Prefs::Close();
        ASSERT_TRUE(Prefs::Open(dir.string()));
    }
    fs::path Db() const { return dir / "prefs.db"; }

    fs::path dir;
    int sink = 0;
    // A forked child gets its own copy of this list. What it logs never shows up here, so a child
    // has to check its lines itself and report through its exit status or a pipe.
    std::vector<std::string> errors;
};

TEST_F(PrefsStore, ValuesOfEachTypeSurviveAReopenExactly) {
    ASSERT_TRUE(Prefs::Open(dir.string()));
    const int ints[] = {0, 1, -1, std::numeric_limits<int>::max(), std::numeric_limits<int>::min()};
    // Values that a detour through text or a careless conversion would change: negative zero, the
    // smallest denormal, the largest float and the infinities. 16777217 is 2^24 + 1, which a float
    // cannot hold, so the literal itself is already 16777216.
    const float floats[] = {0.1f,
                            27.6f,
                            -0.0f,
                            1e-45f,
                            std::numeric_limits<float>::max(),
                            16777217.0f,
                            std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity()};
    // The fifth string is built with an explicit length of 6 because construction from a plain C
    // string would stop at the embedded NUL after 3 characters. The empty string checks that a
    // stored "" is told apart from an absent key.
    const std::string strings[] = {"",
                                   "plain",
                                   "tab\there\nnewline\\",
                                   "caf\xC3\xA9",
                                   std::string("nul\0in", 6),
                                   std::string(100000, 'x')};
    for (std::size_t i = 0; i < std::size(ints); ++i) Prefs::SetInt("i" + std::to_string(i), ints[i]);
    for (std::size_t i = 0; i < std::size(floats); ++i) Prefs::SetFloat("f" + std::to_string(i), floats[i]);
    for (std::size_t i = 0; i < std::size(strings); ++i)
        Prefs::SetString("s" + std::to_string(i), strings[i]);
    // NaN is kept out of the table because only its being a NaN is checked, not its exact bits.
    Prefs::SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
    Reopen();
    for (std::size_t i = 0; i < std::size(ints); ++i)
        EXPECT_EQ(Prefs::GetInt("i" + std::to_string(i), 42), ints[i]);
    for (std::size_t i = 0; i < std::size(floats); ++i) {
        // The default, 42, is not among the stored values, so a lost key cannot pass for a stored
        // one.
        const float got = Prefs::GetFloat("f" + std::to_string(i), 42.0f);
        EXPECT_TRUE(SameBits(got, floats[i])) << "float " << i << ": " << got << " vs " << floats[i];
    }
    for (std::size_t i = 0; i < std::size(strings); ++i)
        EXPECT_EQ(Prefs::GetString("s" + std::to_string(i), "default"), strings[i]) << "string " << i;
    EXPECT_TRUE(std::isnan(Prefs::GetFloat("nan", 1.0f)));
    EXPECT_TRUE(errors.empty());
}

TEST_F(PrefsStore, AbsentKeysReadTheirDefaults) {
    ASSERT_TRUE(Prefs::Open(dir.string()));
    EXPECT_EQ(Prefs::GetInt("missing"), 0);
    EXPECT_EQ(Prefs::GetInt("missing", -7), -7);
    EXPECT_EQ(Prefs::GetFloat("missing"), 0.0f);
    EXPECT_EQ(Prefs::GetFloat("missing", 2.5f), 2.5f);
    EXPECT_EQ(Prefs::GetString("missing"), "");
    EXPECT_EQ(Prefs::GetString("missing", "now"), "now");
    EXPECT_FALSE(Prefs::HasKey("missing"));
    EXPECT_FALSE(Prefs::Find("missing").has_value());
}

TEST_F(PrefsStore, ReadingAnotherTypeGivesTheDefault) {
    ASSERT_TRUE(Prefs::Open(dir.string()));
    Prefs::SetInt("int", 5);
    Prefs::SetFloat("float", 5.0f);
    Prefs::SetString("string", "5");
    // The expected result of reading one key through all three getters. Nothing is converted: the
    // int 5 read as a float gives the default -1, and the string "5" read as an int does too.
    struct Case {
        const char* key;
        int asInt;
        float asFloat;
        const char* asString;
    };
    const Case cases[] = {
        {"int", 5, -1.0f, "dflt"},
        {"float", -1, 5.0f, "dflt"},
        {"string", -1, -1.0f, "5"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Prefs::GetInt(c.key, -1), c.asInt) << c.key;
        EXPECT_EQ(Prefs::GetFloat(c.key, -1.0f), c.asFloat) << c.key;
        EXPECT_EQ(Prefs::GetString(c.key, "dflt"), c.asString) << c.key;
        EXPECT_TRUE(Prefs::HasKey(c.key)) << c.key;
    }
    // A write of another type replaces the value and its type.
    Prefs::SetString("int", "now text");
    EXPECT_EQ(Prefs::GetInt("int", -1), -1);
    EXPECT_EQ(Prefs::GetString("int"), "now text");
    // The dereference relies on the key being present, which the SetString above has just made
    // sure of.
    EXPECT_EQ(Prefs::Find("int")->type, PrefType::String);
}

TEST_F(PrefsStore, KeysAreCaseSensitive) {
    ASSERT_TRUE(Prefs::Open(dir.string()));
    Prefs::SetInt("tutorial", 2);
    EXPECT_FALSE(Prefs::HasKey("Tutorial"));
    Prefs::SetInt("Tutorial", 1);
    EXPECT_EQ(Prefs::GetInt("tutorial"), 2);
    EXPECT_EQ(Prefs::GetInt("Tutorial"), 1);
    // A third spelling matches neither stored key, so the delete must leave both in place.
    Prefs::DeleteKey("TUTORIAL");
    EXPECT_EQ(Prefs::All().size(), 2u);
}

TEST_F(PrefsStore, DeleteKeyAndDeleteAll) {
    ASSERT_TRUE(Prefs::Open(dir.string()));
    Prefs::SetInt("Days", 6);
    Prefs::SetString("Firstdate", "x");
    Prefs::SetFloat("newBost", 40.0f);
    Prefs::DeleteKey("Days");
    // Deleting a key that does not exist is no error; the check of `errors` at the end covers this
    // call as well.
    Prefs::DeleteKey("never there");
    EXPECT_FALSE(Prefs::HasKey("Days"));
    EXPECT_TRUE(Prefs::HasKey("Firstdate"));
    Prefs::DeleteAll();
    // Reopening shows that the deletion reached the file and did not just empty a view in memory.
    Reopen();
    EXPECT_TRUE(Prefs::All().empty());
    EXPECT_EQ(Prefs::GetFloat("newBost"), 0.0f);
    EXPECT_TRUE(errors.empty());
}

TEST_F(PrefsStore, AllListsEveryKeySortedBytewise) {
    ASSERT_TRUE(Prefs::Open(dir.string()));
    // Keys are inserted out of order. Bytewise order puts "B" (0x42) before "a" (0x61), and "a\tb"
    // before "aa" because a tab is 0x09. The keys starting with 0xC3 come last only if bytes
    // compare as unsigned. The empty key is a valid key and sorts first.
    for (const char* k : {"b", "a\tb", "B", "\xC3\xA9t\xC3\xA9", "aa", "a", "Level111", "Level11", ""})
        Prefs::SetInt(k, 1);
    Prefs::SetFloat("f", 0.5f);
    Prefs::SetString("s", "text");
    std::vector<std::string> keys;
    for (const PrefEntry& e : Prefs::All()) keys.push_back(e.key);
    const std::vector<std::string> expected = {"",  "B", "Level11", "Level111",         "a", "a\tb", "aa",
                                               "b", "f", "s",       "\xC3\xA9t\xC3\xA9"};
    EXPECT_EQ(keys, expected);
    const auto all = Prefs::All();
    const auto f = std::find_if(all.begin(), all.end(), [](const PrefEntry& e) { return e.key == "f"; });
    ASSERT_NE(f, all.end());
    EXPECT_EQ(f->type, PrefType::Float);
    EXPECT_EQ(f->floatValue, 0.5f);
}

TEST_F(PrefsStore, AddIntCountsFromZeroAndWraps) {
    ASSERT_TRUE(Prefs::Open(dir.string()));
    EXPECT_EQ(Prefs::AddInt("TotalScore1", 25), 25);
    EXPECT_EQ(Prefs::AddInt("TotalScore1", -100), -75);
    Prefs::SetInt("big", std::numeric_limits<int>::max());
    // Overflow wraps in two's complement: 2147483647 + 1 gives -2147483648 instead of saturating
    // or failing.
    EXPECT_EQ(Prefs::AddInt("big", 1), std::numeric_limits<int>::min());
    Prefs::SetString("text", "12");
    EXPECT_EQ(Prefs::AddInt("text", 3), 3);  // a non-int counts as 0
    Reopen();
    EXPECT_EQ(Prefs::GetInt("TotalScore1"), -75);
    // The add also changed the stored type: the key that held the text "12" is now an int, so
    // GetInt finds 3 after the reopen.
    EXPECT_EQ(Prefs::GetInt("text"), 3);
}

TEST_F(PrefsStore, TheFileHasTheDocumentedLayout) {
    ASSERT_TRUE(Prefs::Open(dir.string()));
    Prefs::SetInt("i", 3);
    Prefs::SetFloat("f", 0.1f);
    Prefs::SetString("s", "t");
    // Queried through a second connection while the store is still open, so these checks see what
    // another process would see.
    EXPECT_EQ(Query(Db(), "PRAGMA journal_mode"), "wal");
    EXPECT_EQ(Query(Db(), "SELECT sql FROM sqlite_master WHERE name = 'prefs'"),
              "CREATE TABLE prefs(key TEXT PRIMARY KEY, type INTEGER, value)");
    // The type codes are 1 for int, 2 for float and 3 for string. The value column has no declared
    // type, so SQLite keeps each value in the storage class it was given, and typeof shows
    // integer, real and text.
    EXPECT_EQ(Query(Db(), "SELECT key || ':' || type || ':' || typeof(value) FROM prefs ORDER BY key"),
              "f:2:real\ni:1:integer\ns:3:text");
}

TEST_F(PrefsStore, FlushFoldsTheJournalIntoTheMainFile) {
    ASSERT_TRUE(Prefs::Open(dir.string()));
    Prefs::SetInt("TIMER_KEY_probe", 77);
    Prefs::Flush();
    // The main file alone, without its journal, must now hold the write.
    const fs::path copy = dir / "copy";
    // SQLite looks for the journal beside the database under the same name. A folder of its own
    // keeps the copy from finding the original's "-wal", so a write still waiting there would be
    // missing from the query.
    fs::create_directories(copy);
    fs::copy_file(Db(), copy / "prefs.db");
    EXPECT_EQ(Query(copy / "prefs.db", "SELECT value FROM prefs WHERE key = 'TIMER_KEY_probe'"), "77");
}

TEST_F(PrefsStore, BeforeOpenAStoreInMemoryServesAndIsDropped) {
    // Starts from the closed state, where reads and writes go to a store in memory and touch no
    // file.
    Prefs::Close();
    EXPECT_FALSE(Prefs::IsOpen());
    Prefs::SetInt("early", 9);
    EXPECT_EQ(Prefs::GetInt("early"), 9);
    EXPECT_FALSE(fs::exists(Db()));
    ASSERT_TRUE(Prefs::Open(dir.string()));
    EXPECT_TRUE(Prefs::IsOpen());
    EXPECT_EQ(Prefs::Path(), Db().string());
    // Values set before Open are dropped, not merged into the file.
    EXPECT_FALSE(Prefs::HasKey("early"));
    Prefs::SetInt("late", 1);
    Prefs::Close();
    // After Close the file's keys are out of reach, since reads are back on an empty store in
    // memory.
    EXPECT_FALSE(Prefs::HasKey("late"));
    EXPECT_TRUE(errors.empty());
}

TEST_F(PrefsStore, TwoProcessesSeeEachOthersWrites) {
    // The two pipes make the processes take turns: each one blocks on a one-byte read until the
    // other has finished its writes. Index 0 is the read end, index 1 the write end.
    int toChild[2], toParent[2];
    ASSERT_EQ(pipe(toChild), 0);
    ASSERT_EQ(pipe(toParent), 0);
    const std::string d = dir.string();
    // The child is forked before the parent opens the store, because a SQLite connection must not
    // be carried across a fork. Each exit code from 10 to 14 names the step that failed.
    pid_t child = Spawn([&] {
        char c;
        if (!Prefs::Open(d)) return 10;
        Prefs::SetInt("fromChild", 11);
        if (write(toParent[1], "w", 1) != 1) return 11;
        if (read(toChild[0], &c, 1) != 1) return 12;  // the parent has written
        // The child opened its connection before this write was made, so finding the value shows
        // that reads are not served from a stale copy.
        if (Prefs::GetString("fromParent") != "hello") return 13;
        Prefs::DeleteAll();
        if (write(toParent[1], "d", 1) != 1) return 14;
        return 0;
    });
    ASSERT_TRUE(Prefs::Open(dir.string()));
    char c;
    ASSERT_EQ(read(toParent[0], &c, 1), 1);
    EXPECT_EQ(Prefs::GetInt("fromChild"), 11);
    Prefs::SetString("fromParent", "hello");
    ASSERT_EQ(write(toChild[1], "p", 1), 1);
    ASSERT_EQ(read(toParent[0], &c, 1), 1);
    // The parent's store, open all along, must notice the child's DeleteAll without being
    // reopened.
    EXPECT_TRUE(Prefs::All().empty());
    EXPECT_EQ(WaitExit(child), 0);
    for (int fd : {toChild[0], toChild[1], toParent[0], toParent[1]}) close(fd);
}

TEST_F(PrefsStore, AddsFromTwoProcessesAtOnceAllCount) {
    const std::string d = dir.string();
    constexpr int kAdds = 150;
    auto adder = [&] {
        if (!Prefs::Open(d)) return 10;
        // Each add has to read and write as one step. If it did them separately, both processes
        // could read 10 and both store 11, and the total would fall short of 2 * 150 = 300.
        for (int i = 0; i < kAdds; ++i) Prefs::AddInt("TotalModeSCore", 1);
        return 0;
    };
    pid_t a = Spawn(adder);
    pid_t b = Spawn(adder);
    // Both children are reaped before the parent opens the store, so the total it reads is final.
    EXPECT_EQ(WaitExit(a), 0);
    EXPECT_EQ(WaitExit(b), 0);
    ASSERT_TRUE(Prefs::Open(dir.string()));
    EXPECT_EQ(Prefs::GetInt("TotalModeSCore"), 2 * kAdds);
    EXPECT_TRUE(errors.empty());
}

TEST_F(PrefsStore, AKillDuringABurstLosesNoReturnedWrite) {
    int reports[2];
    ASSERT_EQ(pipe(reports), 0);
    const std::string d = dir.string();
    pid_t child = Spawn([&] {
        close(reports[0]);
        if (!Prefs::Open(d)) return 10;
        // Far more rounds than the child gets to run: the parent kills it soon after round 400, so
        // reaching the end of the loop shows as exit status 0 and fails the test.
        for (int i = 0; i < 1'000'000; ++i) {
            Prefs::SetInt("k" + std::to_string(i), i);
            Prefs::SetString("s" + std::to_string(i), std::string(static_cast<std::size_t>(i % 300), 'v'));
            // The round number goes out only after both writes have returned, so each number in
            // the pipe names a pair of values that must survive the kill. A pipe write this small
            // is atomic, so the parent never reads half a number.
            if (write(reports[1], &i, sizeof i) != sizeof i) return 11;
        }
        return 0;
    });
    // While the parent holds a write end open, read would block instead of reporting end of file
    // after the child's death, and the loop below would not end.
    close(reports[1]);
    int last = -1, got = 0;
    while (read(reports[0], &got, sizeof got) == sizeof got) {
        last = got;
        if (last == 400) kill(child, SIGKILL);  // mid-burst; reports already in the pipe still count
    }
    close(reports[0]);
    // The status has to show death by signal, 128 + 9 = 137; an ordinary exit would mean the kill
    // did not land in the middle of the burst.
    EXPECT_EQ(WaitExit(child), 128 + SIGKILL);
    ASSERT_GE(last, 400);

    // Checks the file through a separate connection before Prefs::Open has a chance to replace it.
    EXPECT_EQ(Query(Db(), "PRAGMA quick_check"), "ok");
    ASSERT_TRUE(Prefs::Open(dir.string()));
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(CorruptSets(dir).empty());
    // Goes up to and including the last reported round. The round after it may be present, partly
    // present or absent, so nothing is claimed about it.
    for (int i = 0; i <= last; ++i) {
        ASSERT_EQ(Prefs::GetInt("k" + std::to_string(i), -1), i) << "write " << i << " of " << last;
        ASSERT_EQ(Prefs::GetString("s" + std::to_string(i)).size(), static_cast<std::size_t>(i % 300));
    }
}

// How a store file gets damaged, and what of it must be found aside afterwards.
struct Damage {
    const char* name;
    // Called with the path of a store that does not exist yet, inside an empty folder. A plain
    // function pointer lets the test compare it with GarbageFile to pick that case out.
    void (*apply)(const fs::path& db);
};

// The two companions hold recognisable text, so the test can tell whether they were moved along
// with the main file or left where the fresh store would pick them up.
void GarbageFile(const fs::path& db) {
    std::string junk;
    for (int i = 0; i < 500; ++i) junk += "this is not a preference store\n";
    WriteFile(db, junk);
    WriteFile(db.string() + "-wal", "junk wal");
    WriteFile(db.string() + "-shm", "junk shm");
}

void DamagedPage(const fs::path& db) {
    ASSERT_TRUE(Prefs::Open(db.parent_path().string()));
    // 2000 values of 60 bytes are at least 120000 bytes of data, enough for the noise written
    // below to land inside the file and not past its end.
    for (int i = 0; i < 2000; ++i) Prefs::SetString("key" + std::to_string(i), std::string(60, 'a' + i % 26));
    Prefs::Close();
    // Opening with both in and out keeps the contents; out alone would truncate the file.
    std::fstream f(db, std::ios::in | std::ios::out | std::ios::binary);
    // Overwrites bytes 12288 to 16383, which is the fourth page when pages are 4096 bytes. The
    // file header stays whole, so the file still looks like a database until the damaged part is
    // read.
    f.seekp(4096 * 3);
    const std::string noise(4096, '\xA5');
    f.write(noise.data(), static_cast<std::streamsize>(noise.size()));
}

// A perfectly sound database whose prefs table has other columns, so an integrity check alone
// would not reject it.
void ForeignSchema(const fs::path& db) {
    RawExec(db, "CREATE TABLE prefs(name, data); INSERT INTO prefs VALUES(1, 2)");
}

// The inner folder makes the directory non-empty, so it cannot simply be removed with rmdir to
// make room.
void DirectoryInItsPlace(const fs::path& db) {
    fs::create_directories(db / "inside");
}

TEST_F(PrefsStore, ADamagedStoreIsSetAsideWithOneLineAndAFreshOneServes) {
    const Damage damages[] = {
        {"garbage file", GarbageFile},
        {"damaged page", DamagedPage},
        {"foreign schema", ForeignSchema},
        {"directory in its place", DirectoryInItsPlace},
    };
    const std::regex asideName(R"(prefs\.db\.corrupt-\d{8}T\d{6}Z)");
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.name);
        // The previous round's store is still open here and must be let go before its folder is
        // deleted.
        Prefs::Close();
        fs::remove_all(dir);
        fs::create_directories(dir);
        damage.apply(Db());
        // A directory has no bytes to compare; the empty string makes the comparison further down
        // skip that case.
        const std::string before = fs::is_regular_file(Db()) ? ReadFile(Db()) : "";
        // Cleared after the damage is done, since DamagedPage opens the store itself and the
        // previous round left its line behind.
        errors.clear();

        ASSERT_TRUE(Prefs::Open(dir.string()));
        // One line for the whole event, even where the main file and two companions are moved.
        ASSERT_EQ(errors.size(), 1u);
        const auto aside = CorruptSets(dir);
        ASSERT_FALSE(aside.empty());
        const std::string mainName = aside.front().filename().string();
        EXPECT_TRUE(std::regex_match(mainName, asideName)) << mainName;
        EXPECT_NE(errors[0].find(mainName), std::string::npos) << errors[0];
        if (!before.empty()) {
            // Comparing inside EXPECT_TRUE keeps a failure from printing two whole binary files.
            EXPECT_TRUE(ReadFile(aside.front()) == before) << "the store was changed before it was set aside";
        }
        if (damage.apply == GarbageFile) {
            EXPECT_TRUE(ReadFile(aside.front().string() + "-wal") == "junk wal");
            // The shared-memory index is rebuilt by whoever opens the file; only its presence matters.
            EXPECT_TRUE(fs::exists(aside.front().string() + "-shm"));
            // The fresh store may well have a journal of its own under this name; what must not be
            // there is the old junk. The file is read only if it exists.
            EXPECT_FALSE(fs::exists(Db().string() + "-wal") &&
                         ReadFile(Db().string() + "-wal") == "junk wal");
        }

        EXPECT_TRUE(Prefs::All().empty());
        Prefs::SetInt("fresh", 1);
        Reopen();
        EXPECT_EQ(Prefs::GetInt("fresh"), 1);
        // Still the one line from setting the store aside: the fresh store reopens without a new
        // complaint.
        EXPECT_EQ(errors.size(), 1u);
    }
}

TEST_F(PrefsStore, AnUnusablePlaceKeepsProgressInMemory) {
    // A regular file stands where the path needs a folder, so the folder cannot be created by any
    // user, root included.
    WriteFile(dir / "file", "x");
    EXPECT_FALSE(Prefs::Open((dir / "file" / "sub").string()));
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_FALSE(Prefs::IsOpen());
    Prefs::SetInt("still works", 4);
    EXPECT_EQ(Prefs::GetInt("still works"), 4);
    EXPECT_TRUE(fs::is_regular_file(dir / "file"));
}

// The error lines a child process saw, and what it found wrong, as text for the parent to check.
struct ChildReport {
    int fd = -1;
    // A failed expectation inside a forked child never reaches the parent's test results, so the
    // child gathers its findings as text and sends them over a pipe.
    std::string problems;
    void Expect(bool ok, const std::string& what) {
        if (!ok) problems += what + "\n";
    }
    // Returns 0 if the text was delivered, even when it lists problems, so the parent has to check
    // both the text and the exit status. With no problems it writes nothing and the parent reads
    // an empty string.
    int Send() {
        const ssize_t n = write(fd, problems.data(), problems.size());
        close(fd);
        return n == static_cast<ssize_t>(problems.size()) ? 0 : 1;
    }
};

// Reads until end of file, which comes only when every write end is closed; the caller has to
// close its own copy first.
std::string Drain(int fd) {
    std::string text;
    char buf[4096];
    ssize_t n;
    while ((n = read(fd, buf, sizeof buf)) > 0) text.append(buf, static_cast<std::size_t>(n));
    close(fd);
    return text;
}

// Root writes whatever the modes say: a test run as root gives the folder to another user and checks
// the store in a child process running as that user.
bool BecomeOtherUser() {
    if (geteuid() != 0) return true;
    const uid_t other = sling::test::kOtherUser;
    // The order matters: groups and group id are changed first because the process loses the right
    // to change them once setuid has given up root. There is no way back, so this belongs in a
    // child process.
    return setgroups(0, nullptr) == 0 && setgid(static_cast<gid_t>(other)) == 0 && setuid(other) == 0;
}

TEST_F(PrefsStore, AStoreOfAnotherShapeIsSetAsideWithItsReason) {
    struct Shape {
        const char* sql;
        const char* reason;  ///< part of the error line
    };
    // All of these are valid databases. The trigger and index entries even declare the table
    // exactly as expected, but the trigger aborts each insert and the unique index would allow
    // just one key per type, so the table's declaration alone cannot decide.
    const Shape shapes[] = {
        {"CREATE TABLE prefs(key INTEGER PRIMARY KEY, type INTEGER, value)", "another shape"},
        {"CREATE TABLE prefs(key TEXT PRIMARY KEY, type INTEGER, value, extra NOT NULL DEFAULT 0)",
         "another shape"},
        {"CREATE TABLE prefs(key TEXT PRIMARY KEY, type INTEGER, value, extra)", "another shape"},
        {"CREATE TABLE prefs(key TEXT PRIMARY KEY, type INTEGER CHECK(type = 9), value)", "another shape"},
        {"CREATE TABLE prefs(key TEXT PRIMARY KEY, type INTEGER, value INTEGER) STRICT", "another shape"},
        {"CREATE TABLE prefs(key TEXT PRIMARY KEY, type INTEGER, value) WITHOUT ROWID", "another shape"},
        {"CREATE TABLE prefs(key TEXT PRIMARY KEY COLLATE NOCASE, type INTEGER, value)", "another shape"},
        {"CREATE TABLE prefs(key TEXT, type INTEGER, value)", "another shape"},
        {"CREATE TABLE prefs(key TEXT PRIMARY KEY, value)", "another shape"},
        {"CREATE TABLE prefs(k TEXT PRIMARY KEY, t INTEGER, v)", "another shape"},
        {"CREATE TABLE PREFS(key TEXT PRIMARY KEY, type TEXT, value)", "another shape"},
        {"CREATE TABLE prefs(key TEXT PRIMARY KEY, type INTEGER, value);"
         "CREATE TRIGGER refuse BEFORE INSERT ON prefs BEGIN SELECT RAISE(ABORT, 'no'); END",
         "a trigger refuse"},
        {"CREATE TABLE prefs(key TEXT PRIMARY KEY, type INTEGER, value);"
         "CREATE UNIQUE INDEX one_per_type ON prefs(type)",
         "an index one_per_type"},
        {"CREATE TABLE other(a); CREATE VIEW prefs AS SELECT 'x' AS key, 1 AS type, 2 AS value",
         "prefs is a view"},
    };
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.sql);
        Prefs::Close();
        fs::remove_all(dir);
        fs::create_directories(dir);
        RawExec(Db(), shape.sql);
        const std::string before = ReadFile(Db());
        errors.clear();

        ASSERT_TRUE(Prefs::Open(dir.string()));
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(shape.reason), std::string::npos) << errors[0];
        const auto aside = CorruptSets(dir);
        // Exactly one file: a store made by RawExec leaves no journal beside it to be moved along.
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_NE(errors[0].find(aside[0].filename().string()), std::string::npos) << errors[0];
        EXPECT_TRUE(ReadFile(aside[0]) == before) << "the store was changed before it was set aside";
        // The fresh store takes every kind of write.
        EXPECT_TRUE(Prefs::SetInt("i", 1));
        EXPECT_TRUE(Prefs::SetFloat("f", 2.5f));
        EXPECT_TRUE(Prefs::SetString("s", "three"));
        Reopen();
        EXPECT_EQ(Prefs::GetInt("i"), 1);
        EXPECT_EQ(Prefs::GetFloat("f"), 2.5f);
        EXPECT_EQ(Prefs::GetString("s"), "three");
        EXPECT_EQ(errors.size(), 1u);
    }
}

TEST_F(PrefsStore, AStoreDeclaredTheSameWayInOtherWordsIsKept) {
    // Letter case, spacing, quoting style and comments do not change what SQL declares, so
    // comparing the stored CREATE text literally would wrongly set these stores aside.
    const char* declarations[] = {
        "create table PREFS ( key text primary key , type integer , value )",
        "CREATE TABLE \"prefs\"(\"key\" TEXT PRIMARY KEY, [type] INTEGER, `value`)",
        "CREATE TABLE prefs(key TEXT PRIMARY KEY, -- the key\n type INTEGER, /* 1 to 3 */ value)",
    };
    for (const char* sql : declarations) {
        SCOPED_TRACE(sql);
        Prefs::Close();
        fs::remove_all(dir);
        fs::create_directories(dir);
        // The row uses type code 1, an int, so GetInt must return its value 5 from the kept store.
        RawExec(Db(), std::string(sql) + "; INSERT INTO prefs VALUES('kept', 1, 5)");
        errors.clear();
        ASSERT_TRUE(Prefs::Open(dir.string()));
        EXPECT_TRUE(errors.empty()) << errors.front();
        EXPECT_TRUE(CorruptSets(dir).empty());
        EXPECT_EQ(Prefs::GetInt("kept"), 5);
        EXPECT_TRUE(Prefs::SetInt("new", 6));
        EXPECT_EQ(Prefs::GetInt("new"), 6);
    }
}

// How a store that was written once becomes one that cannot be written, without being damaged.
struct Unwritable {
    const char* name;
    void (*apply)(const fs::path& dir);
};

TEST_F(PrefsStore, AStoreThatCannotBeWrittenIsReadIntoMemoryAndLeftAsItWas) {
    // Each entry blocks writing by a different route: the file's mode, a folder where no journal
    // can be created, or a folder occupying the name of a file that SQLite needs for its journal.
    const Unwritable conditions[] = {
        {"read-only file", [](const fs::path& d) { fs::permissions(d / "prefs.db", fs::perms(0444)); }},
        {"read-only folder", [](const fs::path& d) { fs::permissions(d, fs::perms(0555)); }},
        {"a folder in place of prefs.db-shm",
         [](const fs::path& d) { fs::create_directories(d / "prefs.db-shm"); }},
        {"a folder in place of prefs.db-wal",
         [](const fs::path& d) { fs::create_directories(d / "prefs.db-wal"); }},
    };
    for (const Unwritable& c : conditions) {
        SCOPED_TRACE(c.name);
        Prefs::Close();
        std::error_code ec;
        // The round before may have left the folder without write permission, and remove_all could
        // then not delete what is inside it.
        fs::permissions(dir, fs::perms(0755), ec);
        fs::remove_all(dir);
        fs::create_directories(dir);
        ASSERT_TRUE(Prefs::Open(dir.string()));
        ASSERT_TRUE(Prefs::SetInt("pre", 7));
        ASSERT_TRUE(Prefs::SetString("s", "text"));
        Prefs::Close();
        bool handed = false;
        sling::test::HandToOtherUser(dir, handed);
        ASSERT_TRUE(handed);
        c.apply(dir);
        // Both snapshots are taken after the condition is applied, so a folder it created counts
        // as part of the state to be preserved.
        const std::string before = ReadFile(Db());
        const auto files = sling::test::FileNames(dir);

        int report[2];
        ASSERT_EQ(pipe(report), 0);
        const std::string d = dir.string(), db = Db().string();
        pid_t child = Spawn([&] {
            close(report[0]);
            ChildReport r{report[1], {}};
            if (!BecomeOtherUser()) {
                r.Expect(false, "cannot run as another user");
                return r.Send();
            }
            errors.clear();
            // A store that can be read but not written makes Open return false, with IsReadOnly
            // telling it apart from a place that gives nothing at all.
            r.Expect(!Prefs::Open(d), "Open returned true");
            r.Expect(Prefs::IsReadOnly() && !Prefs::IsOpen(), "not a read-only copy");
            r.Expect(errors.size() == 1 && errors[0].find("cannot write " + db) != std::string::npos,
                     "not one line naming the store: " + (errors.empty() ? "" : errors[0]));
            r.Expect(Prefs::GetInt("pre") == 7 && Prefs::GetString("s") == "text",
                     "the file's values not read");
            // Writes report that they were not stored, and serve the rest of the run from memory.
            r.Expect(!Prefs::SetInt("pre", 8) && Prefs::GetInt("pre") == 8, "SetInt");
            r.Expect(!Prefs::SetFloat("f", 0.5f) && Prefs::GetFloat("f") == 0.5f, "SetFloat");
            r.Expect(!Prefs::SetString("new", "x") && Prefs::GetString("new") == "x", "SetString");
            r.Expect(!Prefs::DeleteKey("s") && !Prefs::HasKey("s"), "DeleteKey");
            // AddInt returns the new sum, 8 + 1 = 9, and not whether it was stored, so its result
            // says nothing about the failed write.
            r.Expect(Prefs::AddInt("pre", 1) == 9, "AddInt");
            r.Expect(!Prefs::DeleteAll() && Prefs::All().empty(), "DeleteAll");
            Prefs::Flush();
            Prefs::Close();
            // The one line from Open stands for the whole run: none of the refused writes, nor
            // Flush or Close, adds another.
            r.Expect(errors.size() == 1, "more error lines: " + (errors.empty() ? "" : errors.back()));
            return r.Send();
        });
        close(report[1]);
        // The pipe is drained before waiting for the child; the other way round, a child blocked
        // on a full pipe would never exit.
        EXPECT_EQ(Drain(report[0]), "");
        EXPECT_EQ(WaitExit(child), 0);
        EXPECT_TRUE(ReadFile(Db()) == before) << "the store's file changed";
        EXPECT_EQ(sling::test::FileNames(dir), files) << "files were left beside the store";
    }
    std::error_code ec;
    // Gives TearDown a folder it can delete from, whatever the last condition did to its mode.
    fs::permissions(dir, fs::perms(0755), ec);
}

TEST_F(PrefsStore, EachWriteThatFailsReportsItselfOnce) {
    ASSERT_TRUE(Prefs::Open(dir.string()));
    ASSERT_TRUE(Prefs::SetInt("k", 1));
    Prefs::Close();
    // Another writer holds the store past the busy timeout while each kind of write tries once, all
    // at the same time.
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(Db().c_str(), &holder), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock at once, without writing anything. In WAL mode others
    // can still read, so the children can open the store and fail only at the write itself.
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    struct Write {
        const char* name;
        bool (*run)();
    };
    const Write writes[] = {
        {"SetInt", [] { return Prefs::SetInt("i", 1); }},
        {"SetFloat", [] { return Prefs::SetFloat("f", 1.0f); }},
        {"SetString", [] { return Prefs::SetString("s", "x"); }},
        {"DeleteKey", [] { return Prefs::DeleteKey("k"); }},
        {"DeleteAll", [] { return Prefs::DeleteAll(); }},
    };
    std::vector<std::pair<const char*, pid_t>> children;
    const std::string d = dir.string();
    for (const Write& w : writes) {
        children.emplace_back(w.name, Spawn([&] {
                                  errors.clear();
                                  if (!Prefs::Open(d)) return 10;
                                  // Each kind of write must return false here. The exit codes tell
                                  // a failed Open (10), a write reported as stored (11), a wrong
                                  // number of lines (12) and a wrong reason (13) apart.
                                  if (w.run()) return 11;  // reported as stored
                                  if (errors.size() != 1) return 12;
                                  if (errors[0].find("database is locked") == std::string::npos) return 13;
                                  return 0;
                              }));
    }
    // All children are waited for before the lock is released; a ROLLBACK any earlier could let a
    // write that is still waiting go through.
    for (auto [name, pid] : children) EXPECT_EQ(WaitExit(pid), 0) << name;
    sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
    ASSERT_TRUE(Prefs::Open(dir.string()));
    // The key from before the lock is still there, so neither DeleteKey nor DeleteAll took effect
    // after reporting failure.
    EXPECT_EQ(Prefs::GetInt("k"), 1);
    EXPECT_FALSE(Prefs::HasKey("i") || Prefs::HasKey("f") || Prefs::HasKey("s"));
}

}  // namespace
