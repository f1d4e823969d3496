/*
 * Turns key releases and single-finger swipes into car rotations, coin bonuses and tutorial steps.
 * Each frame Update first turns the car for the flags r, l, b and f, then handles the air-time
 * text, and last follows the touch, handing a finished one to EvaluateSwipe. That method sets the
 * same four flags, and the coroutines clear them a second later. Keys work at any time, but
 * touches are read only while GameManager::airtrig is set.
 */
#include "game/level/touchcontroler.h"

#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Prefs.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "game/level/GameManager.h"
#include "game/level/Swipe.h"
#include "game/progress/Keys.h"
#include "game/vehicle/C_CarController.h"

using namespace sling;

void touchcontroler::Start() {
    instance = this;
    // Measured once here; later swipes are judged against this stored length.
    dragDistance = static_cast<float>(SwipeDragDistance(Screen::height()));
}

void touchcontroler::Update() {
    // May be null. The coroutines below start outside the null checks, so a flag still runs out
    // when there is no car to turn.
    GameObject* car = GameManager::instance->currentCar.Get();
    float dt = Time::deltaTime();

    // Rotations in progress: each lasts 1 s (about 300 degrees); a new sequence starts every frame the
    // flag is set and the first to end clears it.
    if (Input::GetKeyUp(KeyCode::A)) r = true;
    if (r) {
        // Scaling by dt makes this 300 degrees per second at any frame rate: a frame of 0.02 s
        // turns the car by 6 degrees.
        if (car) car->transform()->Rotate(Vector3(0, 0, -300) * dt);
        StartCoroutine(abr());
    }
    if (Input::GetKeyUp(KeyCode::L)) l = true;
    if (l) {
        // Opposite to the turn for r, so with both flags set the two cancel out within the frame.
        if (car) car->transform()->Rotate(Vector3(0, 0, 300) * dt);
        StartCoroutine(abl());
    }
    if (Input::GetKeyUp(KeyCode::B)) b = true;
    if (b) {
        if (car) car->transform()->Rotate(Vector3(-300, 0, 0) * dt);
        StartCoroutine(abb());
    }
    if (Input::GetKeyUp(KeyCode::F)) f = true;
    if (f) {
        if (car) car->transform()->Rotate(Vector3(300, 0, 0) * dt);
        StartCoroutine(abf());
    }

    if (!car) return;

    // The tutorial ends once all four swipe flags are set. Clearing airtrig here, ahead of the
    // next check, makes this same frame hide the air-time text and stop before reading touches.
    if (C_CarController::instance && C_CarController::instance->t && tl && tf && tr && tb) {
        leftswip->SetActive(false);
        rightswip->SetActive(false);
        upswip->SetActive(false);
        downswip->SetActive(false);
        GameManager::airtrig = false;
        tutorialcomplete->SetActive(true);
        tbtn->SetActive(false);
    }

    // Only the texts are hidden; airtime keeps its value, so the next flight counts on from there.
    if (!GameManager::airtrig) {
        airtimecoins->gameObject()->SetActive(false);
        airtimer->gameObject()->SetActive(false);
        return;
    }
    airtimecoins->gameObject()->SetActive(true);
    airtime += dt;
    // Rounded to the nearest whole second, so 2.6 reads as 3.
    airtimecoins->text = "Air Time + " + std::to_string(Mathf::RoundToInt(airtime));

    // With a second finger down the frame is skipped, and fp and lp keep their last values.
    if (Input::touchCount() != 1) return;
    Touch touch = Input::GetTouch(0);
    Vector3 position(touch.position.x, touch.position.y, 0.0f);
    switch (touch.phase) {
        // Setting both points means a tap without movement measures zero and counts as no swipe.
        case TouchPhase::Began: fp = lp = position; break;
        case TouchPhase::Moved: lp = position; break;
        case TouchPhase::Ended:
            lp = position;
            EvaluateSwipe();
            break;
        default: break;
    }
}

void touchcontroler::EvaluateSwipe() {
    // Only bonuses and prompts depend on this. The car turns for a recognised swipe in either kind
    // of run, but a tutorial run pays no coins.
    bool tutorialRun = Prefs::GetInt(Keys::tutorial) == 1;
    Transform& car = *GameManager::instance->currentCar->transform();
    // The leading :: selects the free function from Swipe.h; without it the name would find this
    // member, which takes no arguments.
    switch (::EvaluateSwipe(fp, lp, dragDistance)) {
        case Swipe::None: return;
        case Swipe::Right:
            // A single small nudge, 2 degrees per axis at a frame of 0.02 s. The roll itself
            // begins with the next Update, because the block for r has already been passed in this
            // frame.
            car.Rotate(Vector3(100, 100, 100) * Time::deltaTime());
            Log::Info("Right Swipe");
            if (!tutorialRun) {
                BarrelBonus();
            } else if (tl) {
                rightswip->SetActive(false);
                upswip->SetActive(true);
                tr = true;
            }
            r = true;
            return;
        case Swipe::Left:
            l = true;
            if (!tutorialRun) {
                BarrelBonus();
            } else {
                // The first tutorial step, so it checks no earlier flag.
                leftswip->SetActive(false);
                rightswip->SetActive(true);
                tl = true;
            }
            return;
        case Swipe::Up:
            f = true;
            if (!tutorialRun) {
                FlipBonus();
            } else if (tr) {
                // Needs the right swipe first, in the same way.
                upswip->SetActive(false);
                downswip->SetActive(true);
                tf = true;
            }
            return;
        case Swipe::Down:
            b = true;
            if (!tutorialRun)
                FlipBonus();
            else
                downswip->SetActive(false);
            tb = true;
            return;
    }
}

// Left and right rolls share this counter, so three rolls in any mix pay 5 + 10 + 15 = 30 coins.
// barelscorecount holds the latest bonus alone, while the sum builds up in the store under the
// selected car's key.
void touchcontroler::BarrelBonus() {
    bonusimgbarel->SetActive(true);
    barelcount += 1;
    barelText->text = std::to_string(barelcount);
    barelscorecount = StuntBonus(barelcount);  // the n-th roll of a visit pays 5n
    barelscore->text = std::to_string(barelscorecount);
    Prefs::AddInt(Keys::TotalScore(Prefs::GetInt(Keys::selectedCar)), barelscorecount);
}

// Counts apart from the rolls: after three rolls the first flip still pays 5.
void touchcontroler::FlipBonus() {
    bonusimg->SetActive(true);
    frontcount += 1;
    frontText->text = std::to_string(frontcount);
    flipscorecount = StuntBonus(frontcount);
    frontscore->text = std::to_string(flipscorecount);
    Prefs::AddInt(Keys::TotalScore(Prefs::GetInt(Keys::selectedCar)), flipscorecount);
}

// Clearing r also ends the supply of these coroutines, since Update starts them only while the
// flag is set. The roll panel is shared with abl.
Coroutine touchcontroler::abr() {
    co_await WaitForSeconds(1.0f);
    bonusimgbarel->SetActive(false);
    r = false;
}

Coroutine touchcontroler::abl() {
    co_await WaitForSeconds(1.0f);
    bonusimgbarel->SetActive(false);
    l = false;
}

// Hides the flip panel, which abf shares.
Coroutine touchcontroler::abb() {
    co_await WaitForSeconds(1.0f);
    bonusimg->SetActive(false);
    b = false;
}

Coroutine touchcontroler::abf() {
    co_await WaitForSeconds(1.0f);
    bonusimg->SetActive(false);
    f = false;
}

void touchcontroler::Reflect(TypeBuilder<touchcontroler>& t) {
    t.Field<&touchcontroler::fp>()
        .Field<&touchcontroler::lp>()
        .Field<&touchcontroler::dragDistance>()
        .Field<&touchcontroler::bonusimg>()
        .Field<&touchcontroler::bonusimgbarel>()
        .Field<&touchcontroler::barelcount>()
        .Field<&touchcontroler::frontcount>()
        .Field<&touchcontroler::barelscorecount>()
        .Field<&touchcontroler::flipscorecount>()
        .Field<&touchcontroler::barelText>()
        .Field<&touchcontroler::frontText>()
        .Field<&touchcontroler::barelscore>()
        .Field<&touchcontroler::frontscore>()
        .Field<&touchcontroler::r>()
        .Field<&touchcontroler::l>()
        .Field<&touchcontroler::b>()
        .Field<&touchcontroler::f>()
        .Field<&touchcontroler::tutorialcomplete>()
        .Field<&touchcontroler::tbtn>()
        .Field<&touchcontroler::airtime>()
        .Field<&touchcontroler::airtimer>()
        .Field<&touchcontroler::airtimecoins>()
        .Field<&touchcontroler::leftswip>()
        .Field<&touchcontroler::rightswip>()
        .Field<&touchcontroler::upswip>()
        .Field<&touchcontroler::downswip>();
    t.Method("abr", &touchcontroler::abr)
        .Method("abl", &touchcontroler::abl)
        .Method("abb", &touchcontroler::abb)
        .Method("abf", &touchcontroler::abf);
}
