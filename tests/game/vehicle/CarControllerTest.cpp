// The vehicle controller in the gameplay scene: its set-up (layers and tags, sounds, loose parts, dent
// meshes), the launch numbers as applyforse sets them, the boost's flames, the air-time triggers in
// their order and the torques the driving model writes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/LayerMask.h"
#include "engine/core/Prefs.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Text.h"
#include "game/level/GameManager.h"
#include "game/level/Joystick.h"
#include "game/level/touchcontroler.h"
#include "game/menus/car_upgrade_new.h"
#include "game/progress/Keys.h"
#include "game/vehicle/C_CarController.h"
#include "game/vehicle/C_InputManager.h"
#include "game/vehicle/C_Settings.h"
#include "game/vehicle/IncreaseDrag.h"
#include "support/GameScene.h"
#include "support/RecordedEvents.h"

using namespace sling;

namespace {

// A level is opened, the car and the game manager are reached through their static instances, and
// the launch is driven either by Pull and Release with simulated time or by calling `applyforse`
// directly. The results are then read from the wheels, the labels, Prefs and the log.
// Joystick::svalue, the settings object and Prefs are shared state, so the order of writing them
// and opening the level matters, and a test that alters a setting puts it back itself. The second
// fixture covers smaller parts around the car: the sling model, the growing drag, the pedal, the
// points label and the throttle source.
class CarControllerTest : public test::GameSceneTest {
protected:
    C_CarController& car() { return *C_CarController::instance; }
    GameManager& gm() { return *GameManager::instance; }
    /// A trigger volume with a tag, for the car to enter.
    Collider& Volume(const char* tag) {
        // The tag doubles as the object's name. The tests hand the volume straight to
        // OnTriggerEnter, so where it stands does not matter.
        GameObject* g = GameObject::Create(tag);
        g->tag = tag;
        auto* box = g->AddComponent<BoxCollider>();
        box->isTrigger = true;
        return *box;
    }
};

TEST_F(CarControllerTest, SetUpOnTheSling) {
    ASSERT_TRUE(OpenLevel(0, 0, 0)) << h.lastError();
    C_CarController& c = car();
    // On the sling the body is kinematic, so physics leaves the car where the sling holds it.
    EXPECT_TRUE(c.rigid->isKinematic());
    EXPECT_TRUE(HasFlag(c.rigid->constraints, RigidbodyConstraints::FreezeRotation));
    EXPECT_EQ(c.gameObject()->tag, "Player");
    EXPECT_EQ(c.gameObject()->layer, LayerMask::NameToLayer("PlayerVehicle"));
    for (auto& w : c.wheels)
        EXPECT_EQ(w.wheelCollider->gameObject()->layer, LayerMask::NameToLayer("WheelCollider"));
    // The centre of mass is the marker's place.
    Vector3 com = c.transform()->InverseTransformPoint(c.COM->position());
    EXPECT_NEAR((c.rigid->centerOfMass() - com).magnitude(), 0.0f, 1e-4f);
    // Four looping sources, silent, under the car's "All Audio Sources".
    for (auto* s : {&c.engineSource, &c.windClipSource, &c.nosClipSource, &c.skidSource}) {
        ASSERT_TRUE(*s);
        EXPECT_EQ((*s)->volume, 0.0f);
        EXPECT_TRUE((*s)->loop);
        EXPECT_EQ((*s)->transform()->parent()->gameObject()->name, "All Audio Sources");
    }
    EXPECT_EQ(c.skidSource->gameObject()->name, "Skid Sound AudioSource");
    // Loose parts are locked on and break at their strength.
    ASSERT_EQ(c.detachableJoints.size(), 3u);
    for (auto& part : c.detachableJoints) {
        // One linear and one angular axis are checked on each part; the break limits are the same
        // for all three.
        EXPECT_EQ(part.joint->xMotion, ConfigurableJointMotion::Locked);
        EXPECT_EQ(part.joint->angularZMotion, ConfigurableJointMotion::Locked);
        EXPECT_EQ(part.joint->breakForce, 25000.0f);
        EXPECT_EQ(part.joint->breakTorque, 25000.0f);
    }
    // Each wheel got its own dust, switched off.
    for (auto& w : c.wheels) {
        ASSERT_TRUE(w.particles);
        EXPECT_FALSE(w.particles->emission.enabled);
        EXPECT_EQ(w.particles->transform()->parent(), w.wheelCollider->transform());
    }
    // The deformable body mesh is the car's own copy, with at least 2000 vertices.
    ASSERT_FALSE(c.deformableMeshFilters.empty());
    // Denting moves vertices, so the car needs a mesh of its own; on a shared one the dents would
    // show on everything else that uses it.
    EXPECT_TRUE(c.deformableMeshFilters[0]->hasOwnMesh());
    EXPECT_GE(c.deformableMeshFilters[0]->mesh()->vertices.size(), 2000u);
    EXPECT_TRUE(c.skidmarks);
}

TEST_F(CarControllerTest, UndefinedLayerPutsTheCarOnDefault) {
    ASSERT_TRUE(OpenLevel(0, 0, 0)) << h.lastError();
    C_Settings& settings = *C_Settings::Instance();
    std::string saved = settings.playerLayer;
    // The set-up reads the layer name while the copy is being made, so the wrong name has to be in
    // place before Instantiate.
    settings.playerLayer = "NoSuchLayer";
    h.ClearLog();
    GameObject* copy = Instantiate(gm().cars[1].Get());
    // Put back before the first ASSERT, as a failed one leaves the test at once and the wrong name
    // would stay in the shared settings.
    settings.playerLayer = saved;
    ASSERT_TRUE(copy);
    // One message for the whole car, however many objects its hierarchy has.
    ASSERT_EQ(h.Errors().size(), 1u) << h.LogText();
    EXPECT_EQ(h.Errors()[0],
              "Player Layer selected in Settings doesn't exist on your Tags & Layers. Go to Edit --> Project "
              "Settings --> Tags & Layers, and create a new layer named ''NoSuchLayer''.");
    // Passing true takes in inactive children as well; layer 0 is the default layer.
    for (Transform* t : copy->GetComponentsInChildren<Transform>(true)) EXPECT_EQ(t->gameObject()->layer, 0);
}

TEST_F(CarControllerTest, EmptyNamesAreReported) {
    ASSERT_TRUE(OpenLevel(0, 0, 0)) << h.lastError();
    C_Settings& settings = *C_Settings::Instance();
    std::string tag = settings.playerTag;
    settings.playerTag = "";
    h.ClearLog();
    // With no tag to set, the set-up reports it and leaves the layers alone too, which the last
    // check of this test shows.
    GameObject* copy = Instantiate(gm().cars[0].Get());
    settings.playerTag = tag;
    ASSERT_EQ(h.Errors().size(), 1u) << h.LogText();
    EXPECT_EQ(
        h.Errors()[0],
        "Player Tag is missing in Settings. Go to Wreckline --> Edit Settings, and set the tag of Player.");
    EXPECT_EQ(copy->layer, LayerMask::NameToLayer("PlayerVehicle"));  // as authored: nothing changed
}

TEST_F(CarControllerTest, StartReadsTheLaunchTuning) {
    ASSERT_TRUE(OpenLevel(0, 5, 0)) << h.lastError();  // a first visit leaves the (absent) tuning alone
    EXPECT_EQ(car().boostTorque, 0.0f);
    EXPECT_EQ(car().motorTorque, 0.0f);
    EXPECT_FALSE(gm().failbool);
}

// A pull of 70 or more multiplies the stored tuning: 70 × 70 gives a boost of 4900 and 60 × 70 a
// motor torque of 4200. Below that, the boost is 40 times the pull and the motor torque the pull
// itself, so 69 gives 2760 and 69. The tutorial uses the weak rule even at 100. In every row the
// launch speed is the boost divided by 100.
TEST_F(CarControllerTest, LaunchNumbers) {
    struct Case {
        float s;
        int tutorial;
        float newBost, newmotor;
        float boost, motor, launchSpeed;
        const char* speedText;
        bool endOfShot;
    };
    const Case cases[] = {
        {69, 0, 80, 65, 2760, 69, 27.6f, "27.6", true},
        {70, 0, 70, 60, 4900, 4200, 49, "49", true},
        {150, 0, 80, 65, 12000, 9750, 120, "120", true},
        {100, 1, 80, 65, 4000, 100, 40, "40", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.s);
        ASSERT_TRUE(OpenLevel(0, 5, 0)) << h.lastError();
        // Stored after the level has opened, so the values that count are those `applyforse` finds
        // at the launch.
        Prefs::SetFloat(Keys::newBost, c.newBost);
        Prefs::SetFloat(Keys::newmotor, c.newmotor);
        Prefs::SetInt(Keys::tutorial, c.tutorial);
        // The pull is set directly instead of through the joystick, and no step runs after the
        // launch, so the numbers are read before the driving model can change them.
        Joystick::svalue = c.s;
        car().applyforse();
        EXPECT_FLOAT_EQ(car().boostTorque, c.boost);
        EXPECT_FLOAT_EQ(car().motorTorque, c.motor);
        EXPECT_FLOAT_EQ(gm().launchSpeed, c.launchSpeed);
        EXPECT_EQ(gm().launspeed_text->text, c.speedText);
        // A normal launch schedules the end of the shot; a tutorial launch does not and sets a
        // strong brake instead.
        EXPECT_EQ(car().IsInvoking("PrepareForNextShoot"), c.endOfShot);
        if (c.tutorial) {
            EXPECT_EQ(car().brakeTorque, 50000.0f);
            EXPECT_TRUE(h.Logged("TUTU-------"));
        }
        EXPECT_EQ(gm().shotcounts, 1);
        EXPECT_TRUE(car().isapply);
    }
}

TEST_F(CarControllerTest, BoostUpgradeRaisesTheBonus) {
    ASSERT_TRUE(OpenLevel(0, 0, 0)) << h.lastError();
    car_Boost_upgrade_new1::instance->carlevel = 3;
    Joystick::svalue = 100;
    car().applyforse();
    car().applyforse();
    // Checked after both launches, not after each: two at level 3 leave 30 in total, and the label
    // agrees.
    EXPECT_EQ(gm().bounus, 30);
    EXPECT_EQ(gm().bounstext->text, "30");
}

TEST_F(CarControllerTest, TheEndOfShotTimerFollowsThePull) {
    // A weak pull stays on the lane: its own end of shot raises the fail popup 7 s after the launch.
    ASSERT_TRUE(OpenLevel(0, 0, 0)) << h.lastError();
    Pull(0, 60);
    Release();
    h.ClearLog();
    // 6.5 seconds and then one more put the checks on either side of the 7 second deadline.
    h.RunSeconds(6.5f);
    EXPECT_FALSE(gm().failPopup->activeSelf());
    h.RunSeconds(1.0f);
    EXPECT_TRUE(gm().failPopup->activeSelf());
    EXPECT_TRUE(gm().failbool);
    EXPECT_FALSE(gm().mainPanel->activeSelf());
    EXPECT_EQ(Prefs::GetInt(Keys::failcount), 1);
    // The last two recorded events are compared in order, the custom event before the logger's.
    EXPECT_EQ(
        test::LastRecordedEventTexts(h.dataDir(), 2),
        (std::vector<std::string>{"custom Jungle_Mode Fail=1", "logger JungleModeFailedLevelNumber: 1"}));

    // A full pull wins on the deck; its end of shot still comes 17 s after the launch and counts in
    // "failcount", but after a win it raises no popup.
    ASSERT_TRUE(OpenLevel(0, 0, 0)) << h.lastError();
    Pull(0, 150);
    h.RunSeconds(0.5f);  // held still, as a player does, so the car leaves the sling at rest
    Release();
    h.RunSeconds(16.5f);
    // The win has to come before the timer runs out; without it the missing popup at the end would
    // prove nothing.
    ASSERT_TRUE(gm().suces);
    // The first half left this at 1. It is back at 0 here, so the 1 found a second later comes
    // from this shot's timer.
    EXPECT_EQ(Prefs::GetInt(Keys::failcount), 0);
    h.RunSeconds(1.0f);
    EXPECT_EQ(Prefs::GetInt(Keys::failcount), 1);
    EXPECT_FALSE(gm().failPopup->activeSelf());
}

TEST_F(CarControllerTest, BoostFlamesOnlyForAStrongPull) {
    // 50 and 51 pin the limit: flames need a pull strictly above 50, while the boost itself and
    // its sound come with both.
    for (float s : {50.0f, 51.0f}) {
        SCOPED_TRACE(s);
        ASSERT_TRUE(OpenLevel(0, 0, 0)) << h.lastError();
        Pull(0, s);
        Release();
        // A few physics steps let the driving model start the boost, so its flames and sound can
        // be read while it still lasts.
        h.FixedSteps(3);
        EXPECT_GT(car().boostTime, 0.0f);
        for (auto& flame : car().boostParticles) EXPECT_EQ(flame->emission.enabled, s > 50);
        EXPECT_EQ(car().nosClipSource->volume, 1.0f);
        h.RunSeconds(2.0f);  // the boost is spent well within this
        // The time left may run slightly past zero in the last step, so the check is not for
        // exactly zero.
        EXPECT_LE(car().boostTime, 0.0f);
        for (auto& flame : car().boostParticles) EXPECT_FALSE(flame->emission.enabled);
        EXPECT_EQ(car().nosClipSource->volume, 0.0f);
    }
}

TEST_F(CarControllerTest, TorquesBeforeAndAfterTheLaunch) {
    ASSERT_TRUE(OpenLevel(0, 0, 0)) << h.lastError();
    // Wheel torques are written in the physics step, so one has to run before there is anything to
    // read.
    h.FixedSteps(1);
    for (auto& w : car().wheels) {
        EXPECT_EQ(w.wheelCollider->motorTorque, 0.0f);  // no throttle on the sling: full brake
        // Wheels that cannot brake get zero even under full brake.
        EXPECT_EQ(w.wheelCollider->brakeTorque, w.canBrake ? car().brakeTorque : 0.0f);
    }
    Pull(0, 150);
    Release();
    h.FixedSteps(3);
    EXPECT_EQ(car().motorInput, 1.0f);  // the mobile controller holds full throttle after the launch
    for (auto& w : car().wheels) {
        // Drive goes only to the wheels marked for it; with full throttle the brake is released on
        // all of them.
        EXPECT_EQ(w.wheelCollider->motorTorque, w.canTorque ? 6000.0f : 0.0f);
        EXPECT_EQ(w.wheelCollider->brakeTorque, 0.0f);
    }
}

TEST_F(CarControllerTest, AirTimeTriggersInTheirOrder) {
    ASSERT_TRUE(OpenLevel(0, 0, 0)) << h.lastError();
    // The handler is called directly, so the order of the volumes is the test's own and does not
    // depend on a flight.
    car().OnTriggerEnter(Volume("air"));
    EXPECT_TRUE(GameManager::airtrig);
    car().OnTriggerEnter(Volume("wall"));
    EXPECT_FALSE(GameManager::airtrig);

    car().OnTriggerEnter(Volume("Outof"));
    EXPECT_EQ(Prefs::GetInt(Keys::failcount), 1);  // the level controller's fail check
    EXPECT_TRUE(gm().failPopup->activeSelf());

    // The tutorial flag is set before the car enters the volume, and the speed is made non-zero so
    // that the zero below shows it was reset.
    Prefs::SetInt(Keys::tutorial, 1);
    car().speed = 80;
    car().OnTriggerEnter(Volume("airt"));
    EXPECT_TRUE(GameManager::airtrig);
    EXPECT_TRUE(touchcontroler::instance->leftswip->activeSelf());
    EXPECT_EQ(car().boostTime, 0.0f);
    EXPECT_EQ(car().boostTorque, 0.0f);
    EXPECT_EQ(car().speed, 0.0f);
    EXPECT_FALSE(car().isControllable);
    // A made-up value the body is not expected to have, so that equality later shows the delayed
    // store really took place.
    gm().velocity = {1, 2, 3};
    h.RunSeconds(0.4f);
    EXPECT_EQ(gm().velocity, car().rigid->velocity());  // stored 0.3 s later
}

// The prices checked fit 500 + 250 × level: 500 at level 0, 1000 at level 2 and 1500 at level 4.
TEST_F(CarControllerTest, PriceRule) {
    ASSERT_TRUE(OpenLevel(0, 0, 0)) << h.lastError();
    EXPECT_EQ(C_CarController::GetPrice(0), 500);
    EXPECT_EQ(C_CarController::GetPrice(4), 1500);
    EXPECT_EQ(car().nextPriceForEngineUpgrade(), 500);
    // The level is kept per car, under a key built from the object's name, and a change counts at
    // the next call without reopening the level.
    Prefs::SetInt(car().gameObject()->name + "_EngineLevel", 2);
    EXPECT_EQ(car().currentEngineLevel(), 2);
    EXPECT_EQ(car().nextPriceForEngineUpgrade(), 1000);
}

}  // namespace

namespace {

class VehiclePiecesTest : public test::GameSceneTest {};

TEST_F(VehiclePiecesTest, SlingModelTakesTheChosenSlingsTexture) {
    for (int sling : {0, 2, 7}) {
        SCOPED_TRACE(sling);
        // The choice is stored before the level opens, because the texture is already on the model
        // when OpenLevel returns.
        Prefs::SetInt(Keys::selectedsling, sling);
        ASSERT_TRUE(OpenLevel(0, 0, 0)) << h.lastError();
        auto* drag = C_CarController::instance->GetComponent<IncreaseDrag>();
        ASSERT_TRUE(drag && drag->slingshot);
        EXPECT_EQ(drag->slingshot.Get(), GameManager::instance->slingobj.Get());
        Material* m = drag->slingshot->GetComponent<MeshRenderer>()->material();
        // There are textures for slings 0 to 3. For 7 the renderer's own material keeps the
        // texture of the shared one.
        if (sling < 4)
            EXPECT_EQ(m->mainTexture, drag->SlingShottex[sling]);
        else
            EXPECT_EQ(m->mainTexture,
                      drag->slingshot->GetComponent<MeshRenderer>()->sharedMaterial()->mainTexture);
    }
}

TEST_F(VehiclePiecesTest, DragGrowsOnceSwitchedOn) {
    ASSERT_TRUE(OpenLevel(0, 0, 0)) << h.lastError();
    auto* drag = C_CarController::instance->GetComponent<IncreaseDrag>();
    Rigidbody& body = *C_CarController::instance->rigid;
    float before = body.drag;
    h.RunSeconds(1.0f);
    EXPECT_EQ(body.drag, before);  // off until a crash or the finish switches it on
    drag->DragON = true;
    drag->value = 0.15f;
    h.RunSeconds(4.0f);
    // The value is a rate per second: 0.15 × 4 s adds 0.6. The tolerance leaves room for a step
    // more or less.
    EXPECT_NEAR(body.drag - before, 0.6f, 0.01f);
}

TEST_F(VehiclePiecesTest, PedalSmoothsThePress) {
    h.NewScene();
    GameObject* g = GameObject::Create("Pedal");
    auto* pedal = g->AddComponent<C_UIController>();
    pedal->OnPress(true);
    h.RunSeconds(0.2f);
    // The input moves by 3 per second: 0.2 s of pressing gives 0.6, and 0.1 s after letting go
    // takes 0.3 off again.
    EXPECT_NEAR(pedal->input, 0.6f, 1e-3f);
    pedal->OnPress(false);
    h.RunSeconds(0.1f);
    EXPECT_NEAR(pedal->input, 0.3f, 1e-3f);
    pedal->SetEnabled(false);
    // Disabling clears the input at once, with no smoothing and no frame in between.
    EXPECT_EQ(pedal->input, 0.0f);
    EXPECT_FALSE(pedal->pressing);
}

TEST_F(VehiclePiecesTest, PointsLabelRemovesItself) {
    h.NewScene();
    GameObject* g = GameObject::Create("Points");
    // Kept inactive while it is put together, as the component looks for its label on activation
    // and the label must already be a child.
    g->SetActive(false);
    GameObject* label = GameObject::Create("Label");
    label->transform()->SetParent(g->transform());
    Text* text = label->AddComponent<Text>();
    auto* points = g->AddComponent<C_UIPoints>();
    g->SetActive(true);  // finds its label, then counts down its life
    points->Display(250);
    EXPECT_EQ(text->text, "250");
    // A Ref turns false once its object is destroyed, whereas the raw pointer would be left
    // dangling. The two runs, 0.9 s and 1.1 s in total, enclose a life of about one second.
    Ref<GameObject> alive = g;
    h.RunSeconds(0.9f);
    EXPECT_TRUE(alive);
    h.RunSeconds(0.2f);
    EXPECT_FALSE(alive);
}

TEST_F(VehiclePiecesTest, ThrottleFollowsTheSettings) {
    ASSERT_TRUE(OpenLevel(0, 0, 0)) << h.lastError();
    C_Settings& settings = *C_Settings::Instance();
    settings.isMobileController = false;
    Pull(0, 150);
    Release();
    h.RunSeconds(1.0f);
    // The setting must stay off through the launch and the run, and is put back before the checks.
    settings.isMobileController = true;
    EXPECT_EQ(C_InputManager::Instance()->motorInput, 0.0f);  // never written: full brake
    for (auto& w : C_CarController::instance->wheels) {
        if (w.canBrake) {
            EXPECT_EQ(w.wheelCollider->brakeTorque, C_CarController::instance->brakeTorque);
        }
    }
}

}  // namespace
