// The render world: everything that is switched on and may draw this frame, kept up to date by the
// components' OnEnable / OnDisable so the renderer never walks the scene tree. Engine-internal.
#pragma once

#include <vector>

namespace sling {

class Renderer;
class MeshRenderer;
class SkinnedMeshRenderer;
class SpriteRenderer;
class LineRenderer;
class ParticleSystem;
class Camera;
class Light;

struct RenderWorld {
    std::vector<MeshRenderer*> meshes;
    std::vector<SkinnedMeshRenderer*> skinned;
    std::vector<SpriteRenderer*> sprites;
    std::vector<LineRenderer*> lines;
    std::vector<ParticleSystem*> particles;
    std::vector<Camera*> cameras;  ///< in the order they were switched on
    std::vector<Light*> lights;

    static RenderWorld& Get();

    void Add(Renderer* r);
    void Remove(Renderer* r);
    void Add(ParticleSystem* p);
    void Remove(ParticleSystem* p);
};

}  // namespace sling
