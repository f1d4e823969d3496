/*
 * Sends each log line to stderr, an optional file and a set of registered callbacks. All of this
 * hangs off one shared state behind a mutex, which Write and the setters take, so they can be
 * called from several threads. Write prints under the lock, then calls the sinks from a copy once
 * the lock is released.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <map>
#include <mutex>

namespace sling::Log {
namespace {

struct LogState {
    std::mutex mutex;
    FILE* file = nullptr;
    bool toStderr = true;
    int nextSink = 1;
    std::map<int, Sink> sinks;
};

LogState& State() {
    static LogState state;
    return state;
}

}  // namespace

const char* LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "info";
}

void Write(LogLevel level, std::string_view line) {
    LogState& s = State();
    std::map<int, Sink> sinks;
    {
        std::lock_guard lock(s.mutex);
        // Info lines are the game's own texts and stay bare; warnings and errors say so.
        std::string text =
            level == LogLevel::Info ? std::string(line) : fmt::format("{}: {}", LevelName(level), line);
        if (s.toStderr) {
            std::fwrite(text.data(), 1, text.size(), stderr);
            std::fputc('\n', stderr);
        }
        if (s.file) {
            std::fwrite(text.data(), 1, text.size(), s.file);
            std::fputc('\n', s.file);
            std::fflush(s.file);
        }
        // The copy lets a sink log, or add and remove sinks, without locking the non-recursive
        // mutex twice. A sink removed meanwhile can still get this line.
        sinks = s.sinks;
    }
    for (auto& [id, sink] : sinks) sink(level, line);
}

void SetFile(const std::string& path) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    if (s.file) std::fclose(s.file);
    // If the file can't be opened, the pointer is null and Write skips it.
    s.file = path.empty() ? nullptr : std::fopen(path.c_str(), "a");
}

void SetStderr(bool on) {
    std::lock_guard lock(State().mutex);
    State().toStderr = on;
}

int AddSink(Sink sink) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    int id = s.nextSink++;
    s.sinks.emplace(id, std::move(sink));
    return id;
}

void RemoveSink(int id) {
    std::lock_guard lock(State().mutex);
    State().sinks.erase(id);
}

}  // namespace sling::Log
