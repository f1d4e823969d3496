// The pieces courses are built from, in the sling's frame (the course runs towards -x, z across).
// Each returns an object to hang under the course's root. Heights are of the top surface a car
// drives on; x0 is the piece's end nearer the sling (the larger x), x1 the far end.
#pragma once

#include <string>
#include <vector>

#include "tools/courses/Course.h"

namespace courses {

/// A world's look: the materials its pieces are drawn with ("material:materials/..." references).
struct Style {
    std::string lane, ramp, deck, finish, rail, pillar, ground, obstacle, bricks, building, boat, fragment,
        target, banner;
};

// ---- Driving surfaces --------------------------------------------------------------------------------

/// A straight road slab from x0 to x1 whose top is at `top`, `width` across, centred on z.
Obj Lane(const Style& s, const std::string& name, float x0, float x1, float width, float top = 0.0f,
         float z = 0.0f, float thickness = 2.0f);

/// A ramp rising from `h0` at x0 to `h1` at x1 (or falling, when h1 < h0). It collides as one tilted
/// slab whose top is the slope, so a car sliding up it meets no inner edge; its low end dips under
/// the surface it starts from, so there is no lip.
Obj Ramp(const Style& s, const std::string& name, float x0, float x1, float width, float h0, float h1,
         float z = 0.0f);

/// A landing deck: a slab whose top is at `top`, and a "wall" volume over it (touching the deck
/// ends the air time).
Obj Deck(const Style& s, const std::string& name, float x0, float x1, float width, float top, float z = 0.0f,
         const std::string& material = "");

/// The launch lane every course starts with: from behind the sling (x = 16) to x1, with low rails.
Obj LaunchLane(const Style& s, float x1, float width = 12.0f);

/// Low rails along both sides of a surface.
Obj Rails(const Style& s, const std::string& name, float x0, float x1, float width, float top, float z = 0.0f,
          float height = 0.8f);

/// A barrier across the far end of a deck.
Obj EndWall(const Style& s, const std::string& name, float x, float width, float top, float z = 0.0f,
            float height = 2.0f);

// ---- Volumes -----------------------------------------------------------------------------------------

/// An air zone: swipes score and air time runs while the car flies through it.
Obj AirZone(const std::string& name, float x0, float x1, float bottom, float height, float width,
            float z = 0.0f, const char* tag = "air");

/// The finish: a chequered floor on the deck at `top`, two posts and a banner, and the finish volume
/// (`LevelCompleteTrigger`) standing on the floor, so only a car arriving on the finish area touches
/// it. The win effect is a child the trigger shows.
Obj Finish(const Style& s, float x0, float x1, float width, float top, float z = 0.0f);

/// "Outof" volumes: a floor under the whole course at `floorTop` (its top), and walls around the
/// box x0..x1 by -halfWidth..halfWidth, so whatever leaves the course ends its shot.
Obj OutOfBounds(float x0, float x1, float halfWidth, float floorTop);

/// The ground far below the course, drawn and colliding (under the "Outof" floor).
Obj Ground(const Style& s, float x0, float x1, float halfWidth, float top, const std::string& material = "");

/// Pillars holding a surface at `top` up from the ground at `groundTop`, every `step` along x.
Obj Pillars(const Style& s, const std::string& name, float x0, float x1, float top, float groundTop,
            float spreadZ, float step = 18.0f, float z = 0.0f);

// ---- Things on the course ----------------------------------------------------------------------------

/// `count` coins evenly from `from` to `to` (both included), each the coin prop (pays 20 once, turns).
Obj CoinLine(const std::string& name, Vector3 from, Vector3 to, int count);

/// A crash obstacle: a striped block; the car crashes on it and its shot ends.
Obj Obstacle(const Style& s, const std::string& name, Vector3 centre, Vector3 size,
             const std::string& label = "Crash barrier", int points = 10, const std::string& material = "");

/// A destructible object (`destroyMe` over the destruction component), broken by the car flying
/// into its trigger volume. `tag` is "bricks" (brick sound, stays as pieces), "building" (broken,
/// not removed) or "boat" (completes the level); anything else is removed 3.1 s after the hit.
/// `under` is the path from the course root of the object it will hang under ("" for the root itself).
Obj Breakable(const Style& s, const std::string& name, const char* tag, Vector3 centre, Vector3 size,
              const std::string& mesh = "", const std::string& material = "", int piecesPerAxis = 3,
              const std::string& under = "");

/// A task group: `TasksCount` with one `TurnOnNextShoot` target per spot; `reward` is the object the
/// group shows 5 s after the last target is hit (built inactive by the caller and added here).
Obj TaskGroup(const Style& s, const std::string& name, const std::vector<Vector3>& targets, Obj reward,
              float targetSize = 1.6f);

/// A stack of loose fragment blocks (`C_Fragments`, layer "Fragment"): they sleep until the car hits
/// them hard, then tumble.
Obj FragmentStack(const Style& s, const std::string& name, Vector3 base, int across, int high,
                  float block = 1.0f, const std::string& material = "");

/// A copy of a prop prefab ("props/traffic_car"), named and placed; `components` overrides fields by
/// component type ({"carmovement": {"pos": 2}}).
Obj PropInstance(const std::string& prefab, const std::string& name, Vector3 at, Vector3 rotation = {},
                 ordered_json components = ordered_json());

/// A drawn, non-colliding decoration.
Obj Decor(const std::string& name, Vector3 at, const std::string& mesh, const std::string& material,
          Vector3 rotation = {});

/// A decoration that also collides as a box of `size` (a hut, a rock).
Obj SolidDecor(const std::string& name, Vector3 at, const std::string& mesh, const std::string& material,
               Vector3 colliderSize, Vector3 colliderCentre = {});

// ---- Meshes ------------------------------------------------------------------------------------------

std::string Box(Vector3 size, float uvScale = 0.25f);
std::string Bevel(Vector3 size, float bevel, float uvScale = 0.25f);
std::string Cylinder(float radius, float height, int segments = 16);
std::string Sphere(float radius, int segments = 14, int rings = 10);
std::string Plane(float sizeX, float sizeZ, float uvScale = 0.05f);
std::string Wedge(Vector3 size, float uvScale = 0.25f);

}  // namespace courses
