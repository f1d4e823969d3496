#include "app/Commands.h"

#include <algorithm>
#include <string>
#include <utility>

#include "engine/core/Log.h"

namespace Commands {
namespace {

std::vector<std::pair<std::string, Factory>>& Registry() {
    static std::vector<std::pair<std::string, Factory>> registry;
    return registry;
}

}  // namespace

bool Register(const char* name, Factory make) {
    Registry().emplace_back(name, make);
    return true;
}

std::vector<std::unique_ptr<Command>> MakeAll() {
    auto entries = Registry();
    // Static initialisation order differs between builds; the command line must not.
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::unique_ptr<Command>> out;
    for (auto& [name, make] : entries) out.push_back(make());
    return out;
}

}  // namespace Commands

int Command::Refuse(const std::string& line, int status) {
    sling::Log::Error(line);
    return status;
}

void Command::AddLevelOptions(CLI::App& sub, int& mode, int& level) {
    sub.add_option("--mode", mode, "Mode 0..2 (default 0)")->check(CLI::Range(0, 2));
    sub.add_option("--level", level, "Level within the mode, 0..19 (default 0)")->check(CLI::Range(0, 19));
}

bool AdsOffByDefault(const std::string& name) {
    // Their screens are read by machines and their runs must repeat: no ad covers them.
    return name == "play" || name == "solve" || name == "chain" || name == "soak" || name == "script";
}
