#include "app/Commands.h"

#include <algorithm>
#include <string>
#include <utility>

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
