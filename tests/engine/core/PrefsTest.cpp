// The preference store: typed values and defaults, persistence, sharing between processes, surviving
// a kill in the middle of writes, and setting a damaged store aside.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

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

namespace fs = std::filesystem;
using sling::LogLevel;
using sling::PrefEntry;
using sling::Prefs;
using sling::PrefType;
using sling::Log::AddSink;

namespace {

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Runs a pragma or query on a store file with a connection of our own; returns the first column of
// every row, joined by '\n'.
std::string Query(const fs::path& db, const std::string& sql) {
    sqlite3* h = nullptr;
    std::string out;
    if (sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(h);
        return "cannot open";
    }
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(h, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
        out = std::string("error: ") + sqlite3_errmsg(h);
    } else {
        while (sqlite3_step(st) == SQLITE_ROW) {
            if (!out.empty()) out += '\n';
            const unsigned char* t = sqlite3_column_text(st, 0);
            out += t ? reinterpret_cast<const char*>(t) : "NULL";
        }
    }
    sqlite3_finalize(st);
    sqlite3_close(h);
    return out;
}

void RawExec(const fs::path& db, const std::string& sql) {
    sqlite3* h = nullptr;
    ASSERT_EQ(sqlite3_open(db.c_str(), &h), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(h, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(h);
    sqlite3_close(h);
}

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
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) _exit(body());
    return pid;
}

int WaitExit(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

bool SameBits(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

class PrefsStore : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = fs::path(::testing::TempDir()) /
              ("prefs-" + std::to_string(getpid()) + "-" + info->test_suite_name() + "-" + info->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        sink = AddSink([this](LogLevel level, std::string_view line) {
            if (level == LogLevel::Error) errors.emplace_back(line);
        });
    }
    void TearDown() override {
        Prefs::Close();
        sling::Log::RemoveSink(sink);
        fs::remove_all(dir);
    }
    void Reopen() {
        Prefs::Close();
        ASSERT_TRUE(Prefs::Open(dir.string()));
    }
    fs::path Db() const { return dir / "prefs.db"; }

    fs::path dir;
    int sink = 0;
    std::vector<std::string> errors;
};

TEST_F(PrefsStore, ValuesOfEachTypeSurviveAReopenExactly) {
    ASSERT_TRUE(Prefs::Open(dir.string()));
    const int ints[] = {0, 1, -1, std::numeric_limits<int>::max(), std::numeric_limits<int>::min()};
    const float floats[] = {0.1f,
                            27.6f,
                            -0.0f,
                            1e-45f,
                            std::numeric_limits<float>::max(),
                            16777217.0f,
                            std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity()};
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
    Prefs::SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
    Reopen();
    for (std::size_t i = 0; i < std::size(ints); ++i)
        EXPECT_EQ(Prefs::GetInt("i" + std::to_string(i), 42), ints[i]);
    for (std::size_t i = 0; i < std::size(floats); ++i) {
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
    EXPECT_EQ(Prefs::Find("int")->type, PrefType::String);
}

TEST_F(PrefsStore, KeysAreCaseSensitive) {
    ASSERT_TRUE(Prefs::Open(dir.string()));
    Prefs::SetInt("tutorial", 2);
    EXPECT_FALSE(Prefs::HasKey("Tutorial"));
    Prefs::SetInt("Tutorial", 1);
    EXPECT_EQ(Prefs::GetInt("tutorial"), 2);
    EXPECT_EQ(Prefs::GetInt("Tutorial"), 1);
    Prefs::DeleteKey("TUTORIAL");
    EXPECT_EQ(Prefs::All().size(), 2u);
}

TEST_F(PrefsStore, DeleteKeyAndDeleteAll) {
    ASSERT_TRUE(Prefs::Open(dir.string()));
    Prefs::SetInt("Days", 6);
    Prefs::SetString("Firstdate", "x");
    Prefs::SetFloat("newBost", 40.0f);
    Prefs::DeleteKey("Days");
    Prefs::DeleteKey("never there");
    EXPECT_FALSE(Prefs::HasKey("Days"));
    EXPECT_TRUE(Prefs::HasKey("Firstdate"));
    Prefs::DeleteAll();
    Reopen();
    EXPECT_TRUE(Prefs::All().empty());
    EXPECT_EQ(Prefs::GetFloat("newBost"), 0.0f);
    EXPECT_TRUE(errors.empty());
}

TEST_F(PrefsStore, AllListsEveryKeySortedBytewise) {
    ASSERT_TRUE(Prefs::Open(dir.string()));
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
    EXPECT_EQ(Prefs::AddInt("big", 1), std::numeric_limits<int>::min());
    Prefs::SetString("text", "12");
    EXPECT_EQ(Prefs::AddInt("text", 3), 3);  // a non-int counts as 0
    Reopen();
    EXPECT_EQ(Prefs::GetInt("TotalScore1"), -75);
    EXPECT_EQ(Prefs::GetInt("text"), 3);
}

TEST_F(PrefsStore, TheFileHasTheDocumentedLayout) {
    ASSERT_TRUE(Prefs::Open(dir.string()));
    Prefs::SetInt("i", 3);
    Prefs::SetFloat("f", 0.1f);
    Prefs::SetString("s", "t");
    EXPECT_EQ(Query(Db(), "PRAGMA journal_mode"), "wal");
    EXPECT_EQ(Query(Db(), "SELECT sql FROM sqlite_master WHERE name = 'prefs'"),
              "CREATE TABLE prefs(key TEXT PRIMARY KEY, type INTEGER, value)");
    EXPECT_EQ(Query(Db(), "SELECT key || ':' || type || ':' || typeof(value) FROM prefs ORDER BY key"),
              "f:2:real\ni:1:integer\ns:3:text");
}

TEST_F(PrefsStore, FlushFoldsTheJournalIntoTheMainFile) {
    ASSERT_TRUE(Prefs::Open(dir.string()));
    Prefs::SetInt("TIMER_KEY_probe", 77);
    Prefs::Flush();
    // The main file alone, without its journal, must now hold the write.
    const fs::path copy = dir / "copy";
    fs::create_directories(copy);
    fs::copy_file(Db(), copy / "prefs.db");
    EXPECT_EQ(Query(copy / "prefs.db", "SELECT value FROM prefs WHERE key = 'TIMER_KEY_probe'"), "77");
}

TEST_F(PrefsStore, BeforeOpenAStoreInMemoryServesAndIsDropped) {
    Prefs::Close();
    EXPECT_FALSE(Prefs::IsOpen());
    Prefs::SetInt("early", 9);
    EXPECT_EQ(Prefs::GetInt("early"), 9);
    EXPECT_FALSE(fs::exists(Db()));
    ASSERT_TRUE(Prefs::Open(dir.string()));
    EXPECT_TRUE(Prefs::IsOpen());
    EXPECT_EQ(Prefs::Path(), Db().string());
    EXPECT_FALSE(Prefs::HasKey("early"));
    Prefs::SetInt("late", 1);
    Prefs::Close();
    EXPECT_FALSE(Prefs::HasKey("late"));
    EXPECT_TRUE(errors.empty());
}

TEST_F(PrefsStore, TwoProcessesSeeEachOthersWrites) {
    int toChild[2], toParent[2];
    ASSERT_EQ(pipe(toChild), 0);
    ASSERT_EQ(pipe(toParent), 0);
    const std::string d = dir.string();
    pid_t child = Spawn([&] {
        char c;
        if (!Prefs::Open(d)) return 10;
        Prefs::SetInt("fromChild", 11);
        if (write(toParent[1], "w", 1) != 1) return 11;
        if (read(toChild[0], &c, 1) != 1) return 12;  // the parent has written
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
    EXPECT_TRUE(Prefs::All().empty());
    EXPECT_EQ(WaitExit(child), 0);
    for (int fd : {toChild[0], toChild[1], toParent[0], toParent[1]}) close(fd);
}

TEST_F(PrefsStore, AddsFromTwoProcessesAtOnceAllCount) {
    const std::string d = dir.string();
    constexpr int kAdds = 150;
    auto adder = [&] {
        if (!Prefs::Open(d)) return 10;
        for (int i = 0; i < kAdds; ++i) Prefs::AddInt("TotalModeSCore", 1);
        return 0;
    };
    pid_t a = Spawn(adder);
    pid_t b = Spawn(adder);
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
        for (int i = 0; i < 1'000'000; ++i) {
            Prefs::SetInt("k" + std::to_string(i), i);
            Prefs::SetString("s" + std::to_string(i), std::string(static_cast<std::size_t>(i % 300), 'v'));
            if (write(reports[1], &i, sizeof i) != sizeof i) return 11;
        }
        return 0;
    });
    close(reports[1]);
    int last = -1, got = 0;
    while (read(reports[0], &got, sizeof got) == sizeof got) {
        last = got;
        if (last == 400) kill(child, SIGKILL);  // mid-burst; reports already in the pipe still count
    }
    close(reports[0]);
    EXPECT_EQ(WaitExit(child), 128 + SIGKILL);
    ASSERT_GE(last, 400);

    EXPECT_EQ(Query(Db(), "PRAGMA quick_check"), "ok");
    ASSERT_TRUE(Prefs::Open(dir.string()));
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(CorruptSets(dir).empty());
    for (int i = 0; i <= last; ++i) {
        ASSERT_EQ(Prefs::GetInt("k" + std::to_string(i), -1), i) << "write " << i << " of " << last;
        ASSERT_EQ(Prefs::GetString("s" + std::to_string(i)).size(), static_cast<std::size_t>(i % 300));
    }
}

// How a store file gets damaged, and what of it must be found aside afterwards.
struct Damage {
    const char* name;
    void (*apply)(const fs::path& db);
};

void GarbageFile(const fs::path& db) {
    std::string junk;
    for (int i = 0; i < 500; ++i) junk += "this is not a preference store\n";
    WriteFile(db, junk);
    WriteFile(db.string() + "-wal", "junk wal");
    WriteFile(db.string() + "-shm", "junk shm");
}

void DamagedPage(const fs::path& db) {
    ASSERT_TRUE(Prefs::Open(db.parent_path().string()));
    for (int i = 0; i < 2000; ++i) Prefs::SetString("key" + std::to_string(i), std::string(60, 'a' + i % 26));
    Prefs::Close();
    std::fstream f(db, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(4096 * 3);
    const std::string noise(4096, '\xA5');
    f.write(noise.data(), static_cast<std::streamsize>(noise.size()));
}

void ForeignSchema(const fs::path& db) {
    RawExec(db, "CREATE TABLE prefs(name, data); INSERT INTO prefs VALUES(1, 2)");
}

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
        Prefs::Close();
        fs::remove_all(dir);
        fs::create_directories(dir);
        damage.apply(Db());
        const std::string before = fs::is_regular_file(Db()) ? ReadFile(Db()) : "";
        errors.clear();

        ASSERT_TRUE(Prefs::Open(dir.string()));
        ASSERT_EQ(errors.size(), 1u);
        const auto aside = CorruptSets(dir);
        ASSERT_FALSE(aside.empty());
        const std::string mainName = aside.front().filename().string();
        EXPECT_TRUE(std::regex_match(mainName, asideName)) << mainName;
        EXPECT_NE(errors[0].find(mainName), std::string::npos) << errors[0];
        if (!before.empty()) {
            EXPECT_TRUE(ReadFile(aside.front()) == before) << "the store was changed before it was set aside";
        }
        if (damage.apply == GarbageFile) {
            EXPECT_TRUE(ReadFile(aside.front().string() + "-wal") == "junk wal");
            // The shared-memory index is rebuilt by whoever opens the file; only its presence matters.
            EXPECT_TRUE(fs::exists(aside.front().string() + "-shm"));
            EXPECT_FALSE(fs::exists(Db().string() + "-wal") &&
                         ReadFile(Db().string() + "-wal") == "junk wal");
        }

        EXPECT_TRUE(Prefs::All().empty());
        Prefs::SetInt("fresh", 1);
        Reopen();
        EXPECT_EQ(Prefs::GetInt("fresh"), 1);
        EXPECT_EQ(errors.size(), 1u);
    }
}

TEST_F(PrefsStore, AnUnusablePlaceKeepsProgressInMemory) {
    WriteFile(dir / "file", "x");
    EXPECT_FALSE(Prefs::Open((dir / "file" / "sub").string()));
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_FALSE(Prefs::IsOpen());
    Prefs::SetInt("still works", 4);
    EXPECT_EQ(Prefs::GetInt("still works"), 4);
    EXPECT_TRUE(fs::is_regular_file(dir / "file"));
}

}  // namespace
