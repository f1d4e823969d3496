// What the garage's components share: showing, hiding and writing the scene objects they are given
// without tripping over one the scene left unset (each component names those once, when it starts),
// and the price of the next level of an upgrade, which a level past the price list does not have.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace menus {

inline void Show(const sling::Ref<sling::GameObject>& object, bool on) {
    if (object) object->SetActive(on);
}

inline bool Shown(const sling::Ref<sling::GameObject>& object) {
    return object && object->activeSelf();
}

inline void Write(const sling::Ref<sling::Text>& label, const std::string& text) {
    if (label) label->text = text;
}

inline void Fill(const sling::Ref<sling::Image>& bar, float amount) {
    if (bar) bar->SetFillAmount(amount);
}

/// The price of buying the level after `level`, or nothing at the top of the list (and below 0).
inline std::optional<int> PriceAt(const std::vector<int>& prices, int level) {
    if (level < 0 || level >= static_cast<int>(prices.size())) return std::nullopt;
    return prices[static_cast<size_t>(level)];
}

/// One error line naming the fields the scene left unset, when there are any: "InApp on "Garage":
/// power, speed are not set; what needs them is skipped".
void ReportUnset(const sling::Component& component, const std::vector<std::pair<const char*, bool>>& fields);

}  // namespace menus
