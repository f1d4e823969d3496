/*
 * Turns a prop into loose rigid pieces once enough damage lands within reach. ApplyDamage and
 * Initialize both lead to Break, which raises broken_ so that it runs only once. Break collects
 * the authored fragments or, finding none, lets GeneratePieces fill pieces_ with boxes; it then
 * gives the pieces colliders, bodies and velocity, and switches the prop off last. Sizes stay in
 * the prop's own space until its transform carries them to the world.
 */
#include "engine/physics/Destructible.h"

#include <algorithm>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Mesh.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace sling {

namespace {

/// Copies reflected fields as they are (references keep pointing where they did).
struct PlainCopy final : CloneContext {
    Object* Remap(Object* original) override { return original; }
};

/// A box of the given size centred on the origin, faces wound for the left-handed renderer.
std::shared_ptr<Mesh> MakeBox(Vector3 size) {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "fragment";
    // Half sizes: for a 1 × 2 × 4 box h is (0.5, 1, 2), so the +x face has its middle at (0.5, 0,
    // 0) and reaches 1 along y and 2 along z.
    const Vector3 h = size * 0.5f;
    const Vector3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    std::vector<uint32_t> tris;
    for (const Vector3& n : normals) {
        // Two axes spanning the face, ordered so that (u × v) points along n.
        Vector3 u = std::fabs(n.y) > 0.5f ? Vector3(1, 0, 0) : Vector3(0, 1, 0);
        Vector3 v = Vector3::Cross(n, u);
        u = Vector3::Cross(v, n);
        // Four fresh vertices per face, 24 in all, because a corner shared by three faces could
        // not hold three normals.
        const uint32_t base = static_cast<uint32_t>(mesh->vertices.size());
        const Vector3 c = Vector3::Scale(n, h);
        const Vector3 du = Vector3::Scale(u, h), dv = Vector3::Scale(v, h);
        mesh->vertices.push_back(c - du - dv);
        mesh->vertices.push_back(c + du - dv);
        mesh->vertices.push_back(c + du + dv);
        mesh->vertices.push_back(c - du + dv);
        for (int i = 0; i < 4; ++i) mesh->normals.push_back(n);
        mesh->uv.push_back({0, 0});
        mesh->uv.push_back({1, 0});
        mesh->uv.push_back({1, 1});
        mesh->uv.push_back({0, 1});
        // Clockwise seen from outside: 0, 2, 1 and 0, 3, 2.
        tris.insert(tris.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
    }
    mesh->subMeshes.push_back(std::move(tris));
    mesh->RecalculateBounds();
    return mesh;
}

/// The prop's extent in its own space: its mesh, else its box collider, else a unit cube.
Bounds LocalBounds(const GameObject& g) {
    if (const MeshFilter* mf = g.GetComponent<MeshFilter>())
        if (mf->sharedMesh && !mf->sharedMesh->vertices.empty()) {
            Bounds b;
            // Starts at a real vertex, so a mesh modelled away from its origin does not get the
            // origin drawn into its box.
            b.center = mf->sharedMesh->vertices.front();
            for (const Vector3& v : mf->sharedMesh->vertices) b.Encapsulate(v);
            return b;
        }
    if (const BoxCollider* box = g.GetComponent<BoxCollider>()) {
        Bounds b;
        b.center = box->center;
        b.extents = box->size * 0.5f;
        return b;
    }
    Bounds b;
    b.extents = Vector3::one() * 0.5f;
    return b;
}

/// World box around the prop (its local bounds carried through its transform).
Bounds WorldBounds(const GameObject& g) {
    const Bounds local = LocalBounds(g);
    const Transform* t = g.transform();
    Bounds b;
    b.center = t->TransformPoint(local.center);
    bool first = true;
    // The bits of i choose the corner's signs: i = 5 is +x, -y, +z. The world box can be looser
    // than the prop: a unit cube turned 45° about y measures about 1.41 across.
    for (int i = 0; i < 8; ++i) {
        const Vector3 corner = local.center + Vector3((i & 1) ? local.extents.x : -local.extents.x,
                                                      (i & 2) ? local.extents.y : -local.extents.y,
                                                      (i & 4) ? local.extents.z : -local.extents.z);
        const Vector3 w = t->TransformPoint(corner);
        if (first) {
            b.center = w;
            b.extents = Vector3::zero();
            first = false;
        } else {
            b.Encapsulate(w);
        }
    }
    return b;
}

}  // namespace

void Destructible::Reflect(TypeBuilder<Destructible>& t) {
    t.Field<&Destructible::damageThreshold>()
        .Field<&Destructible::fragments>()
        .Field<&Destructible::piecesPerAxis>()
        .Field<&Destructible::fragmentMass>()
        .Field<&Destructible::explosionImpulse>()
        .Method("Initialize", &Destructible::Initialize);
}

void Destructible::ApplyDamage(float damage, Vector3 worldPoint, float radius) {
    // Written as !(damage > 0) so that NaN is turned away along with zero and negative damage; a
    // NaN in damage_ would keep the threshold test false for good.
    if (broken_ || !(damage > 0.0f) || !gameObject()) return;
    const Bounds b = WorldBounds(*gameObject());
    // Clamping the hit to the box gives the box's nearest point, which is the hit itself when it
    // lies inside, at distance 0. A hit out of reach adds nothing.
    const Vector3 nearest = Vector3::Max(b.min(), Vector3::Min(b.max(), worldPoint));
    if (Vector3::Distance(nearest, worldPoint) > std::max(radius, 0.0f)) return;
    damage_ += damage;
    if (damage_ >= damageThreshold) Break(worldPoint, radius);
}

void Destructible::Initialize() {
    if (broken_ || !gameObject()) return;
    Break(WorldBounds(*gameObject()).center, 0.0f);
}

void Destructible::Break(Vector3 worldPoint, float) {
    // Set first, so a call to ApplyDamage or Initialize made while the pieces are being set up
    // returns at once.
    broken_ = true;
    GameObject* prop = gameObject();
    Transform* parent = prop->transform()->parent();
    Rigidbody* propBody = prop->GetComponent<Rigidbody>();
    const Vector3 carried = propBody ? propBody->velocity() : Vector3::zero();

    pieces_.clear();
    for (const Ref<GameObject>& ref : fragments)
        if (GameObject* f = ref.Get()) {
            // Authored pieces leave the prop first, or they would go dark with it.
            if (f->transform()->IsChildOf(*prop->transform())) f->transform()->SetParent(parent, true);
            f->SetActive(true);
            pieces_.push_back(f);
        }
    if (pieces_.empty()) GeneratePieces();

    // A prop of mass 10 in 8 pieces gives 1.25 each; the max keeps the divisor above 0. This mass
    // goes only to bodies added below, while a piece that brings its own body keeps that body's
    // mass.
    const int count = std::max(static_cast<int>(pieces_.size()), 1);
    const float mass =
        fragmentMass > 0.0f ? fragmentMass : (propBody ? propBody->mass / static_cast<float>(count) : 1.0f);
    for (const Ref<GameObject>& ref : pieces_) {
        GameObject* f = ref.Get();
        if (!f) continue;
        if (!f->GetComponent<Collider>()) {
            const Bounds local = LocalBounds(*f);
            auto* box = f->AddComponent<BoxCollider>();
            box->center = local.center;
            box->size = local.size();
        }
        Rigidbody* rb = f->GetComponent<Rigidbody>();
        if (!rb) {
            rb = f->AddComponent<Rigidbody>();
            rb->mass = mass;
        }
        rb->SetIsKinematic(false);
        rb->WakeUp();
        // The prop's velocity goes on before the explosion adds to it, so the pieces of a moving
        // prop keep travelling.
        rb->AddForce(carried, ForceMode::VelocityChange);
        rb->AddExplosionForce(explosionImpulse, worldPoint, 0.0f, 0.0f, ForceMode::Impulse);
    }
    prop->SetActive(false);
}

void Destructible::GeneratePieces() {
    GameObject* prop = gameObject();
    Transform* t = prop->transform();
    const Bounds local = LocalBounds(*prop);
    // At most 8 per axis, so no more than 512 pieces; 2 gives 8. Zero and negative values become
    // 1, a single piece the size of the prop.
    const int n = std::clamp(piecesPerAxis, 1, 8);
    const Vector3 cell = local.size() / static_cast<float>(n);
    const std::shared_ptr<Mesh> box = MakeBox(cell);

    // Pieces are drawn like the prop: a copy of its mesh renderer (a render-module type found by name).
    const TypeInfo* rendererType = TypeRegistry::Find("MeshRenderer");
    Component* renderer = rendererType ? prop->GetComponent(*rendererType) : nullptr;
    PlainCopy copy;

    int index = 0;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            for (int k = 0; k < n; ++k) {
                // Middle of cell (i, j, k): a unit cube cut in 2 has cells of 0.5 with centres at
                // -0.25 and 0.25 on each axis.
                const Vector3 centre =
                    local.min() +
                    Vector3::Scale(cell, Vector3(static_cast<float>(i) + 0.5f, static_cast<float>(j) + 0.5f,
                                                 static_cast<float>(k) + 0.5f));
                GameObject* g = GameObject::Create(prop->name + " fragment " + std::to_string(index++));
                g->layer = prop->layer;
                // Sharing the prop's parent lets its local scale be copied as it stands. Cell and
                // mesh are in the prop's unscaled space, so that scale brings them to size.
                if (Transform* p = t->parent()) g->transform()->SetParent(p, false);
                g->transform()->SetPositionAndRotation(t->TransformPoint(centre), t->rotation());
                g->transform()->SetLocalScale(t->localScale());
                g->AddComponent<MeshFilter>()->sharedMesh = box;
                if (renderer) {
                    Component* r = g->AddComponent(*rendererType);
                    if (r)
                        rendererType->ForEachField([&](const FieldInfo& f) {
                            // The new renderer keeps its own enabled state, whatever the prop's
                            // was.
                            if (f.name == "enabled") return;
                            f.codec->Copy(f.Get(static_cast<Object*>(r)),
                                          f.Get(static_cast<Object*>(renderer)), copy);
                        });
                }
                auto* collider = g->AddComponent<BoxCollider>();
                collider->size = cell;
                pieces_.push_back(g);
            }
}

}  // namespace sling
