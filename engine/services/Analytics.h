// The three analytics back-ends the game reports to, as local services behind the surfaces a mobile
// game meets in their SDKs: the event logger (events by name, optionally with ordered typed
// parameters; a start-up dependency check), the custom-event service (events with a dictionary of
// named parameters; started, with a consent check, before use) and the engine's built-in analytics
// (custom events by name).
//
// Every event is recorded at once as one line of events.jsonl in the data directory of the current
// runtime (format in AnalyticsEvent.h), with the game clock's time in UTC. Recording does not wait
// for a back-end's start-up: an event sent early is kept like any other. A disk error costs the event
// and one log line (JsonlAppender); the game goes on.
//
// Asynchronous calls complete on the main thread in the input phase of the next frame (through
// Runtime::Post), as an SDK's callbacks reach a game; without a runtime they complete at once.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/services/AnalyticsEvent.h"

namespace sling::analytics {

/// The file of the newest events; the older ones move to "events.jsonl.1" past its rotation size.
constexpr const char* kEventsFile = "events.jsonl";
/// The event files of `dataDir`, oldest first: "<dir>/events.jsonl.1", "<dir>/events.jsonl".
std::vector<std::string> EventFiles(const std::string& dataDir);

/// A line of an event file that does not read as an event (line 0: the file cannot be read).
struct DamagedLine {
    std::string file;
    int line = 0;
    std::string why;
};
/// Every event of `dataDir`'s two files, oldest first; blank lines are passed over, damaged ones
/// left out and listed in `damaged`. No files: no events.
std::vector<Event> ReadEvents(const std::string& dataDir, std::vector<DamagedLine>* damaged = nullptr);

/// Appends one event to the current runtime's events.jsonl, stamped with UtcNow(). Nothing is
/// recorded when there is no runtime or it has no data directory.
void Record(Backend backend, std::string_view name, std::vector<Parameter> params = {});

namespace EventLogger {

/// What the dependency check finds.
enum class DependencyStatus {
    Available,
    UnavailableMissing,     ///< no data directory to record into
    UnavailablePermission,  ///< the events file cannot be opened for appending
};
const char* StatusName(DependencyStatus status);

void LogEvent(std::string_view name);
/// Parameters in the order given; values are text or 64-bit integers.
void LogEvent(std::string_view name, std::vector<Parameter> params);

/// Checks that the logger can record (a data directory, an events file open for appending) and
/// completes with what it found.
void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done);
/// The logger's default app object: fetching it brings the logger up.
void DefaultInstance();
/// Whether DefaultInstance has been fetched since the start (or the last reset of the statics).
bool IsUp();

}  // namespace EventLogger

namespace CustomEventService {

/// Starts the service platform; `done` receives nothing on success or the error's text.
void InitializeAsync(std::function<void(std::optional<std::string> error)> done);

/// What the consent check gives: the identifiers of the consents the player must give (none for
/// this service), or the consent-check error.
struct ConsentResult {
    std::vector<std::string> identifiers;
    std::optional<std::string> consentCheckError;
};
void CheckForRequiredConsentsAsync(std::function<void(ConsentResult)> done);
/// Makes the consent checks that follow fail with `error` (nullopt: succeed again). Tests use it to
/// meet the failure path; the statics' reset clears it.
void SetConsentCheckFailure(std::optional<std::string> error);

/// A custom event with its parameters, by name (a name given twice keeps its last value).
void RecordEvent(std::string_view name, std::vector<Parameter> params);

}  // namespace CustomEventService

namespace BuiltInAnalytics {

/// A custom event of the engine's own analytics: a name and nothing else.
void CustomEvent(std::string_view name);

}  // namespace BuiltInAnalytics

}  // namespace sling::analytics
