/*
 * Starts the game's executable as a child process and gathers what it printed and how it ended.
 * RunApp forks, wires the child's standard streams to pipes or a file, and replaces it with the
 * app, while the parent drains both pipes under one deadline and then reaps the child. The
 * resulting AppResult can be cut down to a line count or its final JSON line. The other helpers
 * split text, read files and list folders, and AppTest ties a run to a temporary folder that lives
 * as long as the fixture.
 */
#include "support/AppRunner.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace sling::test {
namespace fs = std::filesystem;

int AppResult::ErrLines() const {
    int n = static_cast<int>(std::count(err.begin(), err.end(), '\n'));
    if (!err.empty() && err.back() != '\n') ++n;
    return n;
}

nlohmann::json AppResult::LastJson() const {
    // Trailing newlines go first, so that the search below finds the break before the last line:
    // "{}\n[1]\n" becomes "{}\n[1]" and then "[1]".
    std::string line = out;
    while (!line.empty() && line.back() == '\n') line.pop_back();
    if (auto nl = line.rfind('\n'); nl != std::string::npos) line = line.substr(nl + 1);
    // The false turns parse exceptions off; bad text, or no output at all, comes back as a
    // discarded value and is turned into null.
    nlohmann::json parsed = nlohmann::json::parse(line, nullptr, false);
    return parsed.is_discarded() ? nlohmann::json() : parsed;
}

AppResult RunApp(const std::vector<std::string>& args, const AppRunOptions& options) {
    AppResult r;
    int out[2], err[2];
    // Close-on-exec drops the original descriptors when the app starts. The copies dup2 puts on 1
    // and 2 don't inherit the flag, so the app keeps just those.
    if (pipe2(out, O_CLOEXEC) != 0) return r;
    if (pipe2(err, O_CLOEXEC) != 0) {
        close(out[0]);
        close(out[1]);
        return r;
    }
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(SLING_APP_PATH));
    // These pointers borrow from args, so the strings must stay alive until execv.
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const std::string workDir = options.workDir.string();
    const std::string input = options.input.string();

    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], 1);
        dup2(err[1], 2);
        if (!input.empty()) {
            const int in = open(input.c_str(), O_RDONLY);
            // A setup step that fails in the child shows up as an exit status: 124 for the input
            // file, 126 for the working directory, 125 for the change of user, 127 for execv
            // itself.
            if (in < 0 || dup2(in, 0) < 0) _exit(124);
        }
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("ALSOFT_DRIVERS", "null", 1);
        setenv("LP_NUM_THREADS", "1", 1);
        if (!workDir.empty() && chdir(workDir.c_str()) != 0) _exit(126);
        // The order matters: once setuid has given up root, the process may no longer change its
        // groups. The input file and working directory are dealt with earlier, still with root's
        // rights.
        if (options.user && geteuid() == 0) {
            const gid_t group = static_cast<gid_t>(*options.user);
            if (setgroups(0, nullptr) != 0 || setgid(group) != 0 || setuid(*options.user) != 0) _exit(125);
        }
        execv(SLING_APP_PATH, argv.data());
        _exit(127);
    }
    // The parent must drop its write ends, or read would never report end of file and each run
    // would last until the deadline.
    close(out[1]);
    close(err[1]);
    if (pid < 0) {
        close(out[0]);
        close(err[0]);
        return r;
    }

    // Both pipes at once: a full stderr pipe must not stall the app while stdout is read.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(options.timeoutSeconds);
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    std::string* sinks[2] = {&r.out, &r.err};
    int openPipes = 2;
    while (openPipes > 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            kill(pid, SIGKILL);
            r.timedOut = true;
            break;
        }
        // Waits a second at most per round, then the deadline is looked at again.
        if (poll(fds, 2, static_cast<int>(std::min<long long>(left.count(), 1000))) < 0 && errno != EINTR)
            break;
        for (int i = 0; i < 2; ++i) {
            // A closed write end may be reported as POLLHUP without POLLIN; the read below then
            // returns 0, which is how the end of a stream is noticed.
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            char buf[65536];
            const ssize_t n = read(fds[i].fd, buf, sizeof buf);
            if (n > 0) {
                sinks[i]->append(buf, static_cast<std::size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                close(fds[i].fd);
                // poll skips negative descriptors, and the cleanup after the loop uses the same
                // mark to avoid closing twice.
                fds[i].fd = -1;
                --openPipes;
            }
        }
    }
    for (const pollfd& p : fds)
        if (p.fd >= 0) close(p.fd);
    int status = 0;
    waitpid(pid, &status, 0);
    // After a timeout status stays -1, even if the app managed to exit just before the kill
    // reached it.
    if (WIFEXITED(status) && !r.timedOut) r.status = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) r.signal = WTERMSIG(status);
    return r;
}

// Runs of spaces yield no empty words: "a  b" gives "a" and "b". When no space is left, end
// becomes the text's size and the loop finishes.
std::vector<std::string> Words(std::string_view text) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t end = std::min(text.find(' ', i), text.size());
        if (end > i) words.emplace_back(text.substr(i, end - i));
        i = end + 1;
    }
    return words;
}

AppRunOptions HandToOtherUser(const fs::path& dir, bool& ok) {
    AppRunOptions options;
    ok = true;
    if (geteuid() != 0) return options;
    options.user = kOtherUser;
    std::error_code ec;
    // lchown changes a symbolic link itself, not its target. After the first failure ok stays
    // false and no further entry is changed.
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        ok = ok && lchown(it->path().c_str(), kOtherUser, kOtherUser) == 0;
    ok = ok && !ec && chown(dir.c_str(), kOtherUser, kOtherUser) == 0;
    return options;
}

// Unlike Words, this keeps empty pieces: "a\n\nb\n" gives "a", "" and "b", with nothing added for
// the final newline.
std::vector<std::string> Lines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t end = std::min(text.find('\n', i), text.size());
        lines.emplace_back(text.substr(i, end - i));
        i = end + 1;
    }
    return lines;
}

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> FileNames(const fs::path& dir) {
    std::vector<std::string> names;
    std::error_code ec;
    // A folder that can't be opened gives an empty list instead of an exception.
    for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
        names.push_back(it->path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

AppTest::AppTest() {
    std::string pattern = (fs::temp_directory_path() / "slingstunt-app-XXXXXX").string();
    // mkdtemp writes the real name over the X's in pattern. On failure dir_ stays empty, which the
    // destructor checks before removing anything.
    dir_ = mkdtemp(pattern.data()) ? fs::path(pattern) : fs::path();
    // Other users (AppRunOptions::user) must reach what the test puts here.
    std::error_code ec;
    if (!dir_.empty()) fs::permissions(dir_, fs::perms(0755), ec);
}

AppTest::~AppTest() {
    std::error_code ec;
    if (!dir_.empty()) fs::remove_all(dir_, ec);
}

AppResult AppTest::Run(const std::vector<std::string>& args, const AppRunOptions& options) const {
    return RunApp(args, options);
}

std::string AppTest::DataDir(const std::string& name) const {
    fs::create_directories(dir_ / name);
    return (dir_ / name).string();
}

// Replaces an existing file; folders named in the path must already exist.
fs::path AppTest::Write(const std::string& name, const std::string& text) const {
    const fs::path p = dir_ / name;
    std::ofstream(p, std::ios::binary) << text;
    return p;
}

}  // namespace sling::test
