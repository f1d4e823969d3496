// The garage's showroom pieces: the turning stand the car or the sling stands on, and two read-outs
// that follow the store (the name of the car or sling on screen, the balance of the car on screen),
// since the pickers write the index they show into the store on every page.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/Text.h"

/// Turns its object about its own up axis, in real time so a paused game still shows it turning.
class TurnStand : public sling::ScriptBehaviour {
    SLING_TYPE(TurnStand, sling::ScriptBehaviour)
public:
    float degreesPerSecond = 24.0f;

    void Update() override;

    static void Reflect(sling::TypeBuilder<TurnStand>& t) { t.Field<&TurnStand::degreesPerSecond>(); }
};

/// Shows `texts[i]` in `label` for the integer i stored under `key` ("selectedCar" gives the car's
/// name); an index without a text shows "".
class PrefChoiceLabel : public sling::ScriptBehaviour {
    SLING_TYPE(PrefChoiceLabel, sling::ScriptBehaviour)
public:
    std::string key;
    std::vector<std::string> texts;
    sling::Ref<sling::Text> label;

    void OnEnable() override { Refresh(); }
    void Update() override { Refresh(); }
    void Refresh();

    static void Reflect(sling::TypeBuilder<PrefChoiceLabel>& t) {
        t.Field<&PrefChoiceLabel::key>().Field<&PrefChoiceLabel::texts>().Field<&PrefChoiceLabel::label>();
    }
};

/// Shows the balance of the car on screen ("TotalScore" + "selectedCar"), which pays for its upgrades.
class CarBalanceLabel : public sling::ScriptBehaviour {
    SLING_TYPE(CarBalanceLabel, sling::ScriptBehaviour)
public:
    sling::Ref<sling::Text> label;

    void OnEnable() override { Refresh(); }
    void Update() override { Refresh(); }
    void Refresh();

    static void Reflect(sling::TypeBuilder<CarBalanceLabel>& t) { t.Field<&CarBalanceLabel::label>(); }
};
