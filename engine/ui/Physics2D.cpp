// The 2D overlap tester: world shapes from transforms, separating-axis tests, and the enter/exit
// bookkeeping per pair.
#include <algorithm>
#include <cmath>

#include "engine/core/Dispatch.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Collider2D.h"
#include "engine/ui/RectTransform.h"

namespace sling {
namespace {

using Poly = std::vector<Vector2>;

Vector2 Xy(Vector3 v) {
    return {v.x, v.y};
}
// Positive when b points counter-clockwise of a: {1,0} with {0,1} gives 1, and swapped gives -1.
// The turn, inside and winding tests below all read this sign.
float Cross(Vector2 a, Vector2 b) {
    return a.x * b.y - a.y * b.x;
}

// Shoelace sum, positive for counter-clockwise winding. The square (0,0), (1,0), (1,1), (0,1) has
// edge terms 0, 0, 1 and 1, so the result is 1; walked the other way it is -1.
float SignedArea(const Poly& p) {
    float a = 0;
    for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) a += Cross(p[j], p[i]);
    return a * 0.5f;
}

// Compares the turn at each corner with the first clear turn found. Fewer than three points answer
// false, which sends them to Triangulate, where they produce no piece.
bool IsConvex(const Poly& p) {
    if (p.size() < 3) return false;
    float sign = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        float c = Cross(p[(i + 1) % p.size()] - p[i], p[(i + 2) % p.size()] - p[(i + 1) % p.size()]);
        // A corner on a straight edge turns by nearly zero, and rounding could give it either
        // sign, so it neither sets nor contradicts the direction.
        if (std::fabs(c) < 1e-9f) continue;
        if (sign == 0)
            sign = c;
        else if ((c > 0) != (sign > 0))
            return false;
    }
    return true;
}

// Needs a, b, c counter-clockwise; a point on an edge counts as inside.
bool PointInTriangle(Vector2 p, Vector2 a, Vector2 b, Vector2 c) {
    return Cross(b - a, p - a) >= 0 && Cross(c - b, p - b) >= 0 && Cross(a - c, p - c) >= 0;
}

/// Ear clipping of a counter-clockwise simple polygon into triangles.
void Triangulate(Poly p, std::vector<Poly>& out) {
    // Each pass cuts one corner off, so a simple polygon of n points ends as n - 2 triangles: five
    // points give two ears and the last three points.
    while (p.size() > 3) {
        bool cut = false;
        for (size_t i = 0; i < p.size(); ++i) {
            Vector2 a = p[(i + p.size() - 1) % p.size()], b = p[i], c = p[(i + 1) % p.size()];
            if (Cross(b - a, c - b) <= 0) continue;  // reflex corner
            bool empty = true;
            // The ear's own corners are left out by value, since PointInTriangle would count them
            // as inside and block every ear.
            for (const Vector2& q : p)
                if (!(q == a) && !(q == b) && !(q == c) && PointInTriangle(q, a, b, c)) {
                    empty = false;
                    break;
                }
            if (!empty) continue;
            out.push_back({a, b, c});
            // The erase shifts the later indices, so the loop is left here and the next pass scans
            // from the first corner again.
            p.erase(p.begin() + static_cast<ptrdiff_t>(i));
            cut = true;
            break;
        }
        if (!cut) break;  // not a simple polygon: keep what is left as it is
    }
    if (p.size() >= 3) out.push_back(p);
}

// Fills the box that ShapesOverlap uses for its quick rejection, so each GetWorldShape calls this
// last, once the centre and radius or the pieces are final.
void Bounds(Collider2D::WorldShape& s) {
    if (s.isCircle) {
        s.boundsMin = s.center - Vector2{s.radius, s.radius};
        s.boundsMax = s.center + Vector2{s.radius, s.radius};
        return;
    }
    bool first = true;
    for (auto& piece : s.pieces)
        for (Vector2 v : piece) {
            // The first vertex seeds both corners; otherwise the box would also stretch to
            // whatever values the bounds held before.
            if (first) s.boundsMin = s.boundsMax = v, first = false;
            s.boundsMin = {std::fmin(s.boundsMin.x, v.x), std::fmin(s.boundsMin.y, v.y)};
            s.boundsMax = {std::fmax(s.boundsMax.x, v.x), std::fmax(s.boundsMax.y, v.y)};
        }
}

/// Local outline to world pieces, made counter-clockwise (a mirrored transform flips winding).
void ToWorld(const Collider2D& c, const Poly& local, Collider2D::WorldShape& out) {
    const Matrix4x4& m = c.transform()->localToWorldMatrix();
    Poly world;
    world.reserve(local.size());
    for (Vector2 v : local) world.push_back(Xy(m.MultiplyPoint3x4({v.x, v.y, 0})));
    // PolyCircle's inside test and the ear clipping both depend on this winding. Triangles cut
    // from a counter-clockwise outline keep it.
    if (world.size() >= 3 && SignedArea(world) < 0) std::reverse(world.begin(), world.end());
    if (IsConvex(world))
        out.pieces.push_back(std::move(world));
    else
        Triangulate(std::move(world), out.pieces);
}

// The piece must have at least one point. The axis need not be unit length: both pieces are
// projected on the same one, so their intervals are scaled alike.
void Project(const Poly& p, Vector2 axis, float& lo, float& hi) {
    lo = hi = Vector2::Dot(p[0], axis);
    for (const Vector2& v : p) {
        float d = Vector2::Dot(v, axis);
        lo = std::fmin(lo, d), hi = std::fmax(hi, d);
    }
}

// Looks for a gap along the normals of a's edges only. A gap may show only on b's normals, which
// is why PolyPoly asks both ways round.
bool SeparatedOnEdges(const Poly& a, const Poly& b) {
    for (size_t i = 0, j = a.size() - 1; i < a.size(); j = i++) {
        Vector2 e = a[i] - a[j];
        Vector2 n{-e.y, e.x};
        float alo, ahi, blo, bhi;
        Project(a, n, alo, ahi);
        Project(b, n, blo, bhi);
        // Touching counts as separated: intervals 0..1 and 1..2 meet at 1 and do not overlap.
        if (ahi <= blo || bhi <= alo) return true;
    }
    return false;
}

bool PolyPoly(const Poly& a, const Poly& b) {
    return !SeparatedOnEdges(a, b) && !SeparatedOnEdges(b, a);
}

// True when the centre is left of every edge, or nearer than r to some edge. For the unit square,
// centre (1.5, 0.5) and r = 1, the right edge puts the centre outside, but its nearest point (1,
// 0.5) gives a squared distance of 0.25, below 1, so they overlap.
bool PolyCircle(const Poly& p, Vector2 c, float r) {
    bool inside = true;
    float best = 1e30f;
    for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
        Vector2 a = p[j], b = p[i], ab = b - a;
        if (Cross(ab, c - a) < 0) inside = false;
        // Clamping t keeps the nearest point on the edge rather than on its endless line. The
        // small floor avoids dividing by zero on an edge of no length.
        float t = std::clamp(Vector2::Dot(c - a, ab) / std::fmax(Vector2::Dot(ab, ab), 1e-12f), 0.0f, 1.0f);
        Vector2 d = c - (a + ab * t);
        best = std::fmin(best, Vector2::Dot(d, d));
    }
    return inside || best < r * r;
}

// The bounds reject distant pairs before the costlier tests. All the comparisons are strict about
// overlap, so shapes that merely touch do not count.
bool ShapesOverlap(const Collider2D::WorldShape& a, const Collider2D::WorldShape& b) {
    if (a.boundsMax.x <= b.boundsMin.x || b.boundsMax.x <= a.boundsMin.x || a.boundsMax.y <= b.boundsMin.y ||
        b.boundsMax.y <= a.boundsMin.y)
        return false;
    if (a.isCircle && b.isCircle) return Vector2::Distance(a.center, b.center) < a.radius + b.radius;
    if (a.isCircle || b.isCircle) {
        const auto& circle = a.isCircle ? a : b;
        const auto& poly = a.isCircle ? b : a;
        // The pieces together make up the outline, so one hit is enough.
        for (const Poly& p : poly.pieces)
            if (PolyCircle(p, circle.center, circle.radius)) return true;
        return false;
    }
    for (const Poly& pa : a.pieces)
        for (const Poly& pb : b.pieces)
            if (PolyPoly(pa, pb)) return true;
    return false;
}

/// The scripts that hear a collider's messages: its object's, then its body's object's.
std::vector<Ref<ScriptBehaviour>> Listeners(const Collider2D& c) {
    std::vector<Ref<ScriptBehaviour>> out;
    GameObject* g = c.gameObject();
    // An inactive object hears nothing, and its body's scripts are not told on its behalf either.
    if (!g || !g->activeInHierarchy()) return out;
    for (ScriptBehaviour* s : g->GetComponents<ScriptBehaviour>()) out.emplace_back(s);
    // When the body sits on the collider's own object its scripts are already listed; adding them
    // again would deliver each message twice.
    if (Rigidbody2D* rb = c.attachedRigidbody(); rb && rb->gameObject() != g)
        for (ScriptBehaviour* s : rb->gameObject()->GetComponents<ScriptBehaviour>()) out.emplace_back(s);
    return out;
}

// The listeners are gathered as Refs before the first call and each is resolved just before its
// own, so a script destroyed by an earlier handler is skipped.
template <class Fn>
void Tell(const Collider2D& receiver, const char* call, Fn fn) {
    for (auto& ref : Listeners(receiver))
        if (ScriptBehaviour* s = ref.Get()) Dispatch(s, call, [&] { fn(*s); });
}

// Tells a's listeners about b, then b's about a. Handlers may destroy either collider, so Refs are
// held and the second half runs only if both are still there.
void TriggerMessage(Collider2D& a, Collider2D& b, bool enter) {
    Ref<Collider2D> ra(&a), rb(&b);
    const char* call = enter ? "OnTriggerEnter2D" : "OnTriggerExit2D";
    Tell(a, call, [&](ScriptBehaviour& s) {
        if (Collider2D* other = rb.Get()) enter ? s.OnTriggerEnter2D(*other) : s.OnTriggerExit2D(*other);
    });
    if (Collider2D* ca = ra.Get())
        if (Collider2D* cb = rb.Get())
            Tell(*cb, call,
                 [&](ScriptBehaviour& s) { enter ? s.OnTriggerEnter2D(*ca) : s.OnTriggerExit2D(*ca); });
}

Vector2 VelocityOf(const Collider2D& c) {
    Rigidbody2D* rb = c.attachedRigidbody();
    return rb ? rb->velocity() : Vector2{0, 0};
}

// Each side gets its own Collision2D, seen from itself. With a moving at (1,0) and b at (-2,0), a
// is told a relative velocity of (-3,0) and b is told (3,0).
void CollisionMessage(Collider2D& a, Collider2D& b) {
    Ref<Collider2D> ra(&a), rb(&b);
    auto tell = [](Collider2D& self, Collider2D& other) {
        Collision2D col;
        col.collider = &other;
        col.otherCollider = &self;
        col.rigidbody = other.attachedRigidbody();
        col.gameObject = other.gameObject();
        col.relativeVelocity = VelocityOf(other) - VelocityOf(self);
        Tell(self, "OnCollisionEnter2D", [&](ScriptBehaviour& s) { s.OnCollisionEnter2D(col); });
    };
    tell(a, b);
    if (Collider2D* ca = ra.Get())
        if (Collider2D* cb = rb.Get()) tell(*cb, *ca);
}

// Decides who takes part in a step. A collider without a body qualifies; one whose body is not
// simulated drops out, which also ends its contacts.
bool Live(const Collider2D* c) {
    if (!c || !c->isActiveAndEnabled() || c->gameObject()->isPrefab()) return false;
    Rigidbody2D* rb = c->attachedRigidbody();
    return !rb || rb->simulated;
}

}  // namespace

Transform* Collision2D::transform() const {
    return gameObject ? gameObject->transform() : nullptr;
}

// Looked up afresh on every call, so moving a collider to another parent takes effect at once.
Rigidbody2D* Collider2D::attachedRigidbody() const {
    return GetComponentInParent<Rigidbody2D>();
}

void Collider2D::OnEnable() {
    Physics2DWorld::Current().Add(this);
}
void Collider2D::OnDisable() {
    Physics2DWorld::Current().Remove(this);
}

// Builds both shapes on the spot, so it needs no Step and ignores enabled state, bodies and
// contacts.
bool Collider2D::Overlap(const Collider2D& a, const Collider2D& b) {
    WorldShape sa, sb;
    a.GetWorldShape(sa);
    b.GetWorldShape(sb);
    return ShapesOverlap(sa, sb);
}

void BoxCollider2D::GetWorldShape(WorldShape& out) const {
    Vector2 half = size * 0.5f, centre = offset;
    // A size of exactly zero on both axes means "use the RectTransform's rect". A rect at
    // (-50,-20) sized 100 by 40 gives half (50,20) round (0,0), and the offset is still added.
    if (size.x == 0 && size.y == 0)
        if (auto* rt = GetComponent<RectTransform>()) {
            Rect r = rt->rect();
            half = r.size() * 0.5f;
            centre = centre + r.center();
        }
    Poly local = {centre + Vector2{-half.x, -half.y}, centre + Vector2{half.x, -half.y},
                  centre + Vector2{half.x, half.y}, centre + Vector2{-half.x, half.y}};
    // ToWorld appends to the pieces, so a reused shape has to be emptied first.
    out = WorldShape{};
    ToWorld(*this, local, out);
    Bounds(out);
}

void CircleCollider2D::GetWorldShape(WorldShape& out) const {
    const Matrix4x4& m = transform()->localToWorldMatrix();
    out = WorldShape{};
    out.isCircle = true;
    out.center = Xy(m.MultiplyPoint3x4({offset.x, offset.y, 0}));
    Vector2 ax = Xy(m.MultiplyVector({1, 0, 0})), ay = Xy(m.MultiplyVector({0, 1, 0}));
    // The shape stays a circle under uneven scale, taking the larger axis: radius 1 scaled by
    // (2,3) becomes 3.
    out.radius = radius * std::fmax(ax.magnitude(), ay.magnitude());
    Bounds(out);
}

void PolygonCollider2D::GetWorldShape(WorldShape& out) const {
    out = WorldShape{};
    // Fewer than three points leave no pieces, so the collider overlaps nothing.
    if (points.size() >= 3) {
        Poly local;
        for (Vector2 p : points) local.push_back(p + offset);
        ToWorld(*this, local, out);
    }
    Bounds(out);
}

Physics2DWorld& Physics2DWorld::Current() {
    static Physics2DWorld world;
    return world;
}

void Physics2DWorld::Add(Collider2D* c) {
    for (auto& r : colliders_)
        if (r.Get() == c) return;
    colliders_.emplace_back(c);
}

void Physics2DWorld::Remove(Collider2D* c) {
    std::erase_if(colliders_, [c](const Ref<Collider2D>& r) { return !r || r.Get() == c; });
    // A trigger that goes away ends its overlaps now, while both objects can still hear of it.
    std::vector<Contact> ended;
    // Contacts are taken out before any message is sent, so a handler that adds or removes
    // colliders cannot disturb this loop or end the same pair twice.
    std::erase_if(contacts_, [&](const Contact& k) {
        bool involved = k.a.Get() == c || k.b.Get() == c;
        if (involved) ended.push_back(k);
        return involved;
    });
    for (Contact& k : ended)
        if (k.trigger && k.a && k.b) TriggerMessage(*k.a.Get(), *k.b.Get(), false);
}

// Forgets everything without sending exits.
void Physics2DWorld::Clear() {
    colliders_.clear();
    contacts_.clear();
}

// Measures velocities, builds shapes, compares every pair with the remembered contacts, and only
// then sends messages. Handlers may enable, disable or destroy colliders, which would upset the
// lists and raw pointers used before that point.
void Physics2DWorld::Step(float h) {
    // The loops below follow each Ref without checking it, so dead ones must go first.
    std::erase_if(colliders_, [](const Ref<Collider2D>& r) { return !r; });
    // Body velocities from their transforms' travel over the step.
    for (auto& ref : colliders_)
        if (Rigidbody2D* rb = ref->attachedRigidbody()) {
            Vector2 p = Xy(rb->transform()->position());
            // An untracked body has no last position to measure from, and a step of no length
            // cannot be divided by; both leave the velocity alone.
            if (rb->tracked_ && h > 0) rb->velocity_ = (p - rb->lastPosition_) / h;
            rb->lastPosition_ = p;
            rb->tracked_ = true;
        }

    // shapes[i] belongs to live[i]. Each shape is built once here and reused for all of its pairs.
    std::vector<Collider2D*> live;
    std::vector<Collider2D::WorldShape> shapes;
    for (auto& ref : colliders_)
        if (Live(ref.Get())) {
            live.push_back(ref.Get());
            shapes.emplace_back();
            ref->GetWorldShape(shapes.back());
        }

    for (Contact& k : contacts_) k.seen = false;
    struct Event {
        Ref<Collider2D> a, b;
        bool trigger, enter;
    };
    std::vector<Event> events;
    for (size_t i = 0; i < live.size(); ++i)
        for (size_t j = i + 1; j < live.size(); ++j) {
            Collider2D *a = live[i], *b = live[j];
            Rigidbody2D *ra = a->attachedRigidbody(), *rb = b->attachedRigidbody();
            // A pair needs at least one body, and colliders under the same body never meet each
            // other.
            if ((!ra && !rb) || ra == rb) continue;
            if (!ShapesOverlap(shapes[i], shapes[j])) continue;
            auto it = std::find_if(contacts_.begin(), contacts_.end(), [&](const Contact& k) {
                // Matched either way round, because a collider that was removed and added again
                // changes its place in the list.
                return (k.a.Get() == a && k.b.Get() == b) || (k.a.Get() == b && k.b.Get() == a);
            });
            if (it != contacts_.end()) {
                it->seen = true;
                continue;
            }
            // Kept with the contact, so a later change of isTrigger does not alter how this
            // contact ends.
            bool trigger = a->isTrigger || b->isTrigger;
            // Starts out seen, or the sweep below would drop it in the same step.
            contacts_.push_back({a, b, trigger, true});
            events.push_back({a, b, trigger, true});
        }
    // Pairs no longer touching (or with a side gone) end; their exits are told before the step's
    // enters, so a pointer passing from one segment to the next leaves one, then enters the other.
    std::vector<Event> exits;
    std::erase_if(contacts_, [&](const Contact& k) {
        if (k.seen) return false;
        // Solid pairs end silently; only triggers have an exit message.
        if (k.trigger && k.a && k.b) exits.push_back({k.a, k.b, true, false});
        return true;
    });
    events.insert(events.begin(), exits.begin(), exits.end());

    for (Event& e : events) {
        Collider2D *a = e.a.Get(), *b = e.b.Get();
        // An earlier event's handler may have destroyed either side.
        if (!a || !b) continue;
        if (e.trigger)
            TriggerMessage(*a, *b, e.enter);
        else if (e.enter)
            CollisionMessage(*a, *b);
    }
}

}  // namespace sling
