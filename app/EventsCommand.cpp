// `slingstunt events`: the analytics events the game has recorded in the data directory, oldest first
// (events.jsonl.1, then events.jsonl), one a line:
//
//   2026-12-24T17:05:09.123Z custom "Selected_Car" CarNumber=0
//   2026-12-24T17:05:09.123Z logger "CarSelectedNumber: 0"
//
// or, with --json, each as the JSON object recorded. --name keeps the events whose name matches a
// glob, --tail the last N of those. No events is not an error; a damaged line is one line on stderr
// and is skipped.
#include <fnmatch.h>

#include <cctype>
#include <cstdint>
#include <iostream>
#include <string>
#include <variant>
#include <vector>

#include "app/Commands.h"
#include "app/Output.h"
#include "engine/core/Log.h"
#include "engine/services/Analytics.h"

namespace {

namespace analytics = sling::analytics;

/// A parameter name as written on the human line: bare when it is a plain word, else quoted.
std::string KeyText(const std::string& key) {
    bool plain = !key.empty();
    for (char c : key)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.')) plain = false;
    return plain ? key : nlohmann::json(key).dump();
}

std::string ValueText(const analytics::Value& value) {
    if (const auto* number = std::get_if<std::int64_t>(&value)) return std::to_string(*number);
    return nlohmann::json(std::get<std::string>(value))
        .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string HumanLine(const analytics::Event& e) {
    std::string line = analytics::UtcText(e.t) + " " + analytics::BackendName(e.backend) + " " +
                       nlohmann::json(e.name).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    for (const analytics::Parameter& p : e.params) line += " " + KeyText(p.name) + "=" + ValueText(p.value);
    return PrintableText(line);
}

class EventsCommand final : public Command {
public:
    void Define(CLI::App& app) override {
        sub_ = app.add_subcommand("events",
                                  "Prints the analytics events recorded in the data directory, oldest first");
        sub_->add_option("--tail", tail_, "Only the last N events (of those --name keeps)")
            ->check(CLI::NonNegativeNumber);
        sub_->add_option("--name", glob_,
                         "Only the events whose name matches GLOB: * any text, ? one character, [...] a set");
        sub_->add_flag("--json", json_, "Each event as its recorded JSON object, one a line");
    }
    bool Chosen() const override { return sub_->parsed(); }

    int Run(const AppOptions& options) override {
        std::vector<analytics::DamagedLine> damaged;
        std::vector<analytics::Event> events = analytics::ReadEvents(options.dataDir, &damaged);
        for (const auto& d : damaged) {
            if (d.line == 0)
                sling::Log::Warningf("{}: {}; its events are skipped", d.file, d.why);
            else
                sling::Log::Warningf("{}:{}: skipped: {}", d.file, d.line, d.why);
        }
        std::vector<const analytics::Event*> kept;
        for (const auto& e : events)
            if (glob_.empty() || fnmatch(glob_.c_str(), e.name.c_str(), 0) == 0) kept.push_back(&e);
        size_t from = tail_ >= 0 && static_cast<size_t>(tail_) < kept.size()
                          ? kept.size() - static_cast<size_t>(tail_)
                          : 0;
        for (size_t i = from; i < kept.size(); ++i)
            std::cout << (json_ ? analytics::ToJsonLine(*kept[i]) : HumanLine(*kept[i])) << "\n";
        std::cout.flush();
        return 0;
    }

private:
    CLI::App* sub_ = nullptr;
    int tail_ = -1;  ///< -1: all
    std::string glob_;
    bool json_ = false;
};

}  // namespace

SLING_COMMAND(EventsCommand)
