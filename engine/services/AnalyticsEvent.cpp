/*
 * Turns events into single JSON lines and back, and date-times into fixed-width UTC text and back.
 * The back-end decides the shape of "params" in both directions, so ToJsonLine and ParseLine have
 * to change together. ParseLine checks the type of each field before reading it and stops at the
 * first mismatch with a reason. UtcNow supplies the time stamps by passing the game clock through
 * LocalToUtc.
 */
#include "engine/services/AnalyticsEvent.h"

#include <fmt/format.h>

#include <ctime>
#include <limits>
#include <nlohmann/json.hpp>

namespace sling::analytics {
namespace {

using Json = nlohmann::ordered_json;

Json ValueJson(const Value& value) {
    if (const auto* number = std::get_if<std::int64_t>(&value)) return Json(*number);
    return Json(std::get<std::string>(value));
}

/// A parameter value read back: a whole number that fits 64 bits, or text.
std::optional<Value> ReadValue(const Json& j) {
    // The library counts unsigned numbers as integers too, and its parser stores non-negative ones
    // as unsigned. So a parsed -5 is taken here and a parsed 7 by the next branch; 7.0 is a float
    // and falls through to nullopt.
    if (j.is_number_integer() && !j.is_number_unsigned()) return Value(j.get<std::int64_t>());
    if (j.is_number_unsigned()) {
        auto u = j.get<std::uint64_t>();
        // 9223372036854775807 still fits; one more is refused, since the cast below would turn it
        // negative.
        if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
        return Value(static_cast<std::int64_t>(u));
    }
    if (j.is_string()) return Value(j.get<std::string>());
    return std::nullopt;
}

// Reads exactly `count` decimal digits; signs and spaces fail. There is no bounds check, so the
// caller must know that `text` reaches at + count. "042" builds up as 0, 4, 42.
bool Digits(std::string_view text, size_t at, size_t count, int& out) {
    out = 0;
    for (size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        out = out * 10 + (text[i] - '0');
    }
    return true;
}

}  // namespace

const char* BackendName(Backend backend) {
    switch (backend) {
        case Backend::Logger: return "logger";
        case Backend::Custom: return "custom";
        case Backend::BuiltIn: return "builtin";
    }
    return "logger";
}

std::optional<Backend> BackendFromName(std::string_view name) {
    // Comparing with BackendName keeps the spellings in one place, but a new back-end must join
    // this list as well or its lines will not read back.
    for (Backend b : {Backend::Logger, Backend::Custom, Backend::BuiltIn})
        if (name == BackendName(b)) return b;
    return std::nullopt;
}

// Keys come out in the order set here because Json is the ordered variant. The dump uses no
// indentation and escapes newlines inside texts, which keeps an event on one line for readers that
// split the file by lines. Parameters on a built-in event are not written.
std::string ToJsonLine(const Event& event) {
    Json j;
    j["t"] = UtcText(event.t);
    j["backend"] = BackendName(event.backend);
    j["name"] = event.name;
    if (event.backend == Backend::Logger) {
        Json list = Json::array();
        for (const Parameter& p : event.params) list.push_back(Json::array({p.name, ValueJson(p.value)}));
        j["params"] = std::move(list);
    } else if (event.backend == Backend::Custom) {
        Json object = Json::object();
        // Assigning to an existing key overwrites it in place: a=1, b=2, a=3 becomes
        // {"a":3,"b":2}.
        for (const Parameter& p : event.params) object[p.name] = ValueJson(p.value);
        j["params"] = std::move(object);
    }
    // Names and texts come from scenes and players: anything that is not UTF-8 is replaced rather
    // than making the line unreadable.
    return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::optional<Event> ParseLine(std::string_view line, std::string& why) {
    // With exceptions switched off, malformed text gives a discarded value instead of a throw.
    Json j = Json::parse(line.begin(), line.end(), nullptr, false);
    if (j.is_discarded()) {
        why = "not JSON";
        return std::nullopt;
    }
    if (!j.is_object()) {
        why = "not a JSON object";
        return std::nullopt;
    }
    Event event;
    auto t = j.find("t");
    if (t == j.end() || !t->is_string()) {
        why = "no \"t\" text";
        return std::nullopt;
    }
    auto when = ParseUtcText(t->get<std::string>());
    if (!when) {
        why = "\"t\" is not a UTC time with milliseconds";
        return std::nullopt;
    }
    event.t = *when;
    auto backend = j.find("backend");
    // A missing, mistyped or unknown back-end all end as nullopt and share one reason.
    auto which = backend != j.end() && backend->is_string() ? BackendFromName(backend->get<std::string>())
                                                            : std::nullopt;
    if (!which) {
        why = "\"backend\" is not logger, custom or builtin";
        return std::nullopt;
    }
    event.backend = *which;
    auto name = j.find("name");
    if (name == j.end() || !name->is_string()) {
        why = "no \"name\" text";
        return std::nullopt;
    }
    event.name = name->get<std::string>();
    auto params = j.find("params");
    switch (event.backend) {
        case Backend::Logger:
            if (params == j.end() || !params->is_array()) {
                why = "a logger event's \"params\" is not an array";
                return std::nullopt;
            }
            for (const Json& pair : *params) {
                // The shape is tested before pair[1] is touched, as indexing a const array past
                // its end is undefined. ["level",3] passes; ["level",3.5] and ["level"] do not.
                auto value = pair.is_array() && pair.size() == 2 && pair[0].is_string() ? ReadValue(pair[1])
                                                                                        : std::nullopt;
                if (!value) {
                    why = "a logger parameter is not [name, integer or text]";
                    return std::nullopt;
                }
                event.params.push_back({pair[0].get<std::string>(), *value});
            }
            break;
        case Backend::Custom:
            if (params == j.end() || !params->is_object()) {
                why = "a custom event's \"params\" is not an object";
                return std::nullopt;
            }
            // The ordered object is walked in the line's own order, so parameters return in the
            // order they were written.
            for (const auto& [key, v] : params->items()) {
                auto value = ReadValue(v);
                if (!value) {
                    why = "custom parameter \"" + key + "\" is not an integer or text";
                    return std::nullopt;
                }
                event.params.push_back({key, *value});
            }
            break;
        case Backend::BuiltIn:
            // Mere presence is refused, even an empty object or null.
            if (params != j.end()) {
                why = "a built-in event has \"params\"";
                return std::nullopt;
            }
            break;
    }
    return event;
}

// Zero padding gives each field the fixed position ParseUtcText expects: month 3 becomes 03 and 7
// ms becomes 007. The Z is literal text; nothing is converted, so `utc` must already be UTC.
std::string UtcText(DateTime utc) {
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:03}Z", utc.Year(), utc.Month(), utc.Day(),
                       utc.Hour(), utc.Minute(), utc.Second(), utc.Millisecond());
}

// The length is tested first, which makes the fixed indexes here and in the Digits calls valid.
std::optional<DateTime> ParseUtcText(std::string_view text) {
    // yyyy-MM-ddTHH:mm:ss.fffZ
    if (text.size() != 24 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' ||
        text[16] != ':' || text[19] != '.' || text[23] != 'Z')
        return std::nullopt;
    int year, month, day, hour, minute, second, ms;
    if (!Digits(text, 0, 4, year) || !Digits(text, 5, 2, month) || !Digits(text, 8, 2, day) ||
        !Digits(text, 11, 2, hour) || !Digits(text, 14, 2, minute) || !Digits(text, 17, 2, second) ||
        !Digits(text, 20, 3, ms))
        return std::nullopt;
    // Digits accepts a month of 13, so ranges are checked here before the constructor gets the
    // values.
    if (!DateTime::IsValid(year, month, day, hour, minute, second, ms)) return std::nullopt;
    return DateTime(year, month, day, hour, minute, second, ms);
}

// mktime reads the fields as local time and gives seconds since the epoch; gmtime_r splits those
// into UTC fields.
DateTime LocalToUtc(DateTime local) {
    std::tm tm{};
    // std::tm counts years from 1900 and months from 0, so December 2026 is 126 and 11; the return
    // below undoes both shifts.
    tm.tm_year = local.Year() - 1900;
    tm.tm_mon = local.Month() - 1;
    tm.tm_mday = local.Day();
    tm.tm_hour = local.Hour();
    tm.tm_min = local.Minute();
    tm.tm_sec = local.Second();
    tm.tm_isdst = -1;  // the zone's rules decide whether summer time was on
    std::time_t seconds = std::mktime(&tm);
    std::tm utc{};
    if (seconds == static_cast<std::time_t>(-1) || !gmtime_r(&seconds, &utc)) {
        // Out of the system's range: the zone's offset of today serves.
        std::time_t now = std::time(nullptr);
        std::tm here{};
        localtime_r(&now, &here);
        // tm_gmtoff is seconds east of UTC, hence the subtraction: one hour ahead is 3600 s or
        // 3600000 ms, and local 18:00 becomes 17:00.
        return local - TimeSpan::FromMilliseconds(static_cast<std::int64_t>(here.tm_gmtoff) * 1000);
    }
    // time_t carries whole seconds here, so the milliseconds are taken from `local`; a zone offset
    // in whole seconds leaves them unchanged.
    return DateTime(utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec,
                    local.Millisecond());
}

DateTime UtcNow() {
    return LocalToUtc(DateTime::Now());
}

}  // namespace sling::analytics
