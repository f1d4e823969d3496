// Keeps a button that spends the car's coins (the fail popup's paid shot) pressable only while the
// car's balance ("TotalScore" + "selectedCar") covers its price, so it never looks as if it sold
// something for nothing.
#pragma once

#include "engine/core/Component.h"

class BalanceGate : public sling::ScriptBehaviour {
    SLING_TYPE(BalanceGate, sling::ScriptBehaviour)
public:
    int price = 100;

    void OnEnable() override { Refresh(); }
    void Update() override { Refresh(); }
    /// The button on this object is interactable exactly when the balance is at least `price`; a
    /// canvas group on the object fades out with it.
    void Refresh();

    static void Reflect(sling::TypeBuilder<BalanceGate>& t) { t.Field<&BalanceGate::price>(); }
};
