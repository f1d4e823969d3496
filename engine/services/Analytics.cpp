/*
 * Takes event calls from three analytics surfaces, writes them to one events file and reads them
 * back. Recording calls meet in Record, which stamps the event, has ToJsonLine format it and hands
 * the line to an appender held in shared state; ReadEvents goes the other way through ParseLine.
 * Start-up checks answer through Complete, so a caller must be ready for its callback to run later
 * or before the call returns. The start-up flag and the consent failure sit in the same state, but
 * Record consults neither.
 */
#include "engine/services/Analytics.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <utility>

#include "engine/core/Runtime.h"
#include "engine/core/Statics.h"
#include "engine/services/JsonlAppender.h"

namespace sling::analytics {
namespace {

// Empty stands both for no runtime and for a runtime without a data directory, so callers test one
// case.
std::string CurrentDataDir() {
    Runtime* rt = Runtime::TryCurrent();
    return rt ? rt->options().dataDir : std::string();
}

std::string EventsPath(const std::string& dataDir) {
    return dataDir + "/" + kEventsFile;
}

/// Runs `fn` where an SDK's completion would: on the main thread, next frame.
void Complete(std::function<void()> fn) {
    if (Runtime* rt = Runtime::TryCurrent())
        rt->Post(std::move(fn));
    else
        fn();
}

struct State {
    bool loggerUp = false;
    std::optional<std::string> consentFailure;
    std::unique_ptr<JsonlAppender> appender;  ///< of the data directory last recorded into
};

// The statics are set up on the first call, so the reset is registered once. Assigning a fresh
// State also destroys the appender, which closes its file.
State& state() {
    static State s;
    static const bool registered = RegisterStatic([] { s = State{}; });
    (void)registered;
    return s;
}

/// The appender of the current data directory, made again when the directory changes (a new run
/// or test harness).
JsonlAppender* Appender() {
    std::string dir = CurrentDataDir();
    if (dir.empty()) return nullptr;
    std::string path = EventsPath(dir);
    auto& appender = state().appender;
    // Replacing the appender closes the old file and invalidates pointers returned earlier, so a
    // caller uses the result at once and does not keep it.
    if (!appender || appender->path() != path) appender = std::make_unique<JsonlAppender>(path);
    return appender.get();
}

}  // namespace

std::vector<std::string> EventFiles(const std::string& dataDir) {
    std::string path = EventsPath(dataDir);
    return {path + ".1", path};
}

std::vector<Event> ReadEvents(const std::string& dataDir, std::vector<DamagedLine>* damaged) {
    std::vector<Event> events;
    for (const std::string& file : EventFiles(dataDir)) {
        std::error_code ec;
        if (!std::filesystem::exists(file, ec)) continue;
        std::ifstream in(file, std::ios::binary);
        if (!in) {
            if (damaged) damaged->push_back({file, 0, "cannot be read"});
            continue;
        }
        std::string line;
        int number = 0;
        while (std::getline(in, line)) {
            // Counted before the blank test, so reported numbers match the file: an event, a blank
            // line, then a damaged line reports 3.
            ++number;
            // The file is read in binary, so a blank CRLF line still holds its \r.
            if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
            std::string why;
            if (auto event = ParseLine(line, why))
                events.push_back(std::move(*event));
            else if (damaged)
                damaged->push_back({file, number, why});
        }
    }
    return events;
}

void Record(Backend backend, std::string_view name, std::vector<Parameter> params) {
    JsonlAppender* out = Appender();
    if (!out) return;
    Event event{UtcNow(), backend, std::string(name), std::move(params)};
    out->Append(ToJsonLine(event));
}

namespace EventLogger {

const char* StatusName(DependencyStatus status) {
    switch (status) {
        case DependencyStatus::Available: return "Available";
        case DependencyStatus::UnavailableMissing: return "UnavailableMissing";
        case DependencyStatus::UnavailablePermission: return "UnavailablePermission";
    }
    return "Available";
}

void LogEvent(std::string_view name) {
    Record(Backend::Logger, name);
}

void LogEvent(std::string_view name, std::vector<Parameter> params) {
    Record(Backend::Logger, name, std::move(params));
}

void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) {
    Complete([done = std::move(done)] {
        // Read when the completion runs, not when the check was requested, so the runtime of that
        // later moment decides.
        std::string dir = CurrentDataDir();
        DependencyStatus status = DependencyStatus::Available;
        if (dir.empty()) {
            status = DependencyStatus::UnavailableMissing;
        } else if (std::FILE* f = std::fopen(EventsPath(dir).c_str(), "ab")) {
            // Append mode creates a missing file and keeps existing content, so a passed check can
            // leave an empty events file.
            std::fclose(f);
        } else {
            status = DependencyStatus::UnavailablePermission;
        }
        if (done) done(status);
    });
}

void DefaultInstance() {
    state().loggerUp = true;
}

bool IsUp() {
    return state().loggerUp;
}

}  // namespace EventLogger

namespace CustomEventService {

void InitializeAsync(std::function<void(std::optional<std::string> error)> done) {
    Complete([done = std::move(done)] {
        if (done) done(std::nullopt);
    });
}

void CheckForRequiredConsentsAsync(std::function<void(ConsentResult)> done) {
    // Copied at the call: a SetConsentCheckFailure made before the completion runs affects later
    // checks, not this one.
    std::optional<std::string> failure = state().consentFailure;
    Complete([done = std::move(done), failure] {
        ConsentResult result;
        result.consentCheckError = failure;
        if (done) done(std::move(result));
    });
}

void SetConsentCheckFailure(std::optional<std::string> error) {
    state().consentFailure = std::move(error);
}

void RecordEvent(std::string_view name, std::vector<Parameter> params) {
    Record(Backend::Custom, name, std::move(params));
}

}  // namespace CustomEventService

namespace BuiltInAnalytics {

void CustomEvent(std::string_view name) {
    Record(Backend::BuiltIn, name);
}

}  // namespace BuiltInAnalytics

}  // namespace sling::analytics
