// The game's analytics senders: the event logger (events by name; the paid-ad event with ordered
// typed parameters), the custom-event service (events with named integer or text parameters) and the
// engine's built-in analytics (custom events by name). Each call records one event in events.jsonl of
// the data directory (engine/services/Analytics.h); none waits for a back-end's start-up, and none
// reports anything to the player.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/services/AnalyticsEvent.h"

namespace Analytics {

using Parameters = std::vector<std::pair<std::string, int>>;
using TextParameters = std::vector<std::pair<std::string, std::string>>;
/// The event logger's parameters, in order: text or 64-bit integer values.
using LoggerParameters = std::vector<sling::analytics::Parameter>;

/// The event logger.
void LogEvent(const std::string& name);
/// The event logger, with ordered parameters.
void LogEvent(const std::string& name, const LoggerParameters& parameters);
/// The event logger's "ad_impression": what a shown ad earned, `value` in micro-units of `currency`
/// (a 64-bit integer, recorded exactly), with "ad_platform", "ad_format", "currency", "value" in
/// that order.
void AdImpression(const std::string& adPlatform, const std::string& adFormat, const std::string& currency,
                  std::int64_t value);
/// The custom-event service.
void CustomEvent(const std::string& name, const Parameters& parameters);
/// The custom-event service, with text parameters.
void CustomEvent(const std::string& name, const TextParameters& parameters);
/// The custom-event service with one text parameter.
void CustomEvent(const std::string& name, const std::string& parameter, const std::string& value);
/// The event logger's start-up (the splash runs it): its dependency check, then, when everything
/// is available, the default app object that brings it up; otherwise one error line with the status.
void CheckLoggerDependencies();
/// The engine's built-in analytics.
void BuiltInEvent(const std::string& name);

}  // namespace Analytics
