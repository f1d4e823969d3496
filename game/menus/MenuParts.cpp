/*
 * Shared steps for menu screens that switch and write scene objects through the null-tolerant
 * helpers of the header. The functions hold no state of their own: each works from its arguments
 * and from what the scene objects show at that moment. ShowOwnership sets the buttons first and
 * then lets the price box follow the unlock button.
 */
#include "game/menus/MenuParts.h"

#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace menus {

sling::GameObject* PriceBox(const sling::Ref<sling::Text>& priceText) {
    if (!priceText) return nullptr;
    sling::Transform* parent = priceText->transform()->parent();
    return parent ? parent->gameObject() : nullptr;
}

void StepArrows(bool forward, int current, int count, const sling::Ref<sling::GameObject>& previous,
                const sling::Ref<sling::GameObject>& next) {
    if (forward) {
        if (current > 0) Show(previous, true);
        // Of 4 choices, reaching 3 hides the next arrow (3 > 2), while reaching 2 leaves it as it
        // was.
        if (current > count - 2) Show(next, false);
    } else {
        if (current <= 0) Show(previous, false);
        if (current < count - 1) Show(next, true);
    }
}

void ShowOnly(const std::vector<sling::Ref<sling::GameObject>>& models, int current) {
    // Hiding every model first means an index outside the list ends with none shown.
    for (const auto& model : models) Show(model, false);
    if (const auto* model = At(models, current)) Show(*model, true);
}

void ShowOwnership(int index, bool owned, const sling::Ref<sling::GameObject>& confirm,
                   const sling::Ref<sling::GameObject>& unlock, const sling::Ref<sling::Text>& priceText,
                   const char* const (&labels)[4]) {
    if (index >= 0 && index <= 3) {
        Show(confirm, owned);
        Show(unlock, !owned);
    }
    sling::GameObject* priceBox = PriceBox(priceText);
    // Asks the button rather than `owned`, so an index outside 0..3 follows whatever state the
    // button already had; an unset button counts as hidden and takes the box with it.
    if (!Shown(unlock)) {
        if (priceBox) priceBox->SetActive(false);
        return;
    }
    if (index >= 1 && index <= 3) Write(priceText, labels[index]);
    if (priceBox) priceBox->SetActive(true);
}

void ShowNoCash(bool up, const sling::Ref<sling::GameObject>& noCashPan,
                const sling::Ref<sling::CanvasGroup>& mainPan) {
    Show(noCashPan, up);
    if (mainPan) mainPan->interactable = !up;
}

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
