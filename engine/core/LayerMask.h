// A set of layers as 32 bits (bit n: layer n), as ray casts and cameras take it. Scene files write
// it as a list of layer names (["Default", "PlayerVehicle"]) or as the plain integer.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

namespace sling {

class LoadContext;
class CloneContext;

struct LayerMask {
    uint32_t value = 0;

    constexpr LayerMask() = default;
    constexpr LayerMask(uint32_t bits) : value(bits) {}
    constexpr operator uint32_t() const { return value; }
    constexpr bool Contains(int layer) const { return layer >= 0 && layer < 32 && (value >> layer) & 1u; }

    /// Layer number of a name in the project, -1 for an unknown or empty name.
    static int NameToLayer(std::string_view name);
    /// The name of a layer number, "" for an unnamed or out-of-range layer.
    static std::string LayerToName(int layer);
    /// The mask of the named layers; unknown names add nothing.
    static LayerMask GetMask(std::initializer_list<std::string_view> names);

    static constexpr LayerMask Everything() { return LayerMask(0xffffffffu); }

    // Scene-file form.
    bool LoadField(const nlohmann::json& v, LoadContext& ctx);
    void CopyField(const LayerMask& src, CloneContext&) { value = src.value; }
};

}  // namespace sling
