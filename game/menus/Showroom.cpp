/*
 * Turns the display stand and copies stored values into labels, reading the store again on each
 * refresh so that a changed choice appears without any notification.
 */
#include "game/menus/Showroom.h"

#include "engine/core/Prefs.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/progress/Keys.h"

using namespace sling;

void TurnStand::Update() {
    transform()->Rotate(Vector3(0, 1, 0), degreesPerSecond * Time::unscaledDeltaTime());
}

void PrefChoiceLabel::Refresh() {
    if (!label) return;
    int index = Prefs::GetInt(key);
    label->text =
        index >= 0 && index < static_cast<int>(texts.size()) ? texts[static_cast<size_t>(index)] : "";
}

void CarBalanceLabel::Refresh() {
    // The inner read picks the car, whose number then selects the balance key.
    if (label)
        label->text = std::to_string(Prefs::GetInt(Keys::TotalScore(Prefs::GetInt(Keys::selectedCar))));
}
