#include "game/level/BalanceGate.h"

#include "engine/core/GameObject.h"
#include "engine/core/Prefs.h"
#include "engine/ui/Selectable.h"
#include "game/progress/Keys.h"

using namespace sling;

void BalanceGate::Refresh() {
    auto* button = GetComponent<Button>();
    if (!button) return;
    button->interactable = Prefs::GetInt(Keys::TotalScore(Prefs::GetInt(Keys::selectedCar))) >= price;
}
