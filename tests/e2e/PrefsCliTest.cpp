// `slingstunt prefs ...` run as a real process against a data directory.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Result {
    int status = -1;
    std::string out, err;
};

std::string Drain(int fd) {
    std::string text;
    char buf[4096];
    ssize_t n;
    while ((n = read(fd, buf, sizeof buf)) > 0) text.append(buf, static_cast<std::size_t>(n));
    close(fd);
    return text;
}

// Runs the game's executable with `args`; stdout and stderr are captured apart.
Result RunApp(const std::vector<std::string>& args) {
    int out[2], err[2];
    if (pipe(out) != 0 || pipe(err) != 0) return {};
    pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], 1);
        dup2(err[1], 2);
        close(out[0]);
        close(err[0]);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(SLING_APP_PATH));
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(SLING_APP_PATH, argv.data());
        _exit(127);
    }
    close(out[1]);
    close(err[1]);
    Result r;
    // stderr is small here; read stdout first, then stderr.
    r.out = Drain(out[0]);
    r.err = Drain(err[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

int Lines(const std::string& text) {
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

class PrefsCli : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = fs::path(::testing::TempDir()) / ("prefs-cli-" + std::to_string(getpid()) + "-" + info->name());
        fs::remove_all(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    Result Prefs(const std::vector<std::string>& args) {
        std::vector<std::string> all = {"--data-dir", dir.string(), "prefs"};
        all.insert(all.end(), args.begin(), args.end());
        return RunApp(all);
    }
    fs::path dir;
};

TEST_F(PrefsCli, SetThenGetEachType) {
    struct Case {
        std::string key, type, value, printed;
    };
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
        EXPECT_EQ(get.out, c.printed + "\n");
    }
}

TEST_F(PrefsCli, DumpListsEveryKeySortedAndEscaped) {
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
    ASSERT_EQ(Prefs({"set", "k", "int", "7"}).status, 0);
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
    EXPECT_EQ(Prefs({"delete", "never there"}).status, 0);
    EXPECT_EQ(Prefs({"delete", "Days"}).status, 0);
    EXPECT_EQ(Prefs({"dump"}).out, "year\tint\t2026\n");
    EXPECT_EQ(Prefs({"reset"}).status, 0);
    Result dump = Prefs({"dump"});
    EXPECT_EQ(dump.status, 0);
    EXPECT_EQ(dump.out, "");
}

TEST_F(PrefsCli, GlobalOptionsMayFollowTheSubcommand) {
    ASSERT_EQ(RunApp({"prefs", "set", "mode", "int", "2", "--data-dir", dir.string()}).status, 0);
    Result get = RunApp({"prefs", "get", "mode", "--data-dir", dir.string()});
    EXPECT_EQ(get.status, 0) << get.err;
    EXPECT_EQ(get.out, "2\n");
}

TEST_F(PrefsCli, ADamagedStoreIsReportedOnceAndReplaced) {
    fs::create_directories(dir);
    std::ofstream(dir / "prefs.db") << std::string(8192, '#');
    Result dump = Prefs({"dump"});
    EXPECT_EQ(dump.status, 0);
    EXPECT_EQ(dump.out, "");
    EXPECT_EQ(Lines(dump.err), 1) << dump.err;
    EXPECT_NE(dump.err.find("prefs.db.corrupt-"), std::string::npos) << dump.err;
    EXPECT_EQ(Prefs({"set", "k", "int", "1"}).status, 0);
    EXPECT_EQ(Prefs({"get", "k"}).out, "1\n");
}

}  // namespace
