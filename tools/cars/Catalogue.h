// The four cars of the game: their silhouettes, colours, mass and wheel tuning. Lengths in metres,
// mass in kilograms, spring in N/m, damper in N s/m.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "tools/cars/Body.h"

namespace cars {

struct CarSpec {
    std::string file;  ///< prefab and mesh folder name ("hatchback")
    std::string name;  ///< the template's object name ("Hatchback")
    BodyPlan body;
    sling::Color paint;
    float mass = 1500.0f;  ///< the whole car: its body and the loose panels hanging on it
    float drag = 0.05f;
    float wheelWidth = 0.24f;
    float suspensionDistance = 0.22f;
    float spring = 35000.0f;
    float damper = 4500.0f;
    float forwardStiffness = 1.0f;
    float sidewaysStiffness = 1.0f;
    bool frontDrive = true, rearDrive = true;
    float comHeight = 0.45f;  ///< centre of mass above the ground
    // The loose panels weigh what real ones do; with the car's strength of 25 000 N they hold
    // through a kicker and a landing (about 650 N per kg at a full pull) and tear off in a crash
    // from about 25 units/s (1 300 N per kg and more).
    float doorMass = 20.0f;    ///< each door
    float bonnetMass = 15.0f;  ///< the bonnet
    // Loose panels: body sections and ring indices they cover.
    int doorS0, doorS1;      ///< sections of the doors
    int bonnetS0, bonnetS1;  ///< sections of the bonnet
};

inline std::vector<CarSpec> Catalogue() {
    std::vector<CarSpec> list;
    {
        CarSpec c;
        c.file = "hatchback";
        c.name = "Hatchback";
        c.body.profile = {
            {-1.95f, 0.86f, 0.92f, 0.22f}, {-1.80f, 1.30f, 0.95f, 0.20f}, {-1.60f, 1.44f, 0.95f, 0.20f},
            {0.20f, 1.47f, 0.95f, 0.20f},  {1.05f, 0.97f, 0.95f, 0.20f},  {1.95f, 0.78f, 0.78f, 0.24f},
        };
        c.body.halfWidth = 0.86f;
        c.body.roofHalfWidth = 0.66f;
        c.body.exponent = 3.6f;
        c.body.wheelRadius = 0.32f;
        c.body.wheelbase = 2.5f;
        c.body.trackHalf = 0.74f;
        c.paint = {0.86f, 0.18f, 0.14f};
        c.mass = 1150.0f;
        c.drag = 0.04f;
        c.spring = 30000.0f;
        c.damper = 3800.0f;
        c.rearDrive = false;
        c.doorS0 = 26, c.doorS1 = 40;
        c.bonnetS0 = 50, c.bonnetS1 = 60;
        list.push_back(c);
    }
    {
        CarSpec c;
        c.file = "musclecar";
        c.name = "MuscleCar";
        c.body.profile = {
            {-2.40f, 0.95f, 0.98f, 0.22f}, {-1.75f, 1.03f, 1.00f, 0.20f}, {-0.15f, 1.30f, 1.00f, 0.20f},
            {0.45f, 1.30f, 1.00f, 0.20f},  {1.00f, 1.02f, 1.00f, 0.20f},  {2.40f, 0.92f, 0.92f, 0.26f},
        };
        c.body.halfWidth = 0.97f;
        c.body.roofHalfWidth = 0.68f;
        c.body.exponent = 5.0f;
        c.body.endRounding = 0.16f;
        c.body.wheelRadius = 0.36f;
        c.body.wheelbase = 2.9f;
        c.body.trackHalf = 0.82f;
        c.paint = {0.12f, 0.22f, 0.62f};
        c.mass = 1350.0f;
        c.drag = 0.05f;
        c.wheelWidth = 0.30f;
        c.spring = 42000.0f;
        c.damper = 5200.0f;
        c.frontDrive = false;
        c.comHeight = 0.42f;
        c.doorS0 = 24, c.doorS1 = 36;
        c.bonnetS0 = 44, c.bonnetS1 = 60;
        list.push_back(c);
    }
    {
        CarSpec c;
        c.file = "pickup";
        c.name = "Pickup";
        c.body.profile = {
            {-2.60f, 1.22f, 1.24f, 0.48f}, {-0.70f, 1.26f, 1.26f, 0.46f}, {-0.55f, 1.86f, 1.26f, 0.46f},
            {0.55f, 1.88f, 1.26f, 0.46f},  {1.30f, 1.30f, 1.26f, 0.46f},  {2.60f, 1.16f, 1.16f, 0.50f},
        };
        c.body.halfWidth = 1.0f;
        c.body.roofHalfWidth = 0.84f;
        c.body.exponent = 6.0f;
        c.body.endRounding = 0.14f;
        c.body.wheelRadius = 0.42f;
        c.body.wheelbase = 3.3f;
        c.body.trackHalf = 0.86f;
        c.paint = {0.20f, 0.52f, 0.24f};
        c.mass = 1650.0f;
        c.drag = 0.06f;
        c.wheelWidth = 0.32f;
        c.suspensionDistance = 0.3f;
        c.spring = 52000.0f;
        c.damper = 6500.0f;
        c.comHeight = 0.7f;
        c.doorS0 = 30, c.doorS1 = 42;
        c.bonnetS0 = 48, c.bonnetS1 = 60;
        list.push_back(c);
    }
    {
        CarSpec c;
        c.file = "sportscar";
        c.name = "SportsCar";
        c.body.profile = {
            {-2.20f, 0.86f, 0.84f, 0.16f}, {-1.55f, 0.92f, 0.86f, 0.14f}, {-0.65f, 1.14f, 0.84f, 0.14f},
            {-0.05f, 1.16f, 0.82f, 0.14f}, {0.95f, 0.80f, 0.78f, 0.14f},  {2.20f, 0.52f, 0.52f, 0.16f},
        };
        c.body.halfWidth = 0.97f;
        c.body.roofHalfWidth = 0.60f;
        c.body.exponent = 3.0f;
        c.body.endRounding = 0.3f;
        c.body.wheelRadius = 0.34f;
        c.body.wheelbase = 2.65f;
        c.body.trackHalf = 0.82f;
        c.paint = {0.98f, 0.74f, 0.06f};
        c.mass = 1300.0f;
        c.drag = 0.03f;
        c.wheelWidth = 0.30f;
        c.suspensionDistance = 0.16f;
        c.spring = 46000.0f;
        c.damper = 5000.0f;
        c.forwardStiffness = 1.2f;
        c.sidewaysStiffness = 1.2f;
        c.frontDrive = false;
        c.comHeight = 0.35f;
        c.doorS0 = 26, c.doorS1 = 38;
        c.bonnetS0 = 46, c.bonnetS1 = 60;
        list.push_back(c);
    }
    return list;
}

}  // namespace cars
