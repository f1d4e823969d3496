// What a course is made of besides its track: coins the car picks up, objects that break when the
// car hits them (one kind completes the level), targets that count down a level task, effects that
// hide themselves after a delay, and the zoom of level buttons scrolling past the list's centre.
// Every contact test looks for the car's tag, "Player".
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Destructible.h"

/// A coin: pays 20 into the visit's coins once, then its pick-up effect (child 0) rises and the coin
/// stops colliding.
class CoinCollection : public sling::ScriptBehaviour {
    SLING_TYPE(CoinCollection, sling::ScriptBehaviour)
public:
    sling::Ref<sling::Transform> coinTarget;  ///< not used
    bool coinMove = false;                    ///< the pick-up effect is rising

    void Start() override;
    void FixedUpdate() override;
    void OnTriggerEnter(sling::Collider& other) override;

    static void Reflect(sling::TypeBuilder<CoinCollection>& t) {
        t.Field<&CoinCollection::coinTarget>().Field<&CoinCollection::coinMove>();
    }
};

/// A destructible object of the course: bursts when the car hits it; a "boat" completes the level.
class destroyMe : public sling::ScriptBehaviour {
    SLING_TYPE(destroyMe, sling::ScriptBehaviour)
public:
    sling::Ref<sling::Destructible> rigid;

    void OnTriggerEnter(sling::Collider& other) override;
    /// Bound in a scene: completes the level.
    void Level6();

    static void Reflect(sling::TypeBuilder<destroyMe>& t) {
        t.Field<&destroyMe::rigid>();
        t.Method("Level6", &destroyMe::Level6);
    }
};

/// A target of a level task: counts once on its parent's task counter, bursts and goes away.
class TurnOnNextShoot : public sling::ScriptBehaviour {
    SLING_TYPE(TurnOnNextShoot, sling::ScriptBehaviour)
public:
    sling::Ref<sling::GameObject> nextBtn;  ///< not used

    void OnTriggerEnter(sling::Collider& other) override;

    static void Reflect(sling::TypeBuilder<TurnOnNextShoot>& t) { t.Field<&TurnOnNextShoot::nextBtn>(); }
};

/// The task counter of a group of targets: when the last one is hit the task is done, and 5 s later
/// `nextLevel` shows.
class TasksCount : public sling::ScriptBehaviour {
    SLING_TYPE(TasksCount, sling::ScriptBehaviour)
public:
    sling::Ref<sling::GameObject> nextLevel;
    int tasks = 0;  ///< targets left

    void Update() override;
    void Done();

    static void Reflect(sling::TypeBuilder<TasksCount>& t) {
        t.Field<&TasksCount::nextLevel>().Field<&TasksCount::tasks>();
        t.Method("Done", &TasksCount::Done);
    }
};

/// A level button in a scrolling list: it grows when it scrolls over the "checker" zone in the
/// middle of the list (and can be pressed there unless locked), and shrinks when it leaves it.
class levelAnimation : public sling::ScriptBehaviour {
    SLING_TYPE(levelAnimation, sling::ScriptBehaviour)
public:
    bool isLocked = true;

    void OnTriggerEnter2D(sling::Collider2D& other) override;
    void OnTriggerExit2D(sling::Collider2D& other) override;
    void zoomIn();
    void zoomOut();

    static void Reflect(sling::TypeBuilder<levelAnimation>& t) {
        t.Field<&levelAnimation::isLocked>();
        t.Method("zoomIn", &levelAnimation::zoomIn).Method("zoomOut", &levelAnimation::zoomOut);
    }
};

/// Hides its object 2 s after each time it is shown.
class HideInSec : public sling::ScriptBehaviour {
    SLING_TYPE(HideInSec, sling::ScriptBehaviour)
public:
    void OnEnable() override;
    void HideMe();

    static void Reflect(sling::TypeBuilder<HideInSec>& t) { t.Method("HideMe", &HideInSec::HideMe); }
};

/// Hides its object 3 s after it first starts.
class disableafterwait : public sling::ScriptBehaviour {
    SLING_TYPE(disableafterwait, sling::ScriptBehaviour)
public:
    void Start() override;

    static void Reflect(sling::TypeBuilder<disableafterwait>&) {}

private:
    sling::Coroutine Wait();
};
