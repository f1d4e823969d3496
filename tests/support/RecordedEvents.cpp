/*
 * Turns the analytics events of a data directory into strings a test can compare, each step
 * building on the one before: read, format, collect, keep the tail.
 */
#include "support/RecordedEvents.h"

#include <gtest/gtest.h>

#include <variant>

#include "engine/services/Analytics.h"

namespace sling::test {

std::vector<analytics::Event> RecordedEvents(const std::string& dataDir) {
    std::vector<analytics::DamagedLine> damaged;
    auto events = analytics::ReadEvents(dataDir, &damaged);
    // ADD_FAILURE is non-fatal, so the events that could be read are still returned.
    for (const auto& d : damaged) ADD_FAILURE() << d.file << ":" << d.line << ": " << d.why;
    return events;
}

std::string EventText(const analytics::Event& event) {
    std::string text = std::string(analytics::BackendName(event.backend)) + " " + event.name;
    for (const auto& p : event.params) {
        text += " " + p.name + "=";
        // Integers print bare and text in quotes, so 1 and "1" stay distinct.
        if (const auto* n = std::get_if<std::int64_t>(&p.value))
            text += std::to_string(*n);
        else
            text += "\"" + std::get<std::string>(p.value) + "\"";
    }
    return text;
}

std::vector<std::string> RecordedEventTexts(const std::string& dataDir) {
    std::vector<std::string> texts;
    for (const auto& e : RecordedEvents(dataDir)) texts.push_back(EventText(e));
    return texts;
}

std::vector<std::string> LastRecordedEventTexts(const std::string& dataDir, size_t n) {
    auto texts = RecordedEventTexts(dataDir);
    // With 5 texts and n = 2 the first 3 go; the size check keeps the iterator from landing before
    // begin().
    if (texts.size() > n) texts.erase(texts.begin(), texts.end() - static_cast<std::ptrdiff_t>(n));
    return texts;
}

}  // namespace sling::test
