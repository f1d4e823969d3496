// Six small components the scenes place: frame pacing on phones (FPS60), a frame-rate read-out
// (fpsdebug), an image wiped out in ten frames (fade), a timed jump to the gameplay scene (dummy), a
// show/hide switch for a control (mys) and the blackout the template's game manager shows
// (UIController).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

/// On a phone, asks for 200 frames a second; elsewhere leaves the frame rate alone.
class FPS60 : public sling::ScriptBehaviour {
    SLING_TYPE(FPS60, sling::ScriptBehaviour)
public:
    void Awake() override;
    static void Reflect(sling::TypeBuilder<FPS60>&) {}
};

/// Shows the frame rate, smoothed: each frame moves `deltaTime` a tenth of the way to the frame's
/// time, and the text is the smallest whole number not below 1 / deltaTime.
class fpsdebug : public sling::ScriptBehaviour {
    SLING_TYPE(fpsdebug, sling::ScriptBehaviour)
public:
    sling::Ref<sling::Text> fpsText;
    float deltaTime = 0.0f;  ///< the smoothed frame time

    void Update() override;

    /// The read-out for a smoothed frame time ("50"; a time of 0 reads "Infinity"), float noise of
    /// under a thousandth of a frame a second ignored.
    static std::string Text(float smoothedSeconds);

    static void Reflect(sling::TypeBuilder<fpsdebug>& t) {
        t.Field<&fpsdebug::fpsText>().Field<&fpsdebug::deltaTime>();
    }
};

/// Lowers the fill of `th` by 0.1 a frame and hides its own object once the fill is empty.
class fade : public sling::ScriptBehaviour {
    SLING_TYPE(fade, sling::ScriptBehaviour)
public:
    sling::Ref<sling::Image> th;

    void Update() override;

    static void Reflect(sling::TypeBuilder<fade>& t) { t.Field<&fade::th>(); }
};

/// Loads the gameplay scene 10 s after it starts.
class dummy : public sling::ScriptBehaviour {
    SLING_TYPE(dummy, sling::ScriptBehaviour)
public:
    void Start() override;
    void s();

    static void Reflect(sling::TypeBuilder<dummy>& t) { t.Method("s", &dummy::s); }
};

/// Shows and hides `outr` from two controls.
class mys : public sling::ScriptBehaviour {
    SLING_TYPE(mys, sling::ScriptBehaviour)
public:
    sling::Ref<sling::GameObject> outr;

    void outeron();
    void outeroff();

    static void Reflect(sling::TypeBuilder<mys>& t) {
        t.Field<&mys::outr>().Method("outeron", &mys::outeron).Method("outeroff", &mys::outeroff);
    }
};

/// Shows the blackout and the button blackout.
class UIController : public sling::ScriptBehaviour {
    SLING_TYPE(UIController, sling::ScriptBehaviour)
public:
    sling::Ref<sling::GameObject> blackout, buttonBlackout;

    void Qq();

    static void Reflect(sling::TypeBuilder<UIController>& t) {
        t.Field<&UIController::blackout>().Field<&UIController::buttonBlackout>().Method("Qq",
                                                                                         &UIController::Qq);
    }
};
