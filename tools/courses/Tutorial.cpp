// The tutorial course: a long lane and a high kicker into four "airt" swipe zones one after the
// other, each the length of one swipe; the tutorial's own panels end the run, so it has no finish.
#include "tools/courses/Pieces.h"

namespace courses {

Obj TutorialCourse() {
    Style s;
    s.lane = gen::Mat("courses/jungle/dirt");
    s.ramp = s.deck = gen::Mat("courses/jungle/planks");
    s.rail = s.pillar = gen::Mat("courses/jungle/log");
    s.ground = gen::Mat("courses/jungle/grass");
    Obj c("TutorialCourse");
    const float groundTop = -8.0f;
    c.Child(LaunchLane(s, -70.0f));
    c.Child(Ramp(s, "Kicker", -70.0f, -82.0f, 12.0f, 0.0f, 3.5f));
    // The four swipes: left, right, up, down, one zone each along the flight.
    const float zone = 6.0f;
    for (int i = 0; i < 4; ++i) {
        float x0 = -82.0f - i * zone;
        c.Child(
            AirZone("SwipeZone" + std::to_string(i + 1), x0, x0 - zone, 2.0f, 16.0f, 22.0f, 0.0f, "airt"));
    }
    c.Child(Deck(s, "Deck", -104.0f, -200.0f, 18.0f, 2.0f));
    c.Child(EndWall(s, "EndWall", -200.0f, 18.0f, 2.0f));
    c.Child(Pillars(s, "LanePillars", 16.0f, -70.0f, 0.0f, groundTop, 4.0f));
    c.Child(Pillars(s, "DeckPillars", -104.0f, -200.0f, 2.0f, groundTop, 6.0f));
    c.Child(Ground(s, 16.0f, -200.0f, 150.0f, groundTop));
    c.Child(OutOfBounds(16.0f, -200.0f, 60.0f, groundTop + 5.0f));
    return c;
}

}  // namespace courses
