/*
 * Holds the parts of the field codecs that need no template: reading float tuples and colours, and
 * walking a record's fields by reflection. ValueCodec calls into these helpers, and the record
 * functions call back into each field's codec, so nested records recurse. Loaders report a problem
 * through the context and return false, which callers pass straight up.
 */
#include "engine/core/FieldCodecs.h"

#include <fmt/format.h>

#include <cstdlib>

#include "engine/core/StrictJson.h"

namespace sling {
namespace detail {

std::string JsonTypeError(const char* wanted, const nlohmann::json& got) {
    return fmt::format("expected {}, got {}", wanted, JsonExcerpt(got));
}

// Writes n consecutive floats from out, so callers pass the address of a vector's first member.
// Elements before a bad one have already been written when it fails.
bool LoadFloats(const nlohmann::json& v, float* out, int n, const char* what, LoadContext& ctx) {
    if (!v.is_array() || static_cast<int>(v.size()) != n) {
        ctx.Error(JsonTypeError(what, v));
        return false;
    }
    for (int i = 0; i < n; ++i) {
        if (!v[i].is_number()) {
            ctx.Error(JsonTypeError(what, v));
            return false;
        }
        out[i] = v[i].get<float>();
    }
    return true;
}

}  // namespace detail

// Zero is kept as the failure value: callers stop on it without reporting again.
uint32_t LoadContext::SceneReference(const std::string& path, const TypeInfo& wanted) {
    if (path.empty()) {
        Error("empty scene: reference");
        return 0;
    }
    return SceneRefs::Register(path, wanted);
}

bool LoadColorValue(Color& c, const nlohmann::json& v, LoadContext& ctx) {
    // "#rrggbb", "#rrggbbaa" or [r, g, b(, a)] in 0..1.
    if (v.is_string()) {
        const std::string s = v.get<std::string>();
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
            char* end = nullptr;
            unsigned long bits = std::strtoul(s.c_str() + 1, &end, 16);
            // Parsing must reach the end of the text; "#12zz00" stops at the first z and falls
            // through to the error.
            if (end && *end == '\0') {
                // Six digits get an opaque alpha: #ff8000 becomes 0xff8000ff, which splits into
                // 255, 128, 0, 255.
                if (s.size() == 7) bits = (bits << 8) | 0xff;
                c = Color::FromBytes((bits >> 24) & 0xff, (bits >> 16) & 0xff, (bits >> 8) & 0xff,
                                     bits & 0xff);
                return true;
            }
        }
    } else if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
        // Alpha starts at 1, so a three-element array gives an opaque colour.
        float f[4] = {1, 1, 1, 1};
        bool ok = true;
        for (size_t i = 0; i < v.size(); ++i) {
            if (!v[i].is_number())
                ok = false;
            else
                f[i] = v[i].get<float>();
        }
        if (ok) {
            c = {f[0], f[1], f[2], f[3]};
            return true;
        }
    }
    ctx.Error(detail::JsonTypeError("a colour \"#rrggbb\" or [r, g, b, a]", v));
    return false;
}

// Fields absent from the JSON keep the value they already have.
bool LoadRecordFields(const TypeInfo& type, void* record, const nlohmann::json& v, LoadContext& ctx) {
    for (auto it = v.begin(); it != v.end(); ++it) {
        const FieldInfo* f = type.FindField(it.key());
        if (!f) {
            ctx.Error(fmt::format("{} has no field \"{}\"", type.name(), it.key()));
            return false;
        }
        ctx.EnterField(it.key());
        if (!f->codec->Load(f->Get(record), it.value(), ctx)) return false;
        ctx.Leave();
    }
    return true;
}

void CopyRecordFields(const TypeInfo& type, void* dst, const void* src, CloneContext& ctx) {
    // Get takes a non-const pointer, hence the cast; Copy receives the source as const again.
    type.ForEachField(
        [&](const FieldInfo& f) { f.codec->Copy(f.Get(dst), f.Get(const_cast<void*>(src)), ctx); });
}

}  // namespace sling
