#include "game/menus/MenuParts.h"

#include "engine/core/Log.h"

namespace menus {

void ReportUnset(const sling::Component& component, const std::vector<std::pair<const char*, bool>>& fields) {
    std::string missing;
    int count = 0;
    for (const auto& [name, set] : fields) {
        if (set) continue;
        missing += (missing.empty() ? "" : ", ") + std::string(name);
        ++count;
    }
    if (count == 0) return;
    sling::Log::Errorf("{} on \"{}\": {} {} not set; what needs {} is skipped", component.GetType().name(),
                       component.name(), missing, count == 1 ? "is" : "are", count == 1 ? "it" : "them");
}

}  // namespace menus
