#include "game/level/BalanceGate.h"

#include "engine/core/GameObject.h"
#include "engine/core/Prefs.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Selectable.h"
#include "game/progress/Keys.h"

using namespace sling;

void BalanceGate::Refresh() {
    auto* button = GetComponent<Button>();
    if (!button) return;
    bool affordable = Prefs::GetInt(Keys::TotalScore(Prefs::GetInt(Keys::selectedCar))) >= price;
    button->interactable = affordable;
    // A canvas group on the button fades its caption and icon with it.
    if (auto* group = GetComponent<CanvasGroup>()) group->alpha = affordable ? 1.0f : 0.55f;
}
