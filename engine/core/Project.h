// Project-wide settings from scenes/project.json: the build list (index -> scene name), the 32 named
// layers, the tags, which layers collide with which, and the physics step.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sling {

class Project {
public:
    static constexpr int kLayerCount = 32;
    static constexpr const char* kFile = "scenes/project.json";

    std::vector<std::string> buildScenes;         ///< build index -> scene name
    std::array<std::string, kLayerCount> layers;  ///< "" where a layer has no name
    std::vector<std::string> tags;
    /// Bit b of collisionMask[a]: layers a and b collide (kept symmetric).
    std::array<uint32_t, kLayerCount> collisionMask;
    float fixedDeltaTime = 0.02f;  ///< seconds per physics step
    /// The steps a project may ask for, in seconds.
    static constexpr double kMinFixedDeltaTime = 0.001;
    static constexpr double kMaxFixedDeltaTime = 0.1;

    /// The original engine's defaults: the built-in layers and tags, every layer colliding.
    Project();

    /// The project in use: scenes/project.json read on first use (a missing or malformed file is
    /// reported in one line and the defaults serve).
    static const Project& Current();
    /// Reads scenes/project.json again and uses it; false with one line in `error` when it is
    /// missing or malformed (the project in use then stays).
    static bool Reload(std::string& error);
    /// Uses a project given as text (tests, tools); `file` names it in error lines.
    static bool LoadFromText(const std::string& text, const std::string& file, std::string& error);
    /// Replaces the project in use.
    static void Use(const Project& project);

    /// Build index of a scene name, -1 when it is not in the build list.
    int BuildIndexOf(std::string_view sceneName) const;
    /// Layer number of a name, -1 for an unknown or empty name.
    int LayerOf(std::string_view name) const;
    bool HasTag(std::string_view tag) const;
    bool Collide(int layerA, int layerB) const;

    /// Layer collision query for physics (layers outside 0..31 never collide).
    static bool LayersCollide(int layerA, int layerB) { return Current().Collide(layerA, layerB); }
};

}  // namespace sling
