// One analytics event as the three back-ends record it: one JSON object per line of events.jsonl in
// the data directory,
//
//   {"t":"2026-12-24T17:05:09.123Z","backend":"custom","name":"Selected_Car","params":{"CarNumber":0}}
//
// "t" is the game clock's reading in UTC, ISO 8601 with milliseconds. "params" is an ordered array of
// [name, value] pairs for the event logger (its parameters have an order), an object for the
// custom-event service, and absent for the built-in analytics, whose events have a name only. Values
// are JSON integers (64-bit) or strings.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/core/DateTime.h"

namespace sling::analytics {

enum class Backend { Logger, Custom, BuiltIn };

/// "logger", "custom", "builtin".
const char* BackendName(Backend backend);
std::optional<Backend> BackendFromName(std::string_view name);

/// A parameter's value: a whole number (the logger's are 64-bit, the custom service's 32-bit) or text.
using Value = std::variant<std::int64_t, std::string>;

struct Parameter {
    std::string name;
    Value value;
    bool operator==(const Parameter&) const = default;
};

struct Event {
    DateTime t;  ///< UTC
    Backend backend = Backend::Logger;
    std::string name;
    std::vector<Parameter> params;  ///< in the order sent; always empty for the built-in analytics
    bool operator==(const Event&) const = default;
};

/// The event as its line (no newline). A custom event naming a parameter twice keeps the last
/// value in the first one's place, as a dictionary does.
std::string ToJsonLine(const Event& event);

/// Reads a line back. nullopt with the reason in `why` when the line is not such an object: not
/// JSON, a missing or mistyped field, an unknown back-end, params of the wrong shape for it.
std::optional<Event> ParseLine(std::string_view line, std::string& why);

/// "2026-12-24T17:05:09.123Z".
std::string UtcText(DateTime utc);
/// Reads UtcText's form and nothing else.
std::optional<DateTime> ParseUtcText(std::string_view text);

/// The game clock (DateTime::Now, offset included) turned from local time into UTC.
DateTime UtcNow();
/// A local date-time as UTC, by the system's time zone rules for that moment.
DateTime LocalToUtc(DateTime local);

}  // namespace sling::analytics
