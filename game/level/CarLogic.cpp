/*
 * Takes one car from aiming through its throw to the offer that follows. Update aims while
 * `notShooted` holds; ApplyForce ends that phase, pushes the body and schedules
 * PrepareForNextShoot, which picks the panel to show. Triggers met on the way can change that
 * ending: a tutorial air zone sets `t`, which suppresses the choice, and freezes the game's
 * current car. Saved progress, the offer counter and the panels already open decide between the
 * offers.
 */
#include "game/level/CarLogic.h"

#include "engine/core/Prefs.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/cameras/CameraFollow.h"
#include "game/level/GameManager.h"
#include "game/level/Joystick.h"
#include "game/level/LevelEvents.h"
#include "game/level/touchcontroler.h"
#include "game/presentation/audio_Manager.h"
#include "game/progress/Keys.h"

using namespace sling;

namespace {

void SetShown(const Ref<GameObject>& o, bool shown) {
    if (o) o->SetActive(shown);
}

bool Shown(const Ref<GameObject>& o) {
    return o && o->activeInHierarchy();
}

// Takes a member function so that the check for a present audio manager sits in one place; without
// a manager the call is silent.
void PlaySound(void (audio_Manager::*sound)()) {
    if (audio_Manager* a = audio_Manager::instance.Get()) (a->*sound)();
}

}  // namespace

Rigidbody* CarLogic::Body() const {
    return GetComponent<Rigidbody>();
}

void CarLogic::Awake() {
    instance = this;
}

void CarLogic::Start() {
    // Read once, so a count saved later does not affect this car's choice of panel.
    failcount = Prefs::GetInt(Keys::failc);
    // The first level gives three next-shot offers instead of one.
    if (Prefs::GetInt(Keys::CurrentLevel) == 0) nextShotCount = -2;
    // Until this runs, `meapllyforce` finds an empty delegate and does nothing.
    ApplyforceDelegate = [this] { ApplyForce(); };
}

void CarLogic::Update() {
    if (notShooted && shouldAim && carDirection) {
        Vector3 d = carDirection->position();
        // The marker is moved to the car's own height before the car looks at it, so aiming only
        // turns the car sideways and never tips its nose up or down.
        carDirection->SetPosition({d.x, transform()->position().y, d.z});
        transform()->LookAt(*carDirection);
    }
    Rigidbody* body = Body();
    float v = body ? body->velocity().magnitude() : 0.0f;
    for (auto* wheel : {&wheelFL, &wheelFR, &wheelRL, &wheelRR})
        if (*wheel) (*wheel)->Rotate(Vector3(v, 0, 0));
    // Latched, as nothing here clears it again. Without a rigid body the speed counts as 0, so it
    // is set by the first Update after the throw.
    if (!notShooted && !carHasStopped && v <= 0.005f) carHasStopped = true;
}

void CarLogic::meapllyforce() {
    if (ApplyforceDelegate) ApplyforceDelegate();
}

void CarLogic::ApplyForce() {
    for (auto* smoke : {&smokewheel1, &smokewheel2, &smokewheel3, &smokewheel4}) SetShown(*smoke, true);
    if (GameManager::instance) SetShown(GameManager::instance->updateedtext, false);
    if (Joystick::svalue > 70.0f) PlaySound(&audio_Manager::acclerationsound);
    shotcounts += 1;
    SetShown(boost1, true);
    SetShown(boost2, true);
    StartCoroutine(bostoff());
    SetShown(hand, false);
    // The force acts along the car's own forward axis, so the aim at this moment sets the
    // direction. A factor of 0.5 with `speed` 4000 gives 2000.
    if (Rigidbody* body = Body())
        body->AddRelativeForce(Vector3(0, 0, speedFactorFromJoystick * static_cast<float>(speed)));
    notShooted = false;
    if (transform()->childCount() > 0) transform()->GetChild(0)->gameObject()->SetActive(false);
    // The fixed camera rig picks a new side offset, and from now on another every 5 s.
    CameraFollow::Offset = true;
    // Called by name: the string has to match the one registered in Reflect, so rename both
    // together.
    Invoke("PrepareForNextShoot", 8.0f);
    SetShown(sling, false);
}

Coroutine CarLogic::bostoff() {
    co_await WaitForSeconds(2.0f);
    SetShown(boost1, false);
    SetShown(boost2, false);
}

void CarLogic::OnTriggerEnter(Collider& other) {
    if (other.CompareTag("wall")) {
        // `airtrig` is static, so a wall hit clears it for every reader, not just for this car.
        airtrig = false;
        if (myad && walltrigsound) myad->PlayOneShot(walltrigsound);
        if (spartprefab && sparkpos)
            Instantiate(spartprefab.Get(), sparkpos->position(), sparkpos->rotation());
    }
    if (other.CompareTag("air")) airtrig = true;
    if (other.CompareTag("airt")) {
        if (Prefs::GetInt(Keys::tutorial) == 1 && touchcontroler::instance)
            SetShown(touchcontroler::instance->leftswip, true);
        airtrig = true;
        // Stays set for this car from here on, so later calls of PrepareForNextShoot stop early
        // too.
        t = true;
        StartCoroutine(airtwait());
    }
}

Coroutine CarLogic::airtwait() {
    co_await WaitForSeconds(0.3f);
    GameManager* gm = GameManager::instance.Get();
    if (!gm || !gm->currentCar) co_return;
    if (auto* body = gm->currentCar->GetComponent<Rigidbody>()) {
        // Saved before the body turns kinematic, while it still has its flight velocity. The body
        // is that of the game's current car, which need not be the one carrying this script.
        gm->velocity = body->velocity();
        body->SetIsKinematic(true);  // the car hangs in the air for the swipes
    }
}

void CarLogic::PrepareForNextShoot() {
    GameManager* gm = GameManager::instance.Get();
    bool accomplished = gm && gm->missionAccomplished;
    // After an accomplished mission the first wheel's smoke is left as it is; the other three are
    // hidden either way.
    if (!accomplished) SetShown(smokewheel1, false);
    SetShown(smokewheel2, false);
    SetShown(smokewheel3, false);
    SetShown(smokewheel4, false);
    // Comes after the smoke is cleared, but leaves `airtrig`, the panels and the game's text
    // untouched.
    if (t) return;
    airtrig = false;
    if (!accomplished) {
        int balance = Prefs::GetInt(Keys::TotalScore(Prefs::GetInt(Keys::selectedCar)));
        // The order of the branches is their priority. Starting at 0, the free offer comes once
        // and the counter ends at 1; starting at -2, it comes at -2, -1 and 0.
        if (nextShotCount <= 0) {
            SetShown(nextShotPnl, true);
            nextShotCount += 1;
        } else if (failcount == 2) {
            SetShown(skippanel, true);
        } else if (balance >= 100) {
            // A balance of 100 or more settles on the paid shot even when the pause popup keeps it
            // from showing: with 150 coins and the popup open, no panel appears, and no fail is
            // reported.
            if (!Shown(pausePopup)) SetShown(buyShot, true);
        } else if (!Shown(pausePopup) && !Shown(buyShot) && failcount <= 1) {
            if (gm) LevelEvents::SendLegacyFail(gm->mode, gm->currentLevel);
            // Reached only with the free offers used up and fewer than 100 coins, and not over an
            // open pause or paid-shot panel. The fail event is sent in this branch alone.
            SetShown(failPopup, true);
            PlaySound(&audio_Manager::FailSound);
        }
    }
    if (gm) SetShown(gm->updateedtext, false);
}

void CarLogic::RotateWheels() {
    // A fixed 1 degree per call, independent of speed, unlike the spin in Update.
    for (auto* wheel : {&wheelFL, &wheelFR, &wheelRL, &wheelRR})
        if (*wheel) (*wheel)->Rotate(Vector3(1, 0, 0));
}

void CarLogic::CancelFailCall() {
    CancelInvoke("PrepareForFailPopup");
}

void CarLogic::Reflect(TypeBuilder<CarLogic>& t) {
    t.Field<&CarLogic::speed>()
        .Field<&CarLogic::speedFactorFromJoystick>()
        .Field<&CarLogic::wheelFL>()
        .Field<&CarLogic::wheelFR>()
        .Field<&CarLogic::wheelRL>()
        .Field<&CarLogic::wheelRR>()
        .Field<&CarLogic::carDirection>()
        .Field<&CarLogic::notShooted>()
        .Field<&CarLogic::carHasStopped>()
        .Field<&CarLogic::shouldAim>()
        .Field<&CarLogic::nextShotPnl>()
        .Field<&CarLogic::nextShotCount>()
        .Field<&CarLogic::failPopup>()
        .Field<&CarLogic::hand>()
        .Field<&CarLogic::pausePopup>()
        .Field<&CarLogic::buyShot>()
        .Field<&CarLogic::spartprefab>()
        .Field<&CarLogic::sparkpos>()
        .Field<&CarLogic::myad>()
        .Field<&CarLogic::walltrigsound>()
        .Field<&CarLogic::boost1>()
        .Field<&CarLogic::boost2>()
        .Field<&CarLogic::sling>()
        .Field<&CarLogic::smokewheel1>()
        .Field<&CarLogic::smokewheel2>()
        .Field<&CarLogic::smokewheel3>()
        .Field<&CarLogic::smokewheel4>()
        .Field<&CarLogic::t>()
        .Field<&CarLogic::shotcounts>()
        .Field<&CarLogic::failcount>()
        .Field<&CarLogic::skippanel>();
    // Names used by scene bindings and by Invoke; the coroutines are started directly and need no
    // entry.
    t.Method("meapllyforce", &CarLogic::meapllyforce)
        .Method("ApplyForce", &CarLogic::ApplyForce)
        .Method("PrepareForNextShoot", &CarLogic::PrepareForNextShoot)
        .Method("RotateWheels", &CarLogic::RotateWheels)
        .Method("CancelFailCall", &CarLogic::CancelFailCall);
}
