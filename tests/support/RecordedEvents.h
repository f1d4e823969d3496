// The analytics events a test's run has recorded in its data directory, read back as the `events`
// command reads them, and as short texts for comparing whole sequences:
//
//   "custom Jungle_Mode Start=1", "logger JungleModeStartLevelNumber: 1", "builtin City Level Fail 0"
//
// (text values are quoted: "custom Mode_Selected Name=\"Jungle\"").
#pragma once

#include <string>
#include <vector>

#include "engine/services/AnalyticsEvent.h"

namespace sling::test {

/// Every event of `dataDir`, oldest first; a damaged line fails the calling test.
std::vector<analytics::Event> RecordedEvents(const std::string& dataDir);
/// One event as "backend name k=v k=v".
std::string EventText(const analytics::Event& event);
/// RecordedEvents as texts.
std::vector<std::string> RecordedEventTexts(const std::string& dataDir);
/// The last `n` of them (all when there are fewer).
std::vector<std::string> LastRecordedEventTexts(const std::string& dataDir, size_t n);

}  // namespace sling::test
