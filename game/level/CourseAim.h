// The aim point of a course. The gameplay scene has one aim target the car faces on the sling; each
// course carries its own point, and when the course is spawned this moves the scene's target to it,
// so how far ahead the point lies (how much a sideways pull turns the car) is the course's to choose.
#pragma once

#include "engine/core/Component.h"

class CourseAim : public sling::ScriptBehaviour {
    SLING_TYPE(CourseAim, sling::ScriptBehaviour)
public:
    void Awake() override;

    static void Reflect(sling::TypeBuilder<CourseAim>&) {}
};
