// The reflected components the core and scene benchmarks build their objects from: two scripts
// with a dozen fields each, of every kind a game component holds (numbers, flags, text, vectors, a
// colour, a list) and references to other objects and components.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/core/Vector.h"

namespace sling::bench {

class PartA : public ScriptBehaviour {
    SLING_TYPE(PartA, ScriptBehaviour)
public:
    float mass = 1, drag = 0.1f, grip = 0.8f, torque = 300;
    int level = 2, slots = 4;
    bool armed = true;
    std::string label = "part";
    Vector3 offset{0, 1, 0};
    Color tint;
    Ref<GameObject> owner;
    Ref<Transform> pivot;
    static void Reflect(TypeBuilder<PartA>& t) {
        t.Field<&PartA::mass>()
            .Field<&PartA::drag>()
            .Field<&PartA::grip>()
            .Field<&PartA::torque>()
            .Field<&PartA::level>()
            .Field<&PartA::slots>()
            .Field<&PartA::armed>()
            .Field<&PartA::label>()
            .Field<&PartA::offset>()
            .Field<&PartA::tint>()
            .Field<&PartA::owner>()
            .Field<&PartA::pivot>();
    }
};

class PartB : public ScriptBehaviour {
    SLING_TYPE(PartB, ScriptBehaviour)
public:
    float speed = 0, limit = 10, bounce = 0.2f;
    int points = 5, hits = 0;
    bool breakable = false, glows = false;
    std::string sound = "crash";
    Vector3 spin;
    std::vector<float> steps;
    Ref<PartA> partner;
    Ref<GameObject> effect;
    static void Reflect(TypeBuilder<PartB>& t) {
        t.Field<&PartB::speed>()
            .Field<&PartB::limit>()
            .Field<&PartB::bounce>()
            .Field<&PartB::points>()
            .Field<&PartB::hits>()
            .Field<&PartB::breakable>()
            .Field<&PartB::glows>()
            .Field<&PartB::sound>()
            .Field<&PartB::spin>()
            .Field<&PartB::steps>()
            .Field<&PartB::partner>()
            .Field<&PartB::effect>();
    }
};

}  // namespace sling::bench
