// Builders for physics tests: boxes, a four-wheel car and a behaviour that records the physics
// messages it receives.
#pragma once

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"

namespace sling::test {

/// Records every physics message sent to its object.
class PhysicsRecorder : public ScriptBehaviour {
    SLING_TYPE(PhysicsRecorder, ScriptBehaviour)
public:
    std::vector<std::string> enters, exits;
    std::vector<Collision> collisions;
    void OnTriggerEnter(Collider& other) override { enters.push_back(other.gameObject()->name); }
    void OnTriggerExit(Collider& other) override { exits.push_back(other.gameObject()->name); }
    void OnCollisionEnter(Collision& c) override { collisions.push_back(c); }
};

/// A box collider object; with `mass` > 0 it gets a rigid body too.
inline GameObject* MakeBox(const std::string& name, Vector3 position, Vector3 size, float mass = 0.0f,
                           bool trigger = false) {
    GameObject* g = GameObject::Create(name);
    g->transform()->SetPosition(position);
    if (mass > 0.0f) g->AddComponent<Rigidbody>()->mass = mass;
    auto* box = g->AddComponent<BoxCollider>();
    box->size = size;
    box->isTrigger = trigger;
    return g;
}

/// Static ground: a 200×1×200 box whose top is at y = 0.
inline GameObject* MakeGround() {
    return MakeBox("Ground", {0, -0.5f, 0}, {200, 1, 200});
}

struct TestCar {
    GameObject* root = nullptr;
    Rigidbody* body = nullptr;
    std::vector<WheelCollider*> wheels;
};

struct CarSettings {
    float mass = 1500.0f;
    float spring = 35000.0f, damper = 4500.0f, targetPosition = 0.0f;
    float radius = 0.35f, suspensionDistance = 0.3f, wheelMass = 20.0f;
    int substeps = 5;
};

/// A car facing +z: a box body riding on four wheels whose travel tops out at the root's height.
/// Its rotation is frozen, as the game's cars are.
inline TestCar MakeCar(Vector3 position, const CarSettings& s = {},
                       Quaternion rotation = Quaternion::identity()) {
    TestCar car;
    car.root = GameObject::Create("Car");
    car.root->transform()->SetPositionAndRotation(position, rotation);
    car.body = car.root->AddComponent<Rigidbody>();
    car.body->mass = s.mass;
    car.body->constraints = RigidbodyConstraints::FreezeRotation;
    auto* shell = car.root->AddComponent<BoxCollider>();
    shell->center = {0, 0.5f, 0};
    shell->size = {1.8f, 0.5f, 4.0f};
    const Vector3 corners[4] = {{-0.8f, 0, 1.4f}, {0.8f, 0, 1.4f}, {-0.8f, 0, -1.4f}, {0.8f, 0, -1.4f}};
    for (int i = 0; i < 4; ++i) {
        GameObject* w = GameObject::Create("Wheel" + std::to_string(i));
        w->transform()->SetParent(car.root->transform(), false);
        w->transform()->SetLocalPosition(corners[i]);
        auto* wc = w->AddComponent<WheelCollider>();
        wc->radius = s.radius;
        wc->suspensionDistance = s.suspensionDistance;
        wc->suspensionSpring = {s.spring, s.damper, s.targetPosition};
        wc->mass = s.wheelMass;
        wc->ConfigureVehicleSubsteps(10.0f, s.substeps, s.substeps);
        car.wheels.push_back(wc);
    }
    return car;
}

}  // namespace sling::test
