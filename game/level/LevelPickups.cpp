/*
 * Reacts to contacts on a course and in the level list, filtering each by the other collider's
 * tag. Coins and breakable objects report to the GameManager, through its coin total, its progress
 * or a call to LevelCompleted. Targets instead lower the count on their parent's TasksCount, which
 * polls that count each frame and marks the mission accomplished. The remaining components scale
 * list buttons or hide their own object after a delay.
 */
#include "game/level/LevelPickups.h"

#include <algorithm>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Collider.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Collider2D.h"
#include "engine/ui/Selectable.h"
#include "game/level/GameManager.h"
#include "game/presentation/audio_Manager.h"

using namespace sling;

namespace {

// Takes the sound as a member function pointer, so callers need no null check of their own;
// without an audio manager the sound is skipped.
void PlaySound(void (audio_Manager::*sound)()) {
    if (audio_Manager* a = audio_Manager::instance.Get()) (a->*sound)();
}

}  // namespace

// ---- Coins ----------------------------------------------------------------------------------------

void CoinCollection::Start() {
    // The coin stays where it is in the world when the layout it came with moves.
    transform()->SetParent(nullptr, true);
}

// Lifts the effect one world unit per physics step once the coin is taken. The child count is
// checked because a coin may have no effect object.
void CoinCollection::FixedUpdate() {
    if (!coinMove || transform()->childCount() == 0) return;
    Transform& effect = *transform()->GetChild(0);
    effect.SetPosition(effect.position() + Vector3(0, 1, 0));
}

void CoinCollection::OnTriggerEnter(Collider& other) {
    if (!other.CompareTag("Player")) return;
    PlaySound(&audio_Manager::coinsoundnew);
    // Only the renderer is switched off: deactivating the whole coin would also hide the pick-up
    // effect, which is its child.
    if (auto* renderer = GetComponent<MeshRenderer>()) renderer->SetEnabled(false);
    if (GameManager* gm = GameManager::instance.Get()) {
        gm->levelcoin += 20;
        std::string coins = std::to_string(gm->levelcoin);
        if (gm->levelcointext) gm->levelcointext->text = coins;
        if (gm->levelcointext1) gm->levelcointext1->text = coins;
        gm->UpdateScore();
    }
    coinMove = true;
    if (transform()->childCount() > 0) transform()->GetChild(0)->gameObject()->SetActive(true);
    // Each coin pays once.
    if (auto* box = GetComponent<BoxCollider>()) box->SetEnabled(false);
}

// ---- Destructible objects -------------------------------------------------------------------------

void destroyMe::OnTriggerEnter(Collider& other) {
    if (!other.CompareTag("Player")) return;
    // The animator is stopped first so that it no longer drives the object while it breaks.
    if (auto* animator = GetComponent<Animator>()) animator->SetEnabled(false);
    bool bricks = CompareTag("bricks");
    PlaySound(bricks ? &audio_Manager::mybricksound : &audio_Manager::BlastSound);
    // Objects tagged "bricks" or "building" stay in the scene; others, a "boat" included, are
    // removed after 3.1 s, which leaves time for the burst to be seen.
    if (!bricks && !CompareTag("building")) Destroy(gameObject(), 3.1f);
    if (rigid) rigid->Initialize();
    if (GameManager* gm = GameManager::instance.Get()) {
        // Each hit adds 30 up to a ceiling of 90, so from 0 the progress runs 30, 60, 90 and then
        // stays there.
        gm->levelProgress = std::min(gm->levelProgress + 30, 90);
        if (CompareTag("boat")) gm->LevelCompleted();
    }
}

void destroyMe::Level6() {
    if (GameManager::instance) GameManager::instance->LevelCompleted();
}

// ---- Tasks ----------------------------------------------------------------------------------------

void TurnOnNextShoot::OnTriggerEnter(Collider& other) {
    if (!other.CompareTag("Player")) return;
    // Each target counts once.
    if (auto* own = GetComponent<Collider>()) own->SetEnabled(false);
    // A target with no parent, or whose parent has no counter, still bursts and disappears but
    // counts towards nothing.
    if (transform()->parent())
        if (auto* counter = transform()->parent()->gameObject()->GetComponent<TasksCount>())
            counter->tasks -= 1;
    if (auto* destruction = GetComponent<Destructible>()) destruction->Initialize();
    PlaySound(&audio_Manager::mybricksound);
    Destroy(gameObject(), 3.0f);
}

// Testing for zero or less still catches the end when several targets are hit between two frames.
// Since tasks defaults to 0, a counter left unset would finish on its first Update.
void TasksCount::Update() {
    if (tasks > 0) return;
    PlaySound(&audio_Manager::WinSound);
    if (GameManager::instance) GameManager::instance->missionAccomplished = true;
    tasks = 10;  // so that the task fires once
    Invoke("Done", 5.0f);
}

void TasksCount::Done() {
    if (nextLevel) nextLevel->SetActive(true);
}

// ---- List-button zoom -----------------------------------------------------------------------------

void levelAnimation::OnTriggerEnter2D(Collider2D& other) {
    if (!other.CompareTag("checker")) return;
    if (auto* animator = GetComponent<Animator>()) {
        // zoomIn and zoomOut leave the animator disabled, so it is enabled again before playing.
        animator->SetEnabled(true);
        animator->Play("increase");
    }
    if (!isLocked)
        if (auto* button = GetComponent<Button>()) button->interactable = true;
}

void levelAnimation::OnTriggerExit2D(Collider2D& other) {
    if (!other.CompareTag("checker")) return;
    if (auto* animator = GetComponent<Animator>()) {
        animator->SetEnabled(true);
        animator->Play("decrease");
    }
    // Leaving the zone disables the button whether locked or not; only an unlocked one is enabled
    // again on entering.
    if (auto* button = GetComponent<Button>()) button->interactable = false;
}

void levelAnimation::zoomIn() {
    // A running animator could overwrite the scale set below, so it is disabled first.
    if (auto* animator = GetComponent<Animator>()) animator->SetEnabled(false);
    transform()->SetLocalScale({1, 1, 1});
}

void levelAnimation::zoomOut() {
    if (auto* animator = GetComponent<Animator>()) animator->SetEnabled(false);
    transform()->SetLocalScale({0.6f, 0.6f, 0.6f});
}

// ---- Self-hiding effects --------------------------------------------------------------------------

void HideInSec::OnEnable() {
    // Started from OnEnable, so the delay is set again each time the object is shown. The string
    // must match the name registered in Reflect.
    Invoke("HideMe", 2.0f);
}

void HideInSec::HideMe() {
    gameObject()->SetActive(false);
}

void disableafterwait::Start() {
    // Started from Start rather than OnEnable, so showing the object again later does not hide it
    // a second time.
    StartCoroutine(Wait());
}

Coroutine disableafterwait::Wait() {
    co_await WaitForSeconds(3.0f);
    gameObject()->SetActive(false);
}
