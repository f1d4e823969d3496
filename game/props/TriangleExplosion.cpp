/*
 * Breaks an object into one flying piece per triangle of its mesh when a collider tagged "Player"
 * enters its trigger. OnTriggerEnter starts SplitMesh as a coroutine, which waits briefly,
 * disables the collider, has TriangleMesh build a mesh for each piece, throws the pieces with
 * random blasts and hides the original, destroying it a second later. Each piece is an object of
 * its own with its own mesh and lifetime.
 */
#include "game/props/TriangleExplosion.h"

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Renderer.h"

using namespace sling;

namespace {

constexpr float kExplosionRadius = 5.0f;

template <class T>
T At(const std::vector<T>& list, uint32_t i) {
    // A mesh may hold fewer normals or texture coordinates than vertices. A missing entry becomes
    // a value-initialised T, so the piece's three lists keep equal length.
    return i < list.size() ? list[i] : T{};
}

}  // namespace

void TriangleExplosion::OnTriggerEnter(Collider& other) {
    if (other.CompareTag("Player")) StartCoroutine(SplitMesh(true));
}

std::shared_ptr<Mesh> TriangleExplosion::TriangleMesh(const Mesh& source, uint32_t a, uint32_t b,
                                                      uint32_t c) {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "Triangle";
    for (uint32_t i : {a, b, c}) {
        mesh->vertices.push_back(At(source.vertices, i));
        mesh->normals.push_back(At(source.normals, i));
        mesh->uv.push_back(At(source.uv, i));
    }
    // The same triangle in both windings, so the piece shows from either side where back faces are
    // culled.
    mesh->subMeshes.push_back({0, 1, 2, 2, 1, 0});
    mesh->RecalculateBounds();
    return mesh;
}

Coroutine TriangleExplosion::SplitMesh(bool destroy) {
    co_await WaitForSeconds(0.11f);
    auto* filter = GetComponent<MeshFilter>();
    auto* skinned = GetComponent<SkinnedMeshRenderer>();
    // Waits a single frame when either is missing, then goes on with whichever exists.
    if (!filter || !skinned) co_await NextFrame{};

    if (auto* collider = GetComponent<Collider>()) collider->SetEnabled(false);

    // Held for the split: the pieces copy what they need from it. No mesh at all splits as empty.
    std::shared_ptr<Mesh> held = filter ? filter->sharedMesh : (skinned ? skinned->sharedMesh : nullptr);
    // A named const object lets the conditional below bind to one mesh or the other without
    // copying it; a temporary in its place would force a copy.
    const Mesh empty;
    const Mesh& source = held ? *held : empty;
    std::vector<std::shared_ptr<Material>> materials;
    if (auto* renderer = GetComponent<MeshRenderer>())
        materials = renderer->sharedMaterials;
    else if (skinned)
        materials = skinned->sharedMaterials;

    Transform* t = transform();
    const Vector3 position = t->position();
    const Quaternion rotation = t->rotation();
    // The pieces' vertices are in the prop's own frame, so they take its scale as well as its pose.
    const Vector3 scale = t->lossyScale();
    for (int s = 0; s < source.subMeshCount(); ++s) {
        const std::vector<uint32_t>& indices = source.GetTriangles(s);
        // A sub-mesh without a material of its own draws with the first.
        std::shared_ptr<Material> material = s < static_cast<int>(materials.size())
                                                 ? materials[static_cast<size_t>(s)]
                                                 : (materials.empty() ? nullptr : materials.front());
        // Testing i + 2 drops an incomplete last triangle and avoids the unsigned wrap that size()
        // - 2 would have on an empty list. 7 indices give two pieces, at i 0 and 3.
        for (size_t i = 0; i + 2 < indices.size(); i += 3) {
            GameObject* piece = GameObject::Create("Triangle " + std::to_string(i / 3));
            piece->transform()->SetPositionAndRotation(position, rotation);
            piece->transform()->SetLocalScale(scale);
            auto* renderer = piece->AddComponent<MeshRenderer>();
            if (material) renderer->SetSharedMaterial(material);
            piece->AddComponent<MeshFilter>()->sharedMesh =
                TriangleMesh(source, indices[i], indices[i + 1], indices[i + 2]);

            auto* body = piece->AddComponent<Rigidbody>();
            // The draws of one piece in this order: the blast's offset x, y, z, its strength, the
            // piece's life.
            const float x = Random::Range(-0.1f, 0.1f);
            const float y = Random::Range(0.0f, 0.1f);
            const float z = Random::Range(-0.1f, 0.1f);
            const int strength = Random::Range(30, 1000);
            // Every piece starts at the prop's own position, so the blast centre and strength
            // drawn for each one are what make them scatter differently. The centre is never below
            // that position.
            body->AddExplosionForce(static_cast<float>(strength), position + Vector3(x, y, z),
                                    kExplosionRadius);
            // A life of 0.2 to 0.7 s ends before the one-second wait below does, so the pieces are
            // due to go before the hidden prop.
            Destroy(piece, 0.2f + Random::Range(0.0f, 0.5f));
        }
    }

    if (auto* renderer = GetComponent<Renderer>()) renderer->SetEnabled(false);
    co_await WaitForSeconds(1.0f);
    // With `destroy` false the object stays, hidden and with its collider disabled.
    if (destroy && gameObject()) Destroy(gameObject());
}
