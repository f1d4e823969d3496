/*
 * Turns pointer events on the knob into either a launch or a cancelled pull. Start records the
 * knob's rest position, and OnDrag gives that and the pointer to StretchPull, whose result places
 * the car and the knob and is kept in the static svalue and anglevalue. Lifting the pointer only
 * returns the knob; JoyStickReleased, called separately, reads the last svalue to choose between
 * launching and resetting. The virtual axes exist only while the component is enabled and follow
 * the knob through MoveKnob.
 */
#include "game/level/Joystick.h"

#include <cmath>

#include "engine/core/Prefs.h"
#include "engine/input/Vibration.h"
#include "engine/physics/Rigidbody.h"
#include "game/cameras/C_Camera.h"
#include "game/level/GameManager.h"
#include "game/level/StretchPull.h"
#include "game/presentation/audio_Manager.h"
#include "game/progress/Keys.h"
#include "game/vehicle/C_CarController.h"

using namespace sling;

void Joystick::OnEnable() {
    CreateVirtualAxes();
}

// Dropping both pointers after unregistering means a second disable finds nothing to unregister,
// and the next enable builds new axes.
void Joystick::OnDisable() {
    if (m_UseX && m_HorizontalVirtualAxis) VirtualInput::UnRegisterVirtualAxis(horizontalAxisName);
    if (m_UseY && m_VerticalVirtualAxis) VirtualInput::UnRegisterVirtualAxis(verticalAxisName);
    m_HorizontalVirtualAxis = m_VerticalVirtualAxis = nullptr;
}

// Works out the axis flags afresh from axesToUse on each enable; OnlyHorizontal, for example,
// gives m_UseX true and m_UseY false. OnDrag passes the same flags to StretchPull, so they limit
// the pull as well as the registered axes.
void Joystick::CreateVirtualAxes() {
    m_UseX = axesToUse == AxisOption::Both || axesToUse == AxisOption::OnlyHorizontal;
    m_UseY = axesToUse == AxisOption::Both || axesToUse == AxisOption::OnlyVertical;
    if (m_UseX) {
        m_HorizontalVirtualAxis = std::make_shared<VirtualAxis>(horizontalAxisName);
        VirtualInput::RegisterVirtualAxis(m_HorizontalVirtualAxis);
    }
    if (m_UseY) {
        m_VerticalVirtualAxis = std::make_shared<VirtualAxis>(verticalAxisName);
        VirtualInput::RegisterVirtualAxis(m_VerticalVirtualAxis);
    }
}

void Joystick::Start() {
    instance = this;
    stretchedText->gameObject()->SetActive(false);
    // The knob must be at rest here: drags, the return on release and the keyboard shot all
    // measure from this point.
    m_StartPos = transform()->position();
    // The first start after an install points a hand at the joystick on the levels that teach it.
    if (!Prefs::HasKey(Keys::taturial1)) {
        // The key is written before the level is checked, so a first start on level 3, say, uses
        // up the hint without showing the hand.
        Prefs::SetInt(Keys::taturial1, 1);
        int level = GameManager::instance->currentLevel;
        if (level == 0 || level == 5 || level == 10) hand->SetActive(true);
    }
}

void Joystick::UpdateVirtualAxes(Vector3 value) {
    // Kept as the game has always written it: the rest position weighs in fifty times.
    Vector3 delta = value - m_StartPos * 50.0f;
    if (m_UseX && m_HorizontalVirtualAxis)
        m_HorizontalVirtualAxis->Update(delta.x / static_cast<float>(MovementRange));
    if (m_UseY && m_VerticalVirtualAxis)
        m_VerticalVirtualAxis->Update(delta.y / static_cast<float>(MovementRange));
}

void Joystick::MoveKnob(Vector3 position) {
    transform()->SetPosition(position);
    UpdateVirtualAxes(position);
}

void Joystick::OnPointerDown(PointerEventData&) {
    Vibration::Vibrate(70);
}

void Joystick::OnDrag(PointerEventData& data) {
    GameManager& gm = *GameManager::instance;
    gm.scoreupdatepanel->SetActive(false);
    gm.engineupdatebtn->SetActive(false);
    gm.boostupdatebtn->SetActive(false);
    gm.bonustupdatebtn->SetActive(false);
    PlaneImage->SetActive(true);
    for (auto& o : Hide) o->SetActive(false);

    // Drag events repeat throughout a pull, so b lets the stretch sound start once;
    // JoyStickReleased clears it for the next pull.
    if (!b) {
        audio_Manager::instance->stretchSound();
        b = true;
    }

    StretchPull pull = StretchPull::FromPointer(data.position, m_StartPos, MovementRange, m_UseX, m_UseY);
    Transform& car = *gm.currentCar->transform();
    car.SetLocalPosition(pull.CarLocalPosition(car.localPosition().y));
    stretchedText->text = pull.StretchedText();
    // A drag that does not pull back stores exactly zero, which JoyStickReleased reads as a
    // cancel. Pulling down and then returning to rest therefore cancels the shot, while anglevalue
    // keeps its last value.
    if (!pull.pullsBack()) {
        pausebtn->SetActive(true);
        svalue = 0.0f;
    } else {
        anglevalue = static_cast<float>(pull.x);
        svalue = pull.svalue();
        hand->SetActive(false);
        stretchedText->gameObject()->SetActive(true);
        pausebtn->SetActive(false);
    }

    // The knob is placed at rest plus the offset StretchPull worked out, not at the raw pointer
    // position.
    MoveKnob(m_StartPos + Vector3(static_cast<float>(pull.x), static_cast<float>(pull.y), 0.0f));
    cam->canTrack = false;
}

// Leaves svalue alone, so sending the knob home does not lose the power that JoyStickReleased has
// still to read.
void Joystick::OnPointerUp(PointerEventData&) {
    MoveKnob(m_StartPos);
}

void Joystick::JoyStickReleased() {
    C_CarController& vehicle = *C_CarController::instance;
    vehicle.SetEnabled(true);
    audio_Manager::instance->releaseSound();
    b = false;

    GameManager& gm = *GameManager::instance;
    if (svalue != 0.0f) {
        // Stretched: the car flies on the vehicle's next physics step.
        vehicle.rigid->SetIsKinematic(false);
        vehicle.isControllable = true;
        vehicle.notShooted = false;
        vehicle.isaim = false;
        cam->canTrack = true;
        cam->distance = 14.0f;
        stretchedText->gameObject()->SetActive(false);
        gameObject()->SetActive(false);
        return;
    }

    // Not stretched: the pull is cancelled and the car goes back on the sling.
    int level = gm.currentLevel;
    // OnDrag hid these panels on whatever level is being played, but only levels 0 to 14 get them
    // back after a cancelled pull.
    if (level >= 0 && level <= 14) {
        gm.scoreupdatepanel->SetActive(true);
        // The upgrades stay hidden on a level the car has already completed.
        bool completed = Prefs::GetInt(Keys::Level(level, Prefs::GetInt(Keys::selectedCar))) == 1;
        gm.engineupdatebtn->SetActive(!completed);
        gm.boostupdatebtn->SetActive(!completed);
        gm.bonustupdatebtn->SetActive(!completed);
    }
    gm.CheckHands();
    // Levels with no entry in slingPositions leave the car where the drag put it, instead of
    // indexing past the end.
    if (level >= 0 && level < static_cast<int>(gm.slingPositions.size()))
        gm.currentCar->transform()->SetPosition(gm.slingPositions[level]->position());
    // A kinematic body is not moved by gravity or forces, so the car stays on the sling until a
    // launch clears this.
    vehicle.rigid->SetIsKinematic(true);
}

void Joystick::Reflect(TypeBuilder<Joystick>& t) {
    t.Field<&Joystick::MovementRange>()
        .Field<&Joystick::axesToUse>()
        .Field<&Joystick::horizontalAxisName>()
        .Field<&Joystick::verticalAxisName>()
        .Field<&Joystick::cu>()
        .Field<&Joystick::stretchSound>()
        .Field<&Joystick::stretchedText>()
        .Field<&Joystick::hand>()
        .Field<&Joystick::pausebtn>()
        .Field<&Joystick::nitrosound>()
        .Field<&Joystick::cam>()
        .Field<&Joystick::PlaneImage>()
        .Field<&Joystick::b>()
        .Field<&Joystick::Hide>()
        .Field<&Joystick::me>();
    t.Method("JoyStickReleased", &Joystick::JoyStickReleased);
}
