/*
 * Drives a level the way a player would, through saved preferences and pointer events sent to the
 * harness. OpenLevel stores the choice of mode, level and car before loading the scene; Pull then
 * drags the knob from its rest position and remembers where the pointer ended, so that Release can
 * lift it there. LandingProbe watches the car during physics steps and records where it comes
 * down.
 */
#include "support/GameScene.h"

#include <stdexcept>

#include "engine/core/Prefs.h"
#include "engine/core/Time.h"
#include "engine/input/Screen.h"
#include "engine/physics/Collider.h"
#include "engine/physics/WheelCollider.h"
#include "engine/ui/Selectable.h"
#include "game/GameTypes.h"
#include "game/level/GameManager.h"
#include "game/level/Joystick.h"
#include "game/progress/Keys.h"
#include "game/vehicle/C_CarController.h"

namespace sling::test {

GameSceneTest::GameSceneTest(HarnessOptions options) : HarnessTest(options) {
    RegisterGameTypes();
}

bool GameSceneTest::OpenLevel(int mode, int level, int car) {
    Prefs::SetInt(Keys::mode, mode);
    // CurrentLevel counts across modes in blocks of 20, while the per-mode keys keep the plain
    // level: mode 1, level 3 stores 23 here and 3 below.
    Prefs::SetInt(Keys::CurrentLevel, level + 20 * mode);
    Prefs::SetInt(Keys::Quest(mode), level);
    Prefs::SetInt(Keys::NewLevel(mode), level);
    Prefs::SetInt(Keys::tutorial, 0);
    Prefs::SetInt(Keys::GameRestarted_, 0);
    Prefs::SetInt(Keys::selectedCar, car);
    return h.OpenSceneFile("scenes/mainscene.scene.json");
}

Vector3 GameSceneTest::KnobRest() const {
    return Joystick::instance ? Joystick::instance->m_StartPos : Vector3();
}

void GameSceneTest::Pull(float x, float down) {
    // The instruction panel's confirmation counts in `a`: none yet means the intro is still ahead.
    if (meetIntro && GameManager::instance && GameManager::instance->a == 0 &&
        GameManager::instance->instructionpanel)
        PassIntro();
    Vector3 rest = KnobRest();
    Vector2 at = Screen::UnitsToPixels({rest.x, rest.y});
    h.PointerDown(at.x, at.y);
    h.Frame();
    // The drag takes ten steps with a frame after each, so the game sees a moving pointer, not a
    // jump; at i = 5 the knob is asked to be halfway.
    for (int i = 1; i <= 10; ++i) {
        float t = i / 10.0f;
        at = Screen::UnitsToPixels({rest.x + x * t, rest.y - down * t});
        h.PointerMove(at.x, at.y);
        h.Frame();
    }
    last_ = at;
}

void GameSceneTest::Release() {
    h.PointerUp(last_.x, last_.y);
    h.Frame();
}

// Steps up to 600 frames until the panel is active and has an interactable button, presses the
// first such button and runs one more frame. False means none turned up.
bool PassIntro(Harness& h) {
    for (int frame = 0; frame < 600; ++frame) {
        GameObject* panel = GameManager::instance ? GameManager::instance->instructionpanel.Get() : nullptr;
        if (panel && panel->activeInHierarchy()) {
            for (Button* b : panel->GetComponentsInChildren<Button>())
                if (b->IsInteractable()) {
                    b->Press();
                    h.Frame();
                    return true;
                }
        }
        h.Frame();
    }
    return false;
}

bool GameSceneTest::PassIntro() {
    // The qualifier is needed: inside the class, the member of the same name hides the free
    // function.
    return test::PassIntro(h);
}

// The pull is held for half a second of game time before the release.
void GameSceneTest::Shoot(float x, float down) {
    Pull(x, down);
    h.RunSeconds(0.5f);
    Release();
}

GameManager& GameSceneTest::gm() {
    if (!GameManager::instance) throw std::runtime_error("no level controller");
    return *GameManager::instance;
}

Collider& GameSceneTest::TriggerVolume(const char* tag) {
    GameObject* g = GameObject::Create(tag);
    g->tag = tag;
    auto* box = g->AddComponent<BoxCollider>();
    box->isTrigger = true;
    return *box;
}

Collider& GameSceneTest::CarCollider() {
    Collider* c = gm().currentCar ? gm().currentCar->GetComponent<Collider>() : nullptr;
    if (!c) throw std::runtime_error("no car collider");
    return *c;
}

// Works once isapply is set, and stops after a landing is stored. A single grounded wheel counts
// as contact.
void LandingProbe::FixedUpdate() {
    C_CarController* car = C_CarController::instance.Get();
    if (!car || !car->isapply || landing) return;
    launched = true;
    bool grounded = false;
    for (auto& w : car->wheels)
        if (w.wheelCollider && w.wheelCollider->isGrounded()) grounded = true;
    if (!grounded) {
        airborne_ += Time::deltaTime();
        return;
    }
    // Time off the ground must reach 0.25 s in one stretch: with 0.02 s steps, a hop of 10 steps
    // (0.2 s) is ignored and the count restarts, while 15 steps (0.3 s) make the next contact the
    // landing.
    if (airborne_ >= 0.25f) landing = car->transform()->position();
    airborne_ = 0.0f;
}

}  // namespace sling::test
