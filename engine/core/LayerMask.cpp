/*
 * Reads a layer mask from scene JSON, either an integer taken as raw bits or an array of names
 * looked up through the load context.
 */
#include "engine/core/LayerMask.h"

#include <fmt/format.h>

#include "engine/core/Reflection.h"

namespace sling {

bool LayerMask::LoadField(const nlohmann::json& v, LoadContext& ctx) {
    if (v.is_number_integer()) {
        // -1 is "Everything", as the original engine writes it.
        value = static_cast<uint32_t>(v.get<int64_t>());
        return true;
    }
    if (!v.is_array()) {
        ctx.Error(detail::JsonTypeError("a list of layer names", v));
        return false;
    }
    // Gathered apart from value, so a bad name leaves the old mask in place. Layers 0 and 8 give 1
    // | 256 = 257; an empty list gives 0.
    uint32_t bits = 0;
    for (const auto& name : v) {
        if (!name.is_string()) {
            ctx.Error(detail::JsonTypeError("a list of layer names", v));
            return false;
        }
        int layer = ctx.LayerFromName(name.get<std::string>());
        if (layer < 0) {
            ctx.Error(fmt::format("unknown layer \"{}\"", name.get<std::string>()));
            return false;
        }
        bits |= 1u << layer;
    }
    value = bits;
    return true;
}

}  // namespace sling
