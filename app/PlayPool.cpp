/*
 * Runs copies of this executable as child processes and collects their results, so that many shots
 * of a level can be tried at once. PlayPool::Play gives each new shot a folder with its own copy
 * of the store, starts the child there with its output going to files, and polls until a child
 * ends. It then reads the last line of the child's output as JSON, records whether the shot won
 * and deletes the folder. RunSelf uses the same start-up for a single run that it waits for.
 * CopyStore must work on a store that nobody is writing to at that moment, since it copies file by
 * file.
 */
#include "app/PlayPool.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <system_error>
#include <thread>

extern char** environ;

namespace fs = std::filesystem;

namespace {

// On Linux this link leads to the running binary, so a child is the same program whatever name or
// folder it was started from.
constexpr const char* kSelf = "/proc/self/exe";

/// Starts this executable; its pid, or -1.
pid_t Spawn(const std::vector<std::string>& args, const std::string& out, const std::string& err) {
    // The first entry is the program name; the child's own arguments begin after it.
    std::vector<std::string> all = {"slingstunt"};
    all.insert(all.end(), args.begin(), args.end());
    // The pointers lead into the strings of `all`, so that vector must not change between here and
    // the spawn. The list has to end with a null pointer.
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    // The child reads nothing from the parent's input, and its output goes to files rather than
    // pipes, so it cannot block on a full pipe while the parent is busy elsewhere.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    pid_t pid = -1;
    // posix_spawn returns the error number itself instead of setting errno; any value but 0 means
    // that no usable pid was written.
    const int failed = posix_spawn(&pid, kSelf, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return failed ? -1 : pid;
}

int StatusOf(int wstatus) {
    // A child ended by a signal has no exit status and becomes -1, which callers treat like a
    // failed start.
    return WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
}

}  // namespace

int RunSelf(const std::vector<std::string>& args, const std::string& out, const std::string& err) {
    const pid_t pid = Spawn(args, out, err);
    if (pid < 0) return -1;
    int wstatus = 0;
    // A signal that interrupts the wait is no reason to give up; the wait is simply repeated.
    while (waitpid(pid, &wstatus, 0) < 0)
        if (errno != EINTR) return -1;
    return StatusOf(wstatus);
}

bool CopyStore(const std::string& from, const std::string& to, std::string& error) {
    std::error_code ec;
    fs::create_directories(to, ec);
    // The -wal file is SQLite's write-ahead log: changes already committed may still be there
    // alone, so copying just prefs.db could lose them. A file that does not exist is skipped, so
    // an empty source folder is a success.
    for (const char* name : {"prefs.db", "prefs.db-wal"}) {
        const fs::path source = fs::path(from) / name;
        if (!fs::exists(source, ec)) continue;
        fs::copy_file(source, fs::path(to) / name, fs::copy_options::overwrite_existing, ec);
        if (ec) {
            error = "cannot copy " + source.string() + " to " + to + ": " + ec.message();
            return false;
        }
    }
    return true;
}

// Empty lines are passed over, so trailing blank lines do not hide the result.
std::string LastLine(const std::string& file) {
    std::ifstream in(file);
    std::string line, last;
    while (std::getline(in, line))
        if (!line.empty()) last = line;
    return last;
}

std::string FirstLine(const std::string& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
}

PlayPool::PlayPool(const AppOptions& options, Level level, std::string store, std::string scratch, int jobs)
    : options_(options), level_(level), store_(std::move(store)), scratch_(std::move(scratch)), jobs_(jobs) {}

// The options before "play" belong to the program as a whole and must come first. Seed and size
// repeat the parent's, so the plays run under the same conditions as the parent.
std::vector<std::string> PlayPool::Arguments(const SolveGrid::Shot& shot, const std::string& dataDir) const {
    std::vector<std::string> args = {"--data-dir", dataDir, "--seed", std::to_string(options_.seed), "--size",
                                     std::to_string(options_.width) + "x" + std::to_string(options_.height),
                                     "play", "--mode", std::to_string(level_.mode), "--level",
                                     std::to_string(level_.level), "--car", std::to_string(level_.car),
                                     "--pull", std::to_string(shot.pull), "--aim", std::to_string(shot.aim),
                                     "--upgrade",
                                     // a car that has stopped short stays lost: no need to wait
                                     // for the end-of-shot timer
                                     "--stop-at-rest", "1.5", "--json"};
    if (shot.releaseDelay > 0) {
        args.push_back("--release-delay");
        args.push_back(std::to_string(shot.releaseDelay));
    }
    return args;
}

bool PlayPool::Play(const std::vector<SolveGrid::Shot>& shots, std::string& error) {
    // Shots with a known outcome, won or lost, are dropped, and so are repeats within the request:
    // with B already played, A, B, A leaves one A.
    std::vector<SolveGrid::Shot> todo;
    for (const SolveGrid::Shot& s : shots)
        if (!won_.count(s) && std::find(todo.begin(), todo.end(), s) == todo.end()) todo.push_back(s);
    struct Running {
        SolveGrid::Shot shot;
        std::string dir;
    };
    std::map<pid_t, Running> running;
    std::size_t started = 0;
    bool ok = true;
    auto describe = [](const SolveGrid::Shot& s) {
        return "pull " + std::to_string(s.pull) + ", aim " + std::to_string(s.aim) +
               (s.releaseDelay ? ", release " + std::to_string(s.releaseDelay) + " frames late" : "");
    };
    while (started < todo.size() || !running.empty()) {
        while (ok && started < todo.size() && static_cast<int>(running.size()) < jobs_) {
            const SolveGrid::Shot& shot = todo[started++];
            // The counter belongs to the pool and not to this call, so folder names do not repeat
            // across calls: play0, play1 and so on.
            const std::string dir = scratch_ + "/play" + std::to_string(next_++);
            if (!CopyStore(store_, dir, error)) {
                ok = false;
                break;
            }
            const pid_t pid = Spawn(Arguments(shot, dir), dir + "/out.txt", dir + "/err.txt");
            if (pid < 0) {
                error = "solve: cannot start a play (" + describe(shot) + ")";
                ok = false;
                break;
            }
            running[pid] = {shot, dir};
        }
        if (running.empty()) break;
        // Only this pool's own plays are waited for, so pools can run side by side in one process.
        int wstatus = 0;
        pid_t pid = 0;
        // With WNOHANG, 0 means that this child is still running, so the scan goes on to the next
        // one and stops at the first that has ended or gives an error.
        for (const auto& entry : running) {
            pid = waitpid(entry.first, &wstatus, WNOHANG);
            if (pid != 0) break;
        }
        if (pid == 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            continue;
        }
        if (pid < 0) {
            if (errno == EINTR) continue;
            error = "solve: lost track of the plays";
            return false;
        }
        auto it = running.find(pid);
        if (it == running.end()) continue;
        // Copied out first, because erasing the entry destroys it.
        Running done = it->second;
        running.erase(it);
        ++plays_;
        // Parsing without exceptions turns bad or empty text into a discarded value, which fails
        // the is_object() test below.
        const nlohmann::json result = nlohmann::json::parse(LastLine(done.dir + "/out.txt"), nullptr, false);
        if (StatusOf(wstatus) != 0 || !result.is_object() || !result.contains("result")) {
            // The first error is kept. After it no new shot starts, but the running ones are still
            // waited for, recorded and cleaned up.
            if (ok) {
                const std::string why = FirstLine(done.dir + "/err.txt");
                error = "solve: the play (" + describe(done.shot) + ") ended without a result" +
                        (why.empty() ? std::string() : ": " + why);
            }
            ok = false;
        } else {
            // "failed" and "undecided" are both stored as not won.
            won_[done.shot] = result["result"] == "won";
        }
        std::error_code ec;
        fs::remove_all(done.dir, ec);
    }
    return ok;
}

// Also false for a shot that was not played, so Play has to succeed for it first.
bool PlayPool::Won(const SolveGrid::Shot& shot) const {
    auto it = won_.find(shot);
    return it != won_.end() && it->second;
}
