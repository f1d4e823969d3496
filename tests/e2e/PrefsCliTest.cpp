// `slingstunt prefs ...` run as a real process against a data directory.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/AppRunner.h"

namespace fs = std::filesystem;

namespace {

using Result = sling::test::AppResult;

// Counts newline characters, so a last line without its "\n" does not count: "a\nb" gives 1. A
// test that expects one line therefore also expects it to be terminated.
int Lines(const std::string& text) {
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

// Every Prefs() call is a new process on the same directory, so a value that a later call reads
// back has come through the store on disk and not from memory.
class PrefsCli : public sling::test::AppTest {
protected:
    // Puts the data directory and "prefs" in front of the arguments. The options reach Run
    // unchanged, which is how a test runs the same command as another user.
    Result Prefs(const std::vector<std::string>& args, const sling::test::AppRunOptions& options = {}) {
        std::vector<std::string> all = {"--data-dir", dir.string(), "prefs"};
        all.insert(all.end(), args.begin(), args.end());
        return Run(all, options);
    }
    // Built from the base class's dir_, which is ready by then because bases are constructed
    // before members. A test that plants its own file here must create the folder first.
    const fs::path dir = dir_ / "data";  // created by the store itself
};

TEST_F(PrefsCli, SetThenGetEachType) {
    struct Case {
        std::string key, type, value, printed;
    };
    // The ints include the lowest 32-bit value. The floats must print in short form: 27.6 held as
    // a float and widened to double would read 27.6000003..., and -0 keeps its sign. In "odd" the
    // tab, newline and backslash print as two characters each, so 7 stored characters become 10
    // and stay on one line.
    const Case cases[] = {
        {"TotalModeSCore", "int", "1500", "1500"},
        {"failcount", "int", "-2147483648", "-2147483648"},
        {"newBost", "float", "27.6", "27.6"},
        {"newmotor", "float", "120.0", "120"},
        {"tiny", "float", "0.1", "0.1"},
        {"negzero", "float", "-0", "-0"},
        {"Firstdate", "string", "2026-12-22 19:50:07.123", "2026-12-22 19:50:07.123"},
        {"odd", "string", "a\tb\nc\\d", "a\\tb\\nc\\\\d"},
        {"empty", "string", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        Result set = Prefs({"set", c.key, c.type, c.value});
        EXPECT_EQ(set.status, 0) << set.err;
        EXPECT_EQ(set.out, "");
        Result get = Prefs({"get", c.key});
        EXPECT_EQ(get.status, 0) << get.err;
        // For the empty string this is a bare newline with status 0, which tells it apart from an
        // absent key, where nothing is printed and the status is 1.
        EXPECT_EQ(get.out, c.printed + "\n");
    }
}

TEST_F(PrefsCli, DumpListsEveryKeySortedAndEscaped) {
    // The keys go in out of order, so the sorted dump cannot come from insertion order. The first
    // entry spells out its type so that the braced ones after it become vectors too.
    for (auto args : {std::vector<std::string>{"set", "b", "int", "2"},
                      {"set", "B", "float", "0.5"},
                      {"set", "a\tkey", "string", "x"},
                      {"set", "Level111", "int", "1"},
                      {"set", "Level11", "int", "1"},
                      {"set", "back\\slash", "string", "line1\nline2"}}) {
        ASSERT_EQ(Prefs(args).status, 0);
    }
    Result dump = Prefs({"dump"});
    EXPECT_EQ(dump.status, 0) << dump.err;
    // The order is by byte value: capitals come before small letters ("B", "Level11", "a"), and a
    // key comes before a longer one it begins ("Level11" before "Level111", "b" before
    // "back\\slash").
    EXPECT_EQ(dump.out,
              "B\tfloat\t0.5\n"
              "Level11\tint\t1\n"
              "Level111\tint\t1\n"
              "a\\tkey\tstring\tx\n"
              "b\tint\t2\n"
              "back\\\\slash\tstring\tline1\\nline2\n");
}

TEST_F(PrefsCli, GetOfAnAbsentKeyIsStatusOneAndSilent) {
    Result get = Prefs({"get", "taturial1"});
    EXPECT_EQ(get.status, 1);
    EXPECT_EQ(get.out, "");
}

TEST_F(PrefsCli, BadValuesAreStatusTwoAndChangeNothing) {
    // A known value to compare with at the end, after all the refused calls on the same key.
    ASSERT_EQ(Prefs({"set", "k", "int", "7"}).status, 0);
    // One past each end of the 32-bit range, trailing letters, a fraction, a number beyond the
    // largest float (about 3.4e38), text, an empty value, an unknown type, and a missing value.
    const std::vector<std::vector<std::string>> bad = {
        {"set", "k", "int", "2147483648"}, {"set", "k", "int", "-2147483649"}, {"set", "k", "int", "12abc"},
        {"set", "k", "int", "1.5"},        {"set", "k", "float", "1e50"},      {"set", "k", "float", "fast"},
        {"set", "k", "float", ""},         {"set", "k", "double", "1"},        {"set", "k", "int"},
    };
    for (const auto& args : bad) {
        Result r = Prefs(args);
        SCOPED_TRACE(args.back());
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(Lines(r.err), 1) << r.err;
        EXPECT_EQ(r.out, "");
    }
    EXPECT_EQ(Prefs({"get", "k"}).out, "7\n");
}

TEST_F(PrefsCli, DeleteAndReset) {
    ASSERT_EQ(Prefs({"set", "Days", "int", "6"}).status, 0);
    ASSERT_EQ(Prefs({"set", "year", "int", "2026"}).status, 0);
    // Deleting a key that is not there counts as success, unlike getting one.
    EXPECT_EQ(Prefs({"delete", "never there"}).status, 0);
    EXPECT_EQ(Prefs({"delete", "Days"}).status, 0);
    EXPECT_EQ(Prefs({"dump"}).out, "year\tint\t2026\n");
    EXPECT_EQ(Prefs({"reset"}).status, 0);
    Result dump = Prefs({"dump"});
    // A reset store is empty but still readable, so the dump succeeds and prints nothing.
    EXPECT_EQ(dump.status, 0);
    EXPECT_EQ(dump.out, "");
}

TEST_F(PrefsCli, GlobalOptionsMayFollowTheSubcommand) {
    // Calls Run directly, because Prefs() would put --data-dir in front.
    ASSERT_EQ(Run({"prefs", "set", "mode", "int", "2", "--data-dir", dir.string()}).status, 0);
    Result get = Run({"prefs", "get", "mode", "--data-dir", dir.string()});
    EXPECT_EQ(get.status, 0) << get.err;
    EXPECT_EQ(get.out, "2\n");
}

TEST_F(PrefsCli, ADamagedStoreIsReportedOnceAndReplaced) {
    fs::create_directories(dir);
    // 8192 bytes without the header that a SQLite file starts with. The temporary stream closes at
    // the end of the statement, so the bytes are written before the app starts.
    std::ofstream(dir / "prefs.db") << std::string(8192, '#');
    Result dump = Prefs({"dump"});
    EXPECT_EQ(dump.status, 0);
    EXPECT_EQ(dump.out, "");
    EXPECT_EQ(Lines(dump.err), 1) << dump.err;
    EXPECT_NE(dump.err.find("prefs.db.corrupt-"), std::string::npos) << dump.err;
    // The replacement has to be a working store, not just an absence of the damaged one.
    EXPECT_EQ(Prefs({"set", "k", "int", "1"}).status, 0);
    EXPECT_EQ(Prefs({"get", "k"}).out, "1\n");
}

// How a store that was written once becomes one that cannot be written, without being damaged.
struct Unwritable {
    const char* name;
    // Called once the store exists; changes the folder and returns the options that run the app as
    // the other user.
    sling::test::AppRunOptions (*apply)(const fs::path& dir);
};

// The app runs as a user who owns the folder (and so could leave journal files in it) but may not
// write what the case takes away.
sling::test::AppRunOptions HandOver(const fs::path& dir) {
    bool ok = false;
    sling::test::AppRunOptions options = sling::test::HandToOtherUser(dir, ok);
    // EXPECT and not ASSERT, since a fatal assertion can only be used in a function returning
    // void.
    EXPECT_TRUE(ok) << "cannot hand " << dir << " over";
    return options;
}

sling::test::AppRunOptions ReadOnlyFile(const fs::path& dir) {
    // Set before the handover, as changing a mode takes the file's owner or a privileged user.
    fs::permissions(dir / "prefs.db", fs::perms(0444));
    return HandOver(dir);
}

sling::test::AppRunOptions ReadOnlyFolder(const fs::path& dir) {
    // Without write permission on the folder no file can be created in it or removed from it,
    // whatever the mode of prefs.db.
    fs::permissions(dir, fs::perms(0555));
    return HandOver(dir);
}

sling::test::AppRunOptions FolderInPlaceOfTheJournalIndex(const fs::path& dir) {
    // SQLite uses the "-shm" name for the shared-memory index of its write-ahead log, and a folder
    // cannot be opened as that file.
    fs::create_directories(dir / "prefs.db-shm");
    return HandOver(dir);  // only the folder stands in the way
}

TEST_F(PrefsCli, AWriteThatCannotBeStoredIsOneLineAndStatusOneAndTheStoreStaysAsItWas) {
    const Unwritable conditions[] = {
        {"read-only file", ReadOnlyFile},
        {"read-only folder", ReadOnlyFolder},
        {"a folder in place of prefs.db-shm", FolderInPlaceOfTheJournalIndex},
    };
    // A new key, an existing key with another type, a delete and a reset, so each kind of write
    // meets each condition.
    const std::vector<std::vector<std::string>> writes = {
        {"set", "x", "int", "1"}, {"set", "pre", "string", "new"}, {"delete", "pre"}, {"reset"}};
    std::error_code ec;
    for (const Unwritable& c : conditions) {
        SCOPED_TRACE(c.name);
        fs::permissions(dir, fs::perms(0755), ec);  // the last case's folder may be read-only
        // The error code overload is used above because the first pass has no folder yet;
        // remove_all accepts a missing one.
        fs::remove_all(dir);
        ASSERT_EQ(Prefs({"set", "pre", "int", "1"}).status, 0);
        const sling::test::AppRunOptions other = c.apply(dir);
        // Taken after apply, so that the changes the case itself makes, such as the extra folder,
        // are part of the state to be kept.
        const std::string before = sling::test::ReadAll(dir / "prefs.db");
        const auto files = sling::test::FileNames(dir);
        for (const auto& args : writes) {
            SCOPED_TRACE(args.front() + (args.size() > 1 ? " " + args[1] : ""));
            Result r = Prefs(args, other);
            EXPECT_EQ(r.status, 1) << r.err;
            EXPECT_EQ(Lines(r.err), 1) << r.err;
            EXPECT_NE(r.err.find("prefs.db"), std::string::npos) << r.err;
            EXPECT_EQ(r.out, "");
        }
        // Reads are still served from the file, which nothing has touched.
        Result get = Prefs({"get", "pre"}, other);
        EXPECT_EQ(get.status, 0) << get.err;
        EXPECT_EQ(get.out, "1\n");
        EXPECT_EQ(Lines(get.err), 1) << get.err;
        // Compared inside EXPECT_TRUE so that a failure does not print the bytes of two databases.
        EXPECT_TRUE(sling::test::ReadAll(dir / "prefs.db") == before) << "the store's file changed";
        // The same names also mean that no journal and no set-aside copy was left behind.
        EXPECT_EQ(sling::test::FileNames(dir), files);
    }
    fs::permissions(dir, fs::perms(0755), ec);
}

TEST_F(PrefsCli, AWriteWhileAnotherWriterHoldsTheStoreFailsAfterTheTimeoutWithStatusOne) {
    ASSERT_EQ(Prefs({"set", "pre", "int", "1"}).status, 0);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((dir / "prefs.db").c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock at once, and the open transaction keeps it until the
    // COMMIT below. The table exists because of the first set.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE; INSERT INTO prefs VALUES('held', 1, 1)", nullptr, nullptr,
                           nullptr),
              SQLITE_OK);
    Result r = Prefs({"set", "x", "int", "1"});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(Lines(r.err), 1) << r.err;
    EXPECT_NE(r.err.find("database is locked"), std::string::npos) << r.err;
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_EQ(Prefs({"get", "x"}).status, 1);
    EXPECT_EQ(Prefs({"get", "held"}).out, "1\n");
}

TEST_F(PrefsCli, AStoreOfAnotherShapeIsSetAsideAndTheWriteLands) {
    fs::create_directories(dir);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir / "prefs.db").c_str(), &db), SQLITE_OK);
    // A sound database whose table has the expected name but an integer primary key, which cannot
    // hold a text key such as "x".
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE prefs(key INTEGER PRIMARY KEY, type INTEGER, value)", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    Result set = Prefs({"set", "x", "int", "1"});
    EXPECT_EQ(set.status, 0) << set.err;
    EXPECT_EQ(Lines(set.err), 1) << set.err;
    EXPECT_NE(set.err.find("another shape"), std::string::npos) << set.err;
    EXPECT_NE(set.err.find("prefs.db.corrupt-"), std::string::npos) << set.err;
    Result get = Prefs({"get", "x"});
    EXPECT_EQ(get.status, 0) << get.err;
    EXPECT_EQ(get.out, "1\n");
    // The second run finds the new store and has nothing left to report.
    EXPECT_EQ(get.err, "");
}

TEST_F(PrefsCli, KeysAndValuesThatAreNotUtf8PrintEscaped) {
    // The bytes ff and fe never occur in UTF-8. In the value, c3 a9 is a valid letter and prints
    // as it is, while the second c3 is followed by "(", which cannot continue it, so only that
    // byte is escaped.
    const std::string key = "k\xff\xfe", value = "caf\xc3\xa9 \xc3(";
    ASSERT_EQ(Prefs({"set", key, "string", value}).status, 0);
    EXPECT_EQ(Prefs({"get", key}).out, "caf\xc3\xa9 \\xc3(\n");
    EXPECT_EQ(Prefs({"dump"}).out, "k\\xff\\xfe\tstring\tcaf\xc3\xa9 \\xc3(\n");
    Result bad = Prefs({"set", key, "int", "\xff"});
    EXPECT_EQ(bad.status, 2);
    EXPECT_EQ(bad.err, "prefs set: \"\\xff\" is not a 32-bit integer\n");
}

}  // namespace
