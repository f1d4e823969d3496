// The game's analytics senders: the event logger (events by name), the custom-event service (events
// with named integer or text parameters) and the engine's built-in analytics (custom events by name). Until
// the back-ends are wired, each event is written to the log as one line.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace Analytics {

using Parameters = std::vector<std::pair<std::string, int>>;
using TextParameters = std::vector<std::pair<std::string, std::string>>;

/// A value of the event logger's parameters: a text or a 64-bit integer.
using LoggerValue = std::variant<std::string, std::int64_t>;
/// The event logger's parameters, in the order they are sent.
using LoggerParameters = std::vector<std::pair<std::string, LoggerValue>>;

/// The event logger.
void LogEvent(const std::string& name);
/// The event logger, with ordered parameters ("ad_impression").
void LogEvent(const std::string& name, const LoggerParameters& parameters);
/// The custom-event service.
void CustomEvent(const std::string& name, const Parameters& parameters);
/// The custom-event service, with text parameters.
void CustomEvent(const std::string& name, const TextParameters& parameters);
/// The custom-event service with one text parameter.
void CustomEvent(const std::string& name, const std::string& parameter, const std::string& value);
/// The event logger's start-up: its check of the dependencies it needs (the splash runs it).
void CheckLoggerDependencies();
/// The engine's built-in analytics.
void BuiltInEvent(const std::string& name);

}  // namespace Analytics
