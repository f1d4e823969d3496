#include "game/ads/Analytics.h"

#include "engine/core/Log.h"
#include "engine/services/Analytics.h"

namespace Analytics {

namespace services = sling::analytics;

void LogEvent(const std::string& name) {
    services::EventLogger::LogEvent(name);
}

void LogEvent(const std::string& name, const LoggerParameters& parameters) {
    services::EventLogger::LogEvent(name, parameters);
}

void AdImpression(const std::string& adPlatform, const std::string& adFormat, const std::string& currency,
                  std::int64_t value) {
    LogEvent(
        "ad_impression",
        {{"ad_platform", adPlatform}, {"ad_format", adFormat}, {"currency", currency}, {"value", value}});
}

void CustomEvent(const std::string& name, const Parameters& parameters) {
    std::vector<services::Parameter> params;
    for (const auto& [key, value] : parameters) params.push_back({key, std::int64_t{value}});
    services::CustomEventService::RecordEvent(name, std::move(params));
}

void CustomEvent(const std::string& name, const TextParameters& parameters) {
    std::vector<services::Parameter> params;
    for (const auto& [key, value] : parameters) params.push_back({key, value});
    services::CustomEventService::RecordEvent(name, std::move(params));
}

void CustomEvent(const std::string& name, const std::string& parameter, const std::string& value) {
    CustomEvent(name, TextParameters{{parameter, value}});
}

void CheckLoggerDependencies() {
    using Status = services::EventLogger::DependencyStatus;
    services::EventLogger::CheckAndFixDependenciesAsync([](Status status) {
        if (status == Status::Available)
            services::EventLogger::DefaultInstance();
        else
            sling::Log::Errorf("analytics event logger: could not resolve all dependencies: {}",
                               services::EventLogger::StatusName(status));
    });
}

void BuiltInEvent(const std::string& name) {
    services::BuiltInAnalytics::CustomEvent(name);
}

}  // namespace Analytics
