// The tutorial course: a long lane and a kicker throw the car over a river gap onto a low plank deck.
// The flight over the gap is one "airt" zone: entering it stops the boost and shows the
// first swipe hint, and the air time it starts lasts until the car touches the deck, long enough for
// the four guided swipes (left, right, up, down), each of which brings up the next hint. One zone,
// not four: every entry into an "airt" zone shows the left-swipe hint again and stops the boost
// again, so a second zone would bring the first hint back over the later ones. The tutorial's own
// buttons end the run, so the course has no finish.
#include <cmath>
#include <string>

#include "tools/courses/Pieces.h"

namespace courses {
namespace {

std::string M(const char* name) {
    return gen::Mat(std::string("courses/jungle/") + name);
}

/// A jungle tree: a trunk and two crowns of leaves.
Obj Tree(Vector3 at, float height) {
    Obj t("Tree");
    t.At(at);
    t.Child(Decor("Trunk", {0, height / 2, 0}, Cylinder(0.35f, height, 10), M("log")));
    t.Child(Decor("Crown", {0, height + 0.8f, 0}, Sphere(2.2f), M("leaf")));
    t.Child(Decor("Crown2", {0.9f, height - 0.4f, 0.6f}, Sphere(1.5f), M("leaf2")));
    return t;
}

}  // namespace

Obj TutorialCourse() {
    Style s;
    s.lane = M("dirt");
    s.ramp = s.deck = M("planks");
    s.rail = s.pillar = M("log");
    s.ground = M("grass");
    Obj c("TutorialCourse");
    const float groundTop = -8.0f;
    const float lip = -82.0f, deckStart = -100.0f, deckEnd = -220.0f, deckTop = -1.5f;
    c.Child(LaunchLane(s, -70.0f));
    c.Child(Ramp(s, "Kicker", -70.0f, lip, 12.0f, 0.0f, 3.5f));
    // From a car's length past the lip to the deck, high and wide enough that no flight over the gap
    // misses it. It starts where the whole car is clear of the kicker: a roll or flip begun with a
    // wheel still on the ramp would catch it. A full pull flies in it for about 1.4 s before the deck.
    c.Child(AirZone("SwipeZone", lip - 6.0f, deckStart, 2.5f, 30.0f, 30.0f, 0.0f, "airt"));
    c.Child(Deck(s, "Deck", deckStart, deckEnd, 20.0f, deckTop));
    c.Child(Rails(s, "DeckRails", deckStart, deckEnd, 20.0f, deckTop));
    c.Child(EndWall(s, "EndWall", deckEnd, 20.0f, deckTop));
    c.Child(Pillars(s, "LanePillars", 16.0f, -70.0f, 0.0f, groundTop, 4.0f));
    c.Child(Pillars(s, "DeckPillars", deckStart, deckEnd, deckTop, groundTop, 7.0f));
    c.Child(Decor("River", {(lip + deckStart) / 2 + 5.0f, groundTop + 0.05f, 0},
                  Plane(std::fabs(lip - deckStart) + 30.0f, 400, 0.05f), M("water")));
    c.Child(Ground(s, 16.0f, deckEnd, 150.0f, groundTop));
    c.Child(OutOfBounds(16.0f, deckEnd, 60.0f, groundTop + 5.0f));
    // Trees along both banks, clear of the flight.
    Obj trees("Trees");
    const float banks[][2] = {{10, -24},   {-20, 26},  {-45, -28}, {-60, 24},
                              {-150, -26}, {-175, 30}, {-200, -24}};
    int i = 0;
    for (const auto& b : banks)
        trees.Child(Tree({b[0], groundTop, b[1]}, 6.0f + static_cast<float>(i++ % 3)));
    c.Child(trees);
    // The car faces straight down the course on the sling.
    c.Child(Obj("AimPoint").At({-300, 0.02f, 0}).Add(gen::Comp("CourseAim")));
    return c;
}

}  // namespace courses
