/*
 * Reads the selected sling once in Awake to pick a texture, and does its drag work in Update.
 */
#include "game/vehicle/IncreaseDrag.h"

#include "engine/core/Prefs.h"
#include "engine/core/Time.h"
#include "engine/render/Renderer.h"
#include "game/progress/Keys.h"

using namespace sling;

void IncreaseDrag::Awake() {
    int s = Prefs::GetInt(Keys::selectedsling);
    // The stored number indexes the texture list, so one outside it must stop here.
    if (!slingshot || s < 0 || s >= static_cast<int>(SlingShottex.size())) return;  // left unskinned
    if (auto* renderer = slingshot->GetComponent<MeshRenderer>())
        renderer->material()->mainTexture = SlingShottex[s];
}

void IncreaseDrag::Update() {
    // Scaled by frame time: with value 2, half a second adds 1.
    if (DragON && Car) Car->drag += value * Time::deltaTime();
}

void IncreaseDrag::Reflect(TypeBuilder<IncreaseDrag>& t) {
    t.Field<&IncreaseDrag::DragON>()
        .Field<&IncreaseDrag::Car>()
        .Field<&IncreaseDrag::value>()
        .Field<&IncreaseDrag::SlingShottex>()
        .Field<&IncreaseDrag::slingshot>()
        .Field<&IncreaseDrag::dropcar>();
}
