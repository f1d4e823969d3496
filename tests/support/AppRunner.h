// Running the game's executable from a test: no shell in between (each argument reaches the app as
// the bytes given), the headless environment, stdout and stderr captured apart, a time limit, and
// optionally another user (so a test run as root can meet a file it may not write). AppTest is the
// fixture of the whole-game tests: a fresh temporary folder, removed afterwards.
//
//   class SceneCliTest : public sling::test::AppTest {};
//   TEST_F(SceneCliTest, RunsAScene) {
//       AppResult r = Run({"--data-dir", DataDir("d"), "scene", "entry", "--frames", "5"});
//       EXPECT_EQ(r.status, 0) << r.err;
//       EXPECT_EQ(r.LastJson()["scene"], "entry");
//   }
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sling::test {

struct AppResult {
    int status = -1;  ///< the exit status; -1 when the app did not exit by itself (a signal, the time limit)
    int signal = 0;   ///< the signal that ended it, 0 if none
    bool timedOut = false;
    std::string out, err;

    /// Lines on stderr (a last line without its newline counts too).
    int ErrLines() const;
    /// The last line of stdout parsed as JSON; null when it is not JSON.
    nlohmann::json LastJson() const;
};

struct AppRunOptions {
    std::filesystem::path workDir;  ///< the app's working directory; empty: the test's own
    std::optional<uid_t> user;      ///< run as this user (and its group) when the test runs as root
    int timeoutSeconds = 300;       ///< then the app is killed and timedOut set
    std::filesystem::path input;    ///< a file the app reads as its standard input; empty: the test's own
};

/// Runs the game's executable (SLING_APP_PATH) with `args`, SDL_VIDEODRIVER=offscreen,
/// ALSOFT_DRIVERS=null and LP_NUM_THREADS=1, and waits for it.
AppResult RunApp(const std::vector<std::string>& args, const AppRunOptions& options = {});

/// "--pull 60 --json" as {"--pull", "60", "--json"}: words split at spaces, for plain option lists.
std::vector<std::string> Words(std::string_view text);
/// The lines of `text`, without their newlines.
std::vector<std::string> Lines(std::string_view text);

/// The whole file, or "" when it cannot be read.
std::string ReadAll(const std::filesystem::path& file);
/// The names in a folder, sorted.
std::vector<std::string> FileNames(const std::filesystem::path& dir);

/// The user that a test run as root hands files to, and runs the app as, to meet a file it may not
/// write (nobody).
constexpr uid_t kOtherUser = 65534;

/// Root may write any file whatever its mode. When the test runs as root this gives `dir` and
/// everything below it to kOtherUser and returns options that run the app as that user; otherwise it
/// changes nothing and returns the plain options. False in `ok` when a file could not be handed over.
AppRunOptions HandToOtherUser(const std::filesystem::path& dir, bool& ok);

class AppTest : public ::testing::Test {
protected:
    AppTest();
    ~AppTest() override;

    /// Runs the app (RunApp).
    AppResult Run(const std::vector<std::string>& args, const AppRunOptions& options = {}) const;
    /// A folder `name` below the test's folder, created; its path.
    std::string DataDir(const std::string& name) const;
    /// Writes `text` to `name` below the test's folder; its path.
    std::filesystem::path Write(const std::string& name, const std::string& text) const;

    std::filesystem::path dir_;  ///< the test's folder
};

}  // namespace sling::test
