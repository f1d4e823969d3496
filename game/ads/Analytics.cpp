/*
 * Turns analytics events into single log lines that start with the kind of sender. Parameters
 * follow the name as key=value pairs in the order given, so an empty list leaves just the name.
 * Nothing is stored between calls.
 */
#include "game/ads/Analytics.h"

#include "engine/core/Log.h"

namespace Analytics {

void LogEvent(const std::string& name) {
    sling::Log::Infof("analytics event: {}", name);
}

void LogEvent(const std::string& name, const LoggerParameters& parameters) {
    std::string line = "analytics event: " + name;
    for (const auto& [key, value] : parameters)
        line += " " + key + "=" +
                (std::holds_alternative<std::string>(value) ? std::get<std::string>(value)
                                                            : std::to_string(std::get<std::int64_t>(value)));
    sling::Log::Info(line);
}

void CustomEvent(const std::string& name, const Parameters& parameters) {
    std::string line = "analytics custom event: " + name;
    for (const auto& [key, value] : parameters) line += " " + key + "=" + std::to_string(value);
    sling::Log::Info(line);
}

void CustomEvent(const std::string& name, const TextParameters& parameters) {
    std::string line = "analytics custom event: " + name;
    for (const auto& [key, value] : parameters) line += " " + key + "=" + value;
    sling::Log::Info(line);
}

void CustomEvent(const std::string& name, const std::string& parameter, const std::string& value) {
    // Naming TextParameters picks the text overload, which writes the line.
    CustomEvent(name, TextParameters{{parameter, value}});
}

void CheckLoggerDependencies() {
    // The stand-in needs nothing, so its check always finds everything available.
    sling::Log::Info("analytics event logger: dependencies available");
}

void BuiltInEvent(const std::string& name) {
    sling::Log::Infof("analytics built-in event: {}", name);
}

}  // namespace Analytics
