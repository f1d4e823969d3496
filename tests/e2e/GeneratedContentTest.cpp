// The generated cars and gameplay scene are committed with their generators; running the generators
// again must give back exactly the committed files.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened reads as an empty
// string.
std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

struct Generator {
    const char* tool;
    int atLeast;  ///< files it writes at the least: a generator that writes nothing has failed
};

class GeneratedContentTest : public ::testing::TestWithParam<Generator> {
protected:
    GeneratedContentTest() {
        // mkdtemp overwrites the six X's in place, so the pattern has to be a mutable string, and
        // afterwards it holds the real name. On failure dir_ stays empty, which the destructor
        // checks.
        std::string pattern = (fs::temp_directory_path() / "slingstunt-gen-XXXXXX").string();
        dir_ = mkdtemp(pattern.data()) ? fs::path(pattern) : fs::path();
    }
    ~GeneratedContentTest() override {
        std::error_code ec;
        // The error_code overload reports a failed removal in ec; a destructor must not throw.
        if (!dir_.empty()) fs::remove_all(dir_, ec);
    }
    fs::path dir_;
};

TEST_P(GeneratedContentTest, MatchesTheCommittedFiles) {
    const fs::path tool = fs::path(SLING_TEST_BINARY_DIR) / "tools" / GetParam().tool;
    if (!fs::exists(tool)) GTEST_SKIP() << tool << " is not built";
    std::string cmd = "'" + tool.string() + "' '" + dir_.string() + "' >/dev/null";
    int raw = std::system(cmd.c_str());
    // std::system gives a wait status, and WEXITSTATUS means something only once WIFEXITED holds.
    ASSERT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << cmd;
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(dir_)) {
        if (!entry.is_regular_file()) continue;
        // The output mirrors the content root: a/b.txt under dir_ is compared with a/b.txt there.
        const fs::path relative = fs::relative(entry.path(), dir_);
        const fs::path committed = fs::path(SLING_CONTENT_ROOT) / relative;
        ++files;
        ASSERT_TRUE(fs::exists(committed)) << relative << " is generated but not committed";
        // Comparing inside EXPECT_TRUE keeps whole file contents out of the message, and the loop
        // goes on to report further differing files.
        EXPECT_TRUE(ReadAll(entry.path()) == ReadAll(committed))
            << relative << " differs from what " << GetParam().tool
            << " writes; run it and commit the output";
    }
    EXPECT_GE(files, GetParam().atLeast);
}

// The tool name becomes the test's suffix, so it must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Generators, GeneratedContentTest,
                         ::testing::Values(Generator{"cargen", 10}, Generator{"scenegen", 10},
                                           Generator{"menugen", 4}, Generator{"propgen", 10},
                                           Generator{"coursegen", 62}),
                         [](const auto& generator) { return std::string(generator.param.tool); });

}  // namespace
