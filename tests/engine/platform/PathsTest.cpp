// Data directory, asset reading and the URL gate.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/Paths.h"

namespace fs = std::filesystem;
using namespace sling;

namespace {

// Exercises the process-wide path settings against a scratch directory on the real file system.
// SetUp makes the directory and hooks the log so that tests can count error lines; TearDown
// unhooks it, resets the content root and URL handler, and deletes the directory.
class PathsTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id and test name keep tests running at the same time apart. A reused id
        // could find old files here, so the directory is emptied first.
        root = fs::path(::testing::TempDir()) / ("paths-" + std::to_string(getpid()) + "-" + info->name());
        fs::remove_all(root);
        fs::create_directories(root);
        sink = Log::AddSink([this](LogLevel level, std::string_view line) {
            if (level == LogLevel::Error) errors.emplace_back(line);
        });
    }
    void TearDown() override {
        // The sink holds a pointer to this fixture and must go before the fixture is destroyed.
        // The URL handler can refer to a test's local variables, which are already gone by now, so
        // it is cleared too.
        Log::RemoveSink(sink);
        Paths::SetContentRoot("");
        Paths::SetURLHandler({});
        fs::remove_all(root);
    }
    fs::path root;
    int sink = 0;
    std::vector<std::string> errors;
};

TEST_F(PathsTest, SetDataDirCreatesTheDirectoryAndRefusesAFile) {
    const fs::path nested = root / "a" / "b";
    ASSERT_TRUE(Paths::SetDataDir(nested.string() + "/"));
    EXPECT_TRUE(fs::is_directory(nested));
    EXPECT_EQ(Paths::DataDir(), nested.string());

    // The temporary stream closes at the end of this statement, so the file exists on disk before
    // the next call.
    std::ofstream(root / "file") << "x";
    EXPECT_FALSE(Paths::SetDataDir((root / "file").string()));
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_EQ(Paths::DataDir(), nested.string());  // the earlier choice stays
}

TEST_F(PathsTest, ReadAssetReadsWholeFilesUnderTheContentRoot) {
    fs::create_directories(root / "assets" / "sounds");
    std::string bytes;
    // Since 7 is odd, the bytes run through all 256 values, starting with zero. A reader that
    // stops at a zero byte or alters line ends would fail.
    for (int i = 0; i < 70000; ++i) bytes += static_cast<char>(i * 7);  // binary, longer than one chunk
    std::ofstream(root / "assets" / "sounds" / "hit.wav", std::ios::binary) << bytes;
    Paths::SetContentRoot(root.string());
    EXPECT_EQ(Paths::ContentRoot(), root.string());

    auto data = Paths::ReadAsset("assets/sounds/hit.wav");
    ASSERT_TRUE(data.has_value());
    EXPECT_TRUE(*data == bytes);
    // A missing file and a directory both give an empty result, and neither logs an error, as the
    // last check confirms.
    EXPECT_FALSE(Paths::ReadAsset("assets/sounds/missing.wav").has_value());
    EXPECT_FALSE(Paths::ReadAsset("assets/sounds").has_value());
    EXPECT_TRUE(Paths::ReadAsset((root / "assets" / "sounds" / "hit.wav").string()).has_value());
    EXPECT_TRUE(errors.empty());
}

TEST_F(PathsTest, OpenURLPassesOnlyHttpsAndMailto) {
    std::vector<std::string> opened;
    // Returning true stands for a successful open, so a false from OpenURL below means the URL was
    // refused before reaching the handler.
    Paths::SetURLHandler([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    struct Case {
        const char* url;
        bool passed;
    };
    const Case cases[] = {
        {"https://play.google.com/store/apps/details?id=x", true},
        {"HTTPS://example.org", true},
        {"mailto:someone@example.org?subject=Hello there", true},
        {"http://example.org", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"market://details?id=x", false},
        {"", false},
        {"https", false},
    };
    for (const Case& c : cases) {
        errors.clear();
        opened.clear();
        EXPECT_EQ(Paths::OpenURL(c.url), c.passed) << c.url;
        EXPECT_EQ(opened.size(), c.passed ? 1u : 0u) << c.url;
        EXPECT_EQ(errors.size(), c.passed ? 0u : 1u) << c.url;
    }
}

}  // namespace
