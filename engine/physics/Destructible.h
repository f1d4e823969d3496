// A prop that breaks apart under damage. Damage hits (strength, world point, radius) add up while the
// prop lies within the hit's radius; once they reach damageThreshold the prop is replaced by its
// fragments, each a dynamic rigid body thrown out from the hit. Initialize() breaks it at once.
//
// Fragments are the objects listed in `fragments` (usually inactive children, authored in the
// scene); a prop with none listed is cut into piecesPerAxis³ box pieces filling its mesh bounds,
// each drawn like the prop. The whole prop object is then switched off. Details in docs/physics.md.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/FieldCodecs.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector.h"

namespace sling {

class GameObject;

class Destructible final : public Behaviour {
    SLING_TYPE(Destructible, Behaviour)
public:
    float damageThreshold = 50.0f;           ///< total damage that breaks the prop
    std::vector<Ref<GameObject>> fragments;  ///< authored pieces; empty: generated boxes
    int piecesPerAxis = 2;                   ///< generated pieces: this many along each axis of the bounds
    float fragmentMass = 0.0f;               ///< kg per piece; 0: the prop's mass shared out (or 1)
    float explosionImpulse = 2.0f;           ///< N·s per piece, away from the hit point

    /// Adds `damage` when the prop lies within `radius` of `worldPoint` (a radius of 0 needs the point
    /// on or inside the prop) and breaks it at the threshold. Ignored once broken.
    void ApplyDamage(float damage, Vector3 worldPoint, float radius);
    /// Breaks the prop at once, the pieces thrown out from its centre.
    void Initialize();

    float damage() const { return damage_; }
    bool broken() const { return broken_; }
    /// The pieces that replaced the prop (empty until broken).
    const std::vector<Ref<GameObject>>& pieces() const { return pieces_; }

    static void Reflect(TypeBuilder<Destructible>& t);

private:
    void Break(Vector3 worldPoint, float radius);
    void GeneratePieces();

    float damage_ = 0.0f;
    bool broken_ = false;
    std::vector<Ref<GameObject>> pieces_;
};

}  // namespace sling
