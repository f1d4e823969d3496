/*
 * Takes one car through a shot: held in the sling, aimed, launched, boosted, scored and dented on
 * impact, and ended with the fail screen. FixedUpdate drives it, reading input and wheel contact
 * first, then aiming or launching, then setting the torques. The flags `notShooted`, `isapply` and
 * `releasecheck` carry the shot from one stage to the next, while `boostTime`, `boostTorque` and
 * `motorTorque` are shared by the launch, the boost coroutine and the air trigger. Awake has to
 * record the joints' motions and the meshes' vertices before a crash uses them.
 */
#include "game/vehicle/C_CarController.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "engine/core/LayerMask.h"
#include "engine/core/Log.h"
#include "engine/core/NumberText.h"
#include "engine/core/Prefs.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "game/cameras/C_Camera.h"
#include "game/level/GameManager.h"
#include "game/level/Joystick.h"
#include "game/level/LevelEvents.h"
#include "game/level/touchcontroler.h"
#include "game/menus/car_upgrade_new.h"
#include "game/presentation/C_AudioSource.h"
#include "game/presentation/audio_Manager.h"
#include "game/progress/Keys.h"
#include "game/vehicle/C_CoursePieces.h"
#include "game/vehicle/C_InputManager.h"
#include "game/vehicle/C_Settings.h"
#include "game/vehicle/C_TemplatePieces.h"
#include "game/vehicle/DrivingRules.h"
#include "game/vehicle/IncreaseDrag.h"
#include "game/vehicle/LaunchRules.h"

using namespace sling;

namespace {

/// The tutorial's first swipe hint; a scene without the swipe controller or its hint skips it, said
/// once a run.
StaticValue<bool> reportedNoSwipeHint{false};
void ShowLeftSwipeHint() {
    touchcontroler* touch = touchcontroler::instance.Get();
    if (touch && touch->leftswip) {
        touch->leftswip->SetActive(true);
    } else if (!reportedNoSwipeHint) {
        reportedNoSwipeHint = true;
        Log::Info("C_CarController: no left-swipe hint (touchcontroler.leftswip) in the scene; skipped");
    }
}

}  // namespace

// ---- Creation and start ---------------------------------------------------------------------------

void C_CarController::Awake() {
    // Fetched first because the lines below use the body directly; the car's object must carry a
    // Rigidbody.
    rigid = GetComponent<Rigidbody>();
    // The marker's position is in world space and the body wants its centre in the car's own
    // space. For an unturned, unscaled car at (10, 0, 0), a marker at (10, -0.5, 0) gives (0,
    // -0.5, 0).
    if (COM) rigid->SetCenterOfMass(transform()->InverseTransformPoint(COM->position()));
    rigid->SetIsKinematic(true);  // the sling holds the car until the release
    // Runs before the dust is created, so the dust objects are not moved to the player layer.
    CheckLayers();
    CheckWheelColliders();
    CreateAudioSources();
    CreateParticles();
    CreateParts();
    CreateSkidmarks();
    DamageInit();
    // Forces and impacts can no longer turn the body; the heading comes from writing the
    // transform, as the LookAt in FixedUpdate does.
    rigid->constraints = RigidbodyConstraints::FreezeRotation;
}

void C_CarController::Start() {
    releasecheck = false;
    // With several cars in a scene, the last one to start is the one found through `instance`.
    instance = this;
    if (GameManager::instance) GameManager::instance->failbool = false;
    // The saved torques replace the values authored on the car, and applyforse later replaces them
    // again with the launch's numbers.
    boostTorque = Prefs::GetFloat(Keys::newBost);
    motorTorque = Prefs::GetFloat(Keys::newmotor);
}

void C_CarController::CheckLayers() {
    const C_Settings* settings = C_Settings::Instance();
    if (!settings) return;
    if (settings->playerLayer.empty()) {
        Log::Error(
            "Player Layer is missing in Settings. Go to Wreckline --> Edit Settings, and set the layer of "
            "Player.");
        return;
    }
    if (settings->playerTag.empty()) {
        Log::Error(
            "Player Tag is missing in Settings. Go to Wreckline --> Edit Settings, and set the tag of "
            "Player.");
        return;
    }
    // The true asks for inactive objects too, so a part that is switched on later already has its
    // layer.
    auto everything = gameObject()->GetComponentsInChildren<Transform>(true);
    int playerLayer = LayerMask::NameToLayer(settings->playerLayer);
    // A negative number means that no layer has this name. The parts then fall back to layer 0,
    // and the early return leaves the tag unset and the wheels on layer 0 as well.
    if (playerLayer < 0) {
        Log::Error(
            "Player Layer selected in Settings doesn't exist on your Tags & Layers. Go to Edit --> Project "
            "Settings --> Tags & Layers, and create a new layer named ''" +
            settings->playerLayer + "''.");
        for (Transform* part : everything) part->gameObject()->layer = 0;
        return;
    }
    for (Transform* part : everything) part->gameObject()->layer = playerLayer;
    gameObject()->tag = settings->playerTag;

    // This has to follow the pass over the whole car, which has just put the wheel colliders on
    // the player layer; the other way round their own layer would be lost.
    auto wheelColliders = gameObject()->GetComponentsInChildren<WheelCollider>(true);
    int wheelLayer = LayerMask::NameToLayer(settings->wheelColliderLayer);
    if (wheelLayer < 0) {
        Log::Error(
            "WheelCollider Layer selected in Settings doesn't exist on your Tags & Layers. Go to Edit --> "
            "Project Settings --> Tags & Layers, and create a new layer named ''" +
            settings->wheelColliderLayer + "''.");
        for (WheelCollider* w : wheelColliders) w->gameObject()->layer = 0;
        return;
    }
    for (WheelCollider* w : wheelColliders) w->gameObject()->layer = wheelLayer;
}

void C_CarController::CheckWheelColliders() {
    for (Wheel& w : wheels) {
        if (!w.wheelCollider) continue;
        w.wheelCollider->ConfigureVehicleSubsteps(10.0f, 5, 5);
        w.wheelCollider->mass = 100.0f;
    }
}

void C_CarController::CreateAudioSources() {
    // A missing clip gives a null source instead of a silent one, which is why Audio, Boost and
    // PrepareForNextShoot test each source before use.
    auto make = [this](const std::shared_ptr<AudioClip>& clip, const std::string& name) -> Ref<AudioSource> {
        if (!clip) return nullptr;
        return C_AudioSource::NewAudioSource(gameObject(), name, 5, 50, 0, clip, true, true, false);
    };
    // The name is worked out before `make` can look at the clip, so it needs its own test for a
    // missing one.
    engineSource = make(engineClip, engineClip ? engineClip->name : "");
    windClipSource = make(windClip, windClip ? windClip->name : "");
    nosClipSource = make(nosClip, nosClip ? nosClip->name : "");
    skidSource = make(skidClip, "Skid Sound AudioSource");
}

void C_CarController::CreateParticles() {
    for (Wheel& w : wheels) {
        if (!wheelParticles || !w.wheelCollider) break;
        Transform& collider = *w.wheelCollider->transform();
        GameObject* dust =
            Instantiate(wheelParticles->gameObject(), collider.position(), collider.rotation());
        w.particles = dust->GetComponent<ParticleSystem>();
        // The dust starts switched off; Particles turns it on when the wheel slips enough.
        w.emission().enabled = false;
        // Parented first, then given a zero local pose, so the dust sits exactly on the collider
        // and moves with it.
        dust->transform()->SetParent(&collider);
        dust->transform()->SetLocalPosition(Vector3::zero());
        dust->transform()->SetLocalRotation(Quaternion::identity());
    }
}

void C_CarController::CreateParts() {
    // The authored motions must be recorded before the second loop locks them. With the loops
    // merged the wrong way round, DamageParts would hand back Locked and the parts would stay
    // rigid after a crash.
    for (DetachableJoint& part : detachableJoints) {
        if (!part.joint) continue;
        ConfigurableJoint& j = *part.joint;
        part.jointMotionAngularX = j.angularXMotion;
        part.jointMotionAngularY = j.angularYMotion;
        part.jointMotionAngularZ = j.angularZMotion;
        part.jointMotionX = j.xMotion;
        part.jointMotionY = j.yMotion;
        part.jointMotionZ = j.zMotion;
    }
    // Loose parts sit rigidly on the car until a crash frees their motions; a load beyond their
    // strength breaks them off.
    for (DetachableJoint& part : detachableJoints) {
        if (!part.joint) continue;
        ConfigurableJoint& j = *part.joint;
        j.angularXMotion = j.angularYMotion = j.angularZMotion = ConfigurableJointMotion::Locked;
        j.xMotion = j.yMotion = j.zMotion = ConfigurableJointMotion::Locked;
        // One strength serves as both limits: a part with 800 breaks off at a force above 800 or a
        // torque above 800.
        j.breakForce = static_cast<float>(part.strength);
        j.breakTorque = static_cast<float>(part.strength);
    }
}

void C_CarController::CreateSkidmarks() {
    // One skidmark renderer serves every car of a scene.
    skidmarks = FindObjectOfType<C_Skidmarks>();
    if (skidmarks) return;
    const C_Settings* settings = C_Settings::Instance();
    // Without settings or a prefab the car simply has no skidmark renderer.
    if (!settings || !settings->SkidmarksManager) return;
    GameObject* copy =
        Instantiate(settings->SkidmarksManager->gameObject(), Vector3::zero(), Quaternion::identity());
    skidmarks = copy->GetComponent<C_Skidmarks>();
}

void C_CarController::DamageInit() {
    // A list filled in by hand is used as it stands. An empty one is filled with the meshes on the
    // car's active objects, as the false leaves inactive ones out.
    if (deformableMeshFilters.empty())
        for (MeshFilter* m : gameObject()->GetComponentsInChildren<MeshFilter>(false))
            deformableMeshFilters.push_back(m);
    LoadOriginalMeshData();
}

void C_CarController::LoadOriginalMeshData() {
    // Both lists are rebuilt from nothing, so a repeated call does not add a second set of
    // entries.
    originalMeshData.clear();
    meshNeighbours.clear();
    std::vector<std::string> meshless;
    for (auto& filter : deformableMeshFilters) {
        originalMeshVerts verts;
        DentNeighbours around;
        if (filter && filter->sharedMesh) {
            Mesh& own = *filter->mesh();  // the car's own copy from here on
            verts.meshVerts = own.vertices;
            around = DentNeighbours(own);
        } else {
            meshless.push_back(filter ? filter->gameObject()->name : "a missing object");
        }
        // Something is stored even for a filter without a mesh, because Dent uses one index for
        // the filters, the vertices and the neighbours. Skipping an entry would pair later filters
        // with another mesh's data.
        originalMeshData.push_back(std::move(verts));
        meshNeighbours.push_back(std::move(around));
    }
    // A filter without a mesh has nothing to dent; the rest of the car dents as usual.
    if (!meshless.empty())
        Log::Warningf("{}: deformableMeshFilters: {} {} no mesh and take{} no dents", gameObject()->name,
                      fmt::join(meshless, ", "), meshless.size() == 1 ? "has" : "have",
                      meshless.size() == 1 ? "s" : "");
}

int C_CarController::currentEngineLevel() const {
    // The object's name is part of the key, so cars with the same name share a level and a renamed
    // car reads 0 until a level is saved for it.
    return Prefs::GetInt(Keys::EngineLevel(gameObject()->name), 0);
}
int C_CarController::currentBoostLevel() const {
    return Prefs::GetInt(Keys::BoostLevel(gameObject()->name), 0);
}
int C_CarController::currentBonusLevel() const {
    return Prefs::GetInt(Keys::BonusLevel(gameObject()->name), 0);
}

// ---- Authoring-time reset ---------------------------------------------------------------------------

void C_CarController::Reset() {
    // `cam` and the GameManager must both be set before this runs, since they are used directly.
    cam->distance = 34.5f;
    cam->height = 4.5f;
    GameManager::instance->SetSlingPosition();
    GameManager::instance->ResetCarPosition();
    // Puts the flags back to the held state: with `isapply` false the car is pinned to the sling's
    // height and applyforse may run again, and with `notShooted` true FixedUpdate aims instead of
    // launching.
    isapply = false;
    notShooted = true;
    isControllable = false;
    FirstTimeSetup();
}

void C_CarController::FirstTimeSetup() {
    Log::Info("First time setup for " + gameObject()->name);
    const C_Settings* settings = C_Settings::Instance();

    // An object already named COM is reused, so a repeated setup does not add another marker.
    if (GameObject* found = GameObject::Find("COM")) {
        COM = found->transform();
    } else {
        GameObject* marker = GameObject::Create("COM");
        marker->transform()->SetParent(transform(), false);
        marker->transform()->SetLocalPosition(Vector3::zero());
        marker->transform()->SetLocalRotation(Quaternion::identity());
        marker->transform()->SetLocalScale(Vector3::one());
        COM = marker->transform();
    }
    // Without settings the setup stops here, with the marker in place but the particles, clips and
    // body untouched.
    if (!settings) return;

    Quaternion turned = transform()->rotation() * Quaternion::Euler(0, 180, 0);
    // Starts from two empty entries; they stay null when the settings have no flame prefab, and
    // Boost skips null entries.
    boostParticles.assign(2, nullptr);
    for (auto& flame : boostParticles) {
        if (!settings->boostParticles) break;
        GameObject* copy = Instantiate(settings->boostParticles.Get(), transform()->position(),
                                       transform()->rotation(), transform());
        copy->transform()->SetLocalRotation(turned);
        copy->transform()->SetLocalPosition(copy->transform()->localPosition() +
                                            copy->transform()->forward() * 3.0f);
        flame = copy->GetComponent<ParticleSystem>();
    }
    contactParticles.assign(2, nullptr);
    for (auto& sparks : contactParticles) {
        if (!settings->collisionParticles) break;
        GameObject* copy = Instantiate(settings->collisionParticles.Get(), transform()->position(),
                                       transform()->rotation(), transform());
        sparks = copy->GetComponent<ParticleSystem>();
    }
    if (settings->speedingParticles) {
        GameObject* copy = Instantiate(settings->speedingParticles.Get(), transform()->position(),
                                       transform()->rotation(), transform());
        copy->transform()->SetLocalRotation(turned);
        speedingParticles = copy->GetComponent<ParticleSystem>();
    }
    if (settings->wheelParticles) wheelParticles = settings->wheelParticles->GetComponent<ParticleSystem>();

    engineClip = settings->engineClip;
    engineStartClip = settings->engineStartClip;
    nosClip = settings->boostClip;
    skidClip = settings->wheelSkidClip;
    windClip = settings->windClip;
    crashClip = settings->crashClip;

    rigid = GetComponent<Rigidbody>();
    // The mass of 1500 and the zero drags go to a newly added body alone; one that is already
    // there keeps its authored values.
    if (!rigid) {
        rigid = gameObject()->AddComponent<Rigidbody>();
        rigid->interpolation = RigidbodyInterpolation::Interpolate;
        rigid->mass = 1500.0f;
        rigid->drag = 0.0f;
        rigid->angularDrag = 0.0f;
    }
}

// ---- Each physics step ------------------------------------------------------------------------------

void C_CarController::FixedUpdate() {
    // The order matters: Torques at the end uses the input read here, and Particles needs the slip
    // Wheels has just computed. Audio runs before Wheels, so its skid volume comes from the
    // previous step.
    Inputs();
    Audio();
    Wheels();
    Particles();

    // The car sits at the sling's height until the launch.
    if (!isapply) {
        // The height alone is overwritten; x and z keep whatever the pull made them.
        Vector3 p = transform()->localPosition();
        transform()->SetLocalPosition({p.x, 0.0f, p.z});
    }

    if (releasecheck) {
        Vector3 v = rigid->velocity();
        if (v.x <= 0 && v.y <= 0 && v.z <= 0) {
            releasecheck = false;
            PrepareForNextShoot();
        }
    }

    if (notShooted) {
        // The car faces the aim point from wherever the pull put it, so a sideways pull sets the heading.
        if (GameManager* level = Level(); isaim && level && level->shootdirection)
            transform()->LookAt(level->shootdirection->position());
    } else {
        // applyforse sets `isapply`, so although this branch runs on each step until `notShooted`
        // is true again, the launch itself happens once.
        if (!isapply) applyforse();
        GameManager::instance->slingobj->SetActive(false);
        slingpad->SetActive(false);
        // One pair of sequences per physics step for as long as the launch lasts, all on one boostTime.
        StartCoroutine(Boost());
        StartCoroutine(waitrelwasefalse());
    }

    // Placed after the launch so that a new `motorTorque` or `brakeTorque` reaches the wheels in
    // the same step.
    Torques();
    Stability();
}

GameManager* C_CarController::Level() {
    if (GameManager* gm = GameManager::instance.Get()) return gm;
    // A car shown in a scene without a level (a test scene, a tool) neither aims nor ends a shot.
    if (!levelMissingLogged)
        Log::Info(gameObject()->name +
                  ": no GameManager in the scene; the car neither aims nor ends its shot");
    levelMissingLogged = true;
    return nullptr;
}

void C_CarController::Inputs() {
    // Once control is gone `motorInput` keeps its last value, and Torques goes on working with it.
    if (!isControllable) return;
    // Limited to 0..1: an input of -0.4 becomes 0 and one of 1.7 becomes 1.
    if (C_InputManager* input = C_InputManager::Instance()) motorInput = Mathf::Clamp01(input->motorInput);
}

void C_CarController::Audio() {
    float h = Time::deltaTime();
    if (engineSource) {
        // The present volume goes in along with the step's length, so the result builds on the
        // previous step instead of starting afresh.
        engineSource->volume = EngineVolume(engineSource->volume, isControllable, h);
        engineSource->pitch = EnginePitch(minEngineSoundPitch, maxEngineSoundPitch, speed);
    }
    if (windClipSource) windClipSource->volume = WindVolume(speed);
    if (skidSource) skidSource->volume = totalSlip;
}

void C_CarController::Wheels() {
    // Suspension length and radius are in the collider's own units, while the ray and the
    // positions are in world units, so both are multiplied by the car's vertical scale.
    float S = transform()->localScale().y;
    float slipSum = 0.0f;
    for (Wheel& w : wheels) {
        if (!w.wheelCollider) continue;
        WheelCollider& collider = *w.wheelCollider;
        Vector3 O = collider.transform()->TransformPoint(collider.center);
        Vector3 U = collider.transform()->up();

        // A wheel in the air keeps these zeros, so it takes part in the sum without slip.
        float forwardSlip = 0.0f, sidewaysSlip = 0.0f;
        WheelHit contact;
        if (collider.GetGroundHit(contact)) {
            forwardSlip = contact.forwardSlip;
            sidewaysSlip = contact.sidewaysSlip;
        }

        // The visible wheel rests on the ground, or hangs fully extended when the ray finds none (a
        // part of the car itself or a trigger volume is no ground).
        RaycastHit hit;
        // The ray reaches as far as a fully extended wheel: a suspension of 0.2 and a radius of
        // 0.4 at scale 2 give (0.2 + 0.4) * 2 = 1.2. The first thing hit decides, so a hit on the
        // car itself counts as no ground even if the road lies behind it.
        bool ground = Physics::Raycast(O, -U, hit, (collider.suspensionDistance + collider.radius) * S) &&
                      !hit.collider->transform()->IsChildOf(*transform()) && !hit.collider->isTrigger;
        // On the ground the model's centre goes one scaled radius above the point hit: at scale 1,
        // ground at height 0 and a radius of 0.4 put it at 0.4. In the air it hangs one suspension
        // length below the collider's centre.
        if (w.wheelModel) {
            if (ground)
                w.wheelModel->SetPosition(hit.point + U * collider.radius * S);
            else
                w.wheelModel->SetPosition(O - U * collider.suspensionDistance * S);
        }

        w.slip = WheelSlip(forwardSlip, sidewaysSlip);
        slipSum += w.slip;
    }
    // The count is that of the whole list, so an entry without a collider is counted although it
    // added nothing to the sum.
    totalSlip = TotalSlip(slipSum, static_cast<int>(wheels.size()));
}

void C_CarController::Particles() {
    // Slip has to be above 0.5; a wheel at exactly 0.5 raises no dust. Wheels without a particle
    // system are passed over.
    for (Wheel& w : wheels)
        if (w.particles) w.emission().enabled = w.slip > 0.5f;
    if (speedingParticles) speedingParticles->emission.rateOverTime = SpeedingRate(speed);
}

void C_CarController::Torques() {
    // Read from Prefs once per step and used for the whole loop, so a bought upgrade takes effect
    // on the next physics step.
    int engineLevel = currentEngineLevel();
    for (Wheel& w : wheels) {
        if (!w.wheelCollider) continue;
        // Drive and brake are both worked out from `motorInput`; there is no separate brake input.
        w.wheelCollider->motorTorque = WheelMotorTorque(w.canTorque, motorTorque, motorInput, engineLevel);
        w.wheelCollider->brakeTorque = WheelBrakeTorque(w.canBrake, brakeTorque, motorInput);
    }
}

void C_CarController::Stability() {
    // No upright correction or anti-roll: the body's rotation is frozen, so while the car is
    // controllable its orientation stays what the aim and the stunts made it. Writing it back unchanged
    // would only drop the body's render interpolation.
}

void C_CarController::ReduceWheelFriction() {
    for (Wheel& w : wheels) {
        if (!w.wheelCollider) continue;
        // The stiffness is set, not scaled, so a second call leaves it at 0.5 instead of lowering
        // it further.
        w.wheelCollider->forwardFriction.stiffness = 0.5f;
        w.wheelCollider->sidewaysFriction.stiffness = 0.5f;
    }
}

// ---- The launch -----------------------------------------------------------------------------------

void C_CarController::applyforse() {
    // The launch works directly on the level's manager and its panels, so it may run just in a
    // scene that has them.
    GameManager& gm = *GameManager::instance;
    gm.pausebtn->SetActive(false);
    // A scene without the boost upgrade panel counts as level 0 and adds no bonus.
    int boostLevel = car_Boost_upgrade_new1::instance ? car_Boost_upgrade_new1::instance->carlevel : 0;
    // A boost level of 3 adds 15. The sum is made before the label below is written, so the label
    // shows the new total.
    gm.bounus += 5 * boostLevel;
    gm.bounstext->text = std::to_string(gm.bounus);
    gm.scoreupdatepanel->SetActive(false);
    gm.engineupdatebtn->SetActive(false);
    gm.boostupdatebtn->SetActive(false);
    gm.bonustupdatebtn->SetActive(false);
    gm.shotcounts += 1;

    float s = Joystick::svalue;
    bool tutorialRun = Prefs::GetInt(Keys::tutorial) == 1;
    // This level is the one the upgrade panel currently holds, or 0 without a panel, whereas
    // Torques uses the level saved under the car's name.
    int engineLevel = car_upgrade_new::instance ? car_upgrade_new::instance->carlevel : 0;
    float newBost = Prefs::GetFloat(Keys::newBost), newmotor = Prefs::GetFloat(Keys::newmotor);
    // Both the saved torques and the car's current ones go in, and the result decides which
    // numbers this shot uses.
    LaunchNumbers launch =
        LaunchFromPull(s, tutorialRun, engineLevel, newBost, newmotor, boostTorque, motorTorque);
    // Stored in the members because Boost and Torques read them on later steps, long after
    // `launch` is gone.
    boostTorque = launch.boostTorque;
    motorTorque = launch.motorTorque;
    // The brake value is optional; without one the car keeps the brake torque it had.
    if (launch.brakeTorque) brakeTorque = *launch.brakeTorque;
    if (tutorialRun) {
        Log::Info("TUTU-------");
    } else {
        Log::Info(NumberText::Shortest(s));
        if (s < kStrongPull) {
            Log::Info(NumberText::Shortest(motorTorque));
            Log::Info(NumberText::Shortest(boostTorque));
        } else if (engineLevel >= 0 && engineLevel <= 2) {
            Log::Info(NumberText::Shortest(newmotor));
            Log::Info(NumberText::Shortest(newBost));
        }
    }
    // Some launches set their own end. The method is called by name, so the text must match the
    // name registered in Reflect.
    if (launch.endOfShotDelay) Invoke("PrepareForNextShoot", *launch.endOfShotDelay);

    // The displayed speed is a hundredth of the boost torque: 4500 shows as 45.
    gm.launchSpeed = boostTorque / 100.0f;
    gm.launspeed_text->text = NumberText::Shortest(gm.launchSpeed);
    gm.launspeed_text1->text = NumberText::Shortest(gm.launchSpeed);
    // From here on FixedUpdate neither launches again nor pins the car's height.
    isapply = true;
}

Coroutine C_CarController::Boost() {
    // The loop ends when `boostTime` reaches zero, which can also happen from outside, since
    // airtwait sets it to 0. A coroutine started after that skips the loop and goes straight to
    // switching flames and sound off.
    while (boostTime > 0.0f) {
        int mode = GameManager::instance->mode;
        BoostPass pass = RunBoostPass(boostTime, Time::deltaTime(), mode, boostTorque, currentBoostLevel());
        // A mode for which BoostModeFactor yields nothing gets no push, yet its flames and sound
        // still run.
        if (BoostModeFactor(mode)) rigid->AddForce(transform()->forward() * pass.force);
        // The pull must be above 50 for flames; exactly 50 shows none.
        if (Joystick::svalue > 50.0f)
            for (auto& flame : boostParticles)
                if (flame) flame->emission.enabled = true;
        if (nosClipSource) nosClipSource->volume = 1.0f;
        // Hands control back until the next frame; without it the whole boost would be spent
        // inside a single frame.
        co_await NextFrame{};
    }
    for (auto& flame : boostParticles)
        if (flame) flame->emission.enabled = false;
    if (nosClipSource) nosClipSource->volume = 0.0f;
}

Coroutine C_CarController::waitrelwasefalse() {
    co_await WaitForSeconds(5.0f);
    // Five seconds after its start this takes FixedUpdate out of the launch branch, so no further
    // pairs of coroutines are started.
    notShooted = true;
    co_await WaitForSeconds(15.0f);
    // Twenty seconds after the start (5 + 15) FixedUpdate begins to test the velocity for the end
    // of the shot.
    releasecheck = true;
}

void C_CarController::OnTriggerEnter(Collider& other) {
    if (other.CompareTag("wall")) GameManager::airtrig = false;
    // Leaving the course ends the shot through the level's manager, not through this class's
    // method of the same name.
    if (other.CompareTag("Outof")) GameManager::instance->PrepareForNextShoot();
    if (other.CompareTag("air")) GameManager::airtrig = true;
    // Unlike "air", which just sets the flag, this zone also takes the boost and the control away
    // through airtwait.
    if (other.CompareTag("airt")) {
        if (Prefs::GetInt(Keys::tutorial) == 1) ShowLeftSwipeHint();
        GameManager::airtrig = true;
        StartCoroutine(airtwait());
    }
}

Coroutine C_CarController::airtwait() {
    boostTorque = 0.0f;
    // Running Boost coroutines see the zero at their next test and switch their flames and sound
    // off.
    boostTime = 0.0f;
    speed = 0.0f;
    // OnCollisionEnter asks for control, so from here on hits on obstacles and walls neither score
    // nor dent, and do not end the shot.
    isControllable = false;
    co_await WaitForSeconds(0.3f);
    GameManager& gm = *GameManager::instance;
    // Taken after the 0.3 second wait, from the body of the level's current car.
    gm.velocity = gm.currentCar->GetComponent<Rigidbody>()->velocity();
}

Coroutine C_CarController::LevelFailed() {
    // Leaves two seconds in which the crash can be seen before the fail screen opens.
    co_await WaitForSeconds(2.0f);
    PrepareForNextShoot();
}

void C_CarController::PrepareForNextShoot() {
    // Level() comes first because the line below uses the instance directly; a scene without a
    // level has no shot to end.
    if (!Level()) return;
    GameManager& gm = *GameManager::instance;
    gm.skipbtn->SetActive(false);
    // A crash, a timer and the velocity test can each end the same shot. An open fail popup shows
    // that one of them has already done so, and the later ones leave without counting another
    // failure.
    if (gm.failPopup->activeInHierarchy() || t) return;
    Prefs::AddInt(Keys::failcount, 1);
    GameManager::airtrig = false;
    if (!gm.pausePopup->activeInHierarchy() && !gm.suces) {
        // The number logged and sent is one higher than the stored selection: `level_Selected` 4
        // is reported as 5.
        int n = gm.level_Selected + 1;
        Log::Info(std::to_string(n));
        LevelEvents::Send(LevelEvents::Step::Fail, gm.mode, n);
        // The car falls silent; a car without one of its clips has no source to hide.
        for (auto* source : {&engineSource, &windClipSource, &skidSource, &nosClipSource})
            if (*source) (*source)->gameObject()->SetActive(false);
        gm.failbool = true;
        gm.winfailcam->SetActive(true);
        gm.winwheel->SetActive(true);
        // Opening the popup is also what makes later calls return early above.
        gm.failPopup->SetActive(true);
        gm.mainPanel->SetActive(false);
        audio_Manager::instance->FailSound();
    }
    gm.updateedtext->SetActive(false);
}

// ---- Crashes -----------------------------------------------------------------------------------------

void C_CarController::OnCollisionEnter(Collision& collision) {
    GameObject* other = collision.gameObject;
    if (!other) return;
    // Control is required here and taken away below, so further obstacles hit in the same crash do
    // not score or start another fail sequence.
    if (other->CompareTag("obstacle") && isControllable) {
        CrashSound();
        Sparks(collision);
        // From now on the car's drag grows by 0.15 a second.
        if (auto* drag = GetComponent<IncreaseDrag>()) {
            drag->DragON = true;
            drag->value = 0.15f;
        }
        isControllable = false;
        isCrashed = true;
        // Scoring is left to ScoreObstacle, which adds nothing for an object without a C_Obstable
        // or one already counted.
        ScoreObstacle(collision);
        Log::Info("Crashed");
        // Started by name, so LevelFailed must stay registered in Reflect under this text.
        StartCoroutine("LevelFailed");
        ReduceWheelFriction();
        DamageParts();
        Dent(collision);
    }
    // A wall dents the car but neither ends its control nor its shot.
    if (other->CompareTag("wall") && isControllable) {
        CrashSound();
        Sparks(collision);
        ScoreObstacle(collision);
        if (isCrashed) DamageParts();
        Dent(collision);
    }
}

void C_CarController::CrashSound() {
    if (crashClip.empty()) return;
    // The index must stay below the size, so this relies on the upper bound being exclusive: three
    // clips give 0, 1 or 2.
    const auto& clip = crashClip[Random::Range(0, static_cast<int>(crashClip.size()))];
    if (!clip) return;  // an entry whose clip is absent plays nothing
    C_AudioSource::NewAudioSource(gameObject(), clip->name, 5, 50, 1, clip, false, true, true);
}

void C_CarController::Sparks(const Collision& collision) {
    // The first contact is read below, so a collision without contacts has to leave here.
    if (collision.contacts.empty()) return;
    for (auto& sparks : contactParticles) {
        if (!sparks) continue;
        // The emitters all move to the first contact point and give 10 sparks apiece, so the two
        // from FirstTimeSetup make 20.
        sparks->transform()->SetPosition(collision.contacts[0].point);
        sparks->Emit(10);
    }
}

void C_CarController::ScoreObstacle(const Collision& collision) {
    // The component may sit on a parent of the collider that was hit, so an obstacle built from
    // several colliders is still one obstacle.
    C_Obstable* obstacle =
        collision.collider ? collision.collider->GetComponentInParent<C_Obstable>() : nullptr;
    // An obstacle pays once: one worth 50 points adds 50 on the first hit and nothing on the
    // second.
    if (!obstacle || obstacle->isCrashed) return;
    crashScore += obstacle->points;
    obstacle->isCrashed = true;
}

void C_CarController::DamageParts() {
    // The loose parts get their authored motions back and swing or slide on them; their strength
    // still holds them until a load beyond it tears them off.
    for (DetachableJoint& part : detachableJoints) {
        if (!part.joint) continue;  // torn off already
        ConfigurableJoint& j = *part.joint;
        // These are the values CreateParts recorded before locking the joint; a second call writes
        // the same ones again.
        j.angularXMotion = part.jointMotionAngularX;
        j.angularYMotion = part.jointMotionAngularY;
        j.angularZMotion = part.jointMotionAngularZ;
        j.xMotion = part.jointMotionX;
        j.yMotion = part.jointMotionY;
        j.zMotion = part.jointMotionZ;
    }
}

void C_CarController::Dent(const Collision& collision) {
    if (collision.contacts.empty()) return;
    // The first contact's normal alone decides whether there is a dent, although DeformMesh later
    // works with the full set of contact points.
    DentTest test = TestDent(collision.relativeVelocity, transform()->up(), collision.contacts[0].normal);
    if (!test.dents) return;
    // The impact is turned into the car's own directions and scaled: a `damageMultiplier` of 50
    // leaves it as it is, 100 doubles it and 25 halves it. DeformMesh reads the result from
    // `localVector`, so it must be set before the loop.
    localVector = transform()->InverseTransformDirection(test.impact) * (damageMultiplier / 50.0f);
    // Covers a car whose mesh data has not been loaded yet; otherwise the data from Awake is used.
    if (originalMeshData.empty()) LoadOriginalMeshData();
    // Bounded by both lists, since the filters could have grown after the vertices were recorded.
    for (size_t i = 0; i < deformableMeshFilters.size() && i < originalMeshData.size(); ++i) {
        MeshFilter* filter = deformableMeshFilters[i].Get();
        // A filter without a mesh was left out of the set-up; one that lost its object is gone.
        if (!filter || !filter->sharedMesh || originalMeshData[i].meshVerts.empty()) continue;
        // The recorded vertices and the neighbours share the filter's index, and the filter's own
        // transform is passed because each mesh has its own space.
        DeformMesh(*filter->mesh(), originalMeshData[i].meshVerts, collision, test.c, *filter->transform(),
                   Quaternion::identity(), meshNeighbours[i]);
    }
}

void C_CarController::DeformMesh(Mesh& mesh, const std::vector<Vector3>& originalMesh,
                                 const Collision& collision, float cos, Transform& meshTransform,
                                 Quaternion rot, DentNeighbours& around) {
    // Every contact point, in the mesh's own space.
    std::vector<Vector3> points;
    points.reserve(collision.contacts.size());
    // Contacts arrive in world space, so they are converted again for each mesh; points converted
    // for the body would be misplaced on a door with its own position and turn.
    for (const ContactPoint& contact : collision.contacts)
        points.push_back(meshTransform.InverseTransformPoint(contact.point));
    DentMesh(mesh, originalMesh, around, points, localVector, cos, damageRadius, randomizeVertices, rot);
}

// ---- Reflection -----------------------------------------------------------------------------------

void C_CarController::Wheel::Reflect(TypeBuilder<Wheel>& t) {
    // A wheel's fields are listed here on their own because the car's list registers `wheels` as
    // one field.
    t.Field<&Wheel::wheelCollider>()
        .Field<&Wheel::wheelModel>()
        .Field<&Wheel::canSteering>()
        .Field<&Wheel::canTorque>()
        .Field<&Wheel::canBrake>()
        .Field<&Wheel::wheelRotation>()
        .Field<&Wheel::slip>()
        .Field<&Wheel::lastSkidmark>()
        .Field<&Wheel::particles>();
}

void C_CarController::DetachableJoint::Reflect(TypeBuilder<DetachableJoint>& t) {
    // The recorded motions are listed too, but CreateParts overwrites them from the joint when the
    // car wakes.
    t.Field<&DetachableJoint::joint>()
        .Field<&DetachableJoint::jointMotionAngularX>()
        .Field<&DetachableJoint::jointMotionAngularY>()
        .Field<&DetachableJoint::jointMotionAngularZ>()
        .Field<&DetachableJoint::jointMotionX>()
        .Field<&DetachableJoint::jointMotionY>()
        .Field<&DetachableJoint::jointMotionZ>()
        .Field<&DetachableJoint::strength>();
}

void C_CarController::Reflect(TypeBuilder<C_CarController>& t) {
    t.Field<&C_CarController::cam>()
        .Field<&C_CarController::rigid>()
        .Field<&C_CarController::COM>()
        .Field<&C_CarController::isControllable>()
        .Field<&C_CarController::isCrashed>()
        .Field<&C_CarController::slingpad>()
        .Field<&C_CarController::skidmarks>()
        .Field<&C_CarController::wheels>()
        .Field<&C_CarController::motorTorque>()
        .Field<&C_CarController::boostTorque>()
        .Field<&C_CarController::brakeTorque>()
        .Field<&C_CarController::tempMotor>()
        .Field<&C_CarController::tempBosst>()
        .Field<&C_CarController::motorInput>()
        .Field<&C_CarController::boostTime>()
        .Field<&C_CarController::speed>()
        .Field<&C_CarController::crashScore>()
        .Field<&C_CarController::totalSlip>()
        .Field<&C_CarController::boostParticles>()
        .Field<&C_CarController::contactParticles>()
        .Field<&C_CarController::wheelParticles>()
        .Field<&C_CarController::speedingParticles>()
        .Field<&C_CarController::detachableParts>()
        .Field<&C_CarController::detachableFixedJoints>()
        .Field<&C_CarController::detachableJoints>()
        .Field<&C_CarController::engineSource>()
        .Field<&C_CarController::engineClip>()
        .Field<&C_CarController::crashClipSource>()
        .Field<&C_CarController::crashClip>()
        .Field<&C_CarController::windClipSource>()
        .Field<&C_CarController::windClip>()
        .Field<&C_CarController::engineStartSource>()
        .Field<&C_CarController::engineStartClip>()
        .Field<&C_CarController::nosClipSource>()
        .Field<&C_CarController::nosClip>()
        .Field<&C_CarController::skidSource>()
        .Field<&C_CarController::skidClip>()
        .Field<&C_CarController::minEngineSoundPitch>()
        .Field<&C_CarController::maxEngineSoundPitch>()
        .Field<&C_CarController::deformableMeshFilters>()
        .Field<&C_CarController::randomizeVertices>()
        .Field<&C_CarController::damageRadius>()
        .Field<&C_CarController::damageMultiplier>()
        .Field<&C_CarController::maximumPriceForEngineUpgrade>()
        .Field<&C_CarController::maximumPriceForBoostUpgrade>()
        .Field<&C_CarController::maximumPriceForBonusUpgrade>()
        .Field<&C_CarController::notShooted>()
        .Field<&C_CarController::isaim>()
        .Field<&C_CarController::releasecheck>()
        .Field<&C_CarController::v1>()
        .Field<&C_CarController::t>()
        .Field<&C_CarController::isapply>();
    // Invoke and StartCoroutine find PrepareForNextShoot and LevelFailed by these texts, so
    // renaming one means changing its callers' strings as well.
    t.Method("Reset", &C_CarController::Reset)
        .Method("FirstTimeSetup", &C_CarController::FirstTimeSetup)
        .Method("applyforse", &C_CarController::applyforse)
        .Method("Boost", &C_CarController::Boost)
        .Method("waitrelwasefalse", &C_CarController::waitrelwasefalse)
        .Method("airtwait", &C_CarController::airtwait)
        .Method("LevelFailed", &C_CarController::LevelFailed)
        .Method("PrepareForNextShoot", &C_CarController::PrepareForNextShoot);
}
