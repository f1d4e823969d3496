// What the garage's components share: showing, hiding and writing the scene objects they are given
// without tripping over one the scene left unset (each component names those once, when it starts),
// the price of the next level of an upgrade, which a level past the price list does not have, and
// the steps the car picker and the sling picker take alike (paging, locks, the price box, the
// no-cash panel).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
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

/// The entry of a list the scene gives per car or sling, or null where it gives none for `index`.
template <class T>
const T* At(const std::vector<T>& list, int index) {
    if (index < 0 || index >= static_cast<int>(list.size())) return nullptr;
    return &list[static_cast<size_t>(index)];
}

// ---- The pickers (cars, slings) ----------------------------------------------------------------

/// The price box: the parent of the price label.
sling::GameObject* PriceBox(const sling::Ref<sling::Text>& priceText);

/// The page arrows after a step to choice `current` of `count`: a step forward shows the previous
/// arrow and hides the next one on the last choice; a step back hides the previous arrow on the
/// first choice and shows the next one.
void StepArrows(bool forward, int current, int count, const sling::Ref<sling::GameObject>& previous,
                const sling::Ref<sling::GameObject>& next);

/// Only the model of choice `current` is shown.
void ShowOnly(const std::vector<sling::Ref<sling::GameObject>>& models, int current);

/// For choice 0..3: the confirm button shows when it is owned, the unlock button when it is not
/// (any other index leaves both as they are). Then the price box shows exactly when the unlock
/// button does, with `labels[index]` for choices 1..3 (any other index keeps the label's text).
void ShowOwnership(int index, bool owned, const sling::Ref<sling::GameObject>& confirm,
                   const sling::Ref<sling::GameObject>& unlock, const sling::Ref<sling::Text>& priceText,
                   const char* const (&labels)[4]);

/// The no-cash panel comes up and the picker's main panel stops taking input, or the panel goes and
/// the main panel takes input again.
void ShowNoCash(bool up, const sling::Ref<sling::GameObject>& noCashPan,
                const sling::Ref<sling::CanvasGroup>& mainPan);

/// One error line naming the fields the scene left unset, when there are any: "InApp on "Garage":
/// power, speed are not set; what needs them is skipped".
void ReportUnset(const sling::Component& component, const std::vector<std::pair<const char*, bool>>& fields);

}  // namespace menus
