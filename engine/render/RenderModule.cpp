#include "engine/render/RenderModule.h"

#include <fmt/format.h>

#include <memory>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Paths.h"
#include "engine/render/BuiltinTextures.h"
#include "engine/render/Camera.h"
#include "engine/render/Gl.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshDent.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteRenderer.h"

// The mesh asset kind arrives with the scene files; until then primitives are built in code only.
#if __has_include("engine/core/MeshAssets.h")
#include "engine/core/MeshAssets.h"
#define SLING_HAS_MESH_ASSETS 1
#endif

namespace sling {

namespace {

std::unique_ptr<RenderSystem>& Installed() {
    static std::unique_ptr<RenderSystem> s;
    return s;
}

// "assets/<path>.texture.json", beside an image: how it is sampled, as an importer would set it.
// {"wrapMode": "Repeat"|"Clamp", "filterMode": "Point"|"Bilinear"|"Trilinear"}; both optional.
// Without the file an image clamps and filters bilinearly, which suits UI art; a surface texture
// tiled across a course says Repeat (and Trilinear, so it does not shimmer in the distance).
// A damaged settings file costs only the settings: one line, and the defaults.
void ApplyImportSettings(Texture2D& t, const std::string& path) {
    const std::string file = "assets/" + path + ".texture.json";
    auto text = Paths::ReadAsset(file);
    if (!text) return;
    auto doc = nlohmann::json::parse(*text, nullptr, false);
    auto bad = [&](const std::string& why) { Log::Error(file + ": " + why + "; the defaults apply"); };
    if (!doc.is_object()) return bad("not a JSON object");
    TextureWrapMode wrap = t.wrapMode;
    FilterMode filter = t.filterMode;
    for (const auto& [key, v] : doc.items()) {
        const std::string value = v.is_string() ? v.get<std::string>() : v.dump();
        if (key == "wrapMode" && value == "Repeat") {
            wrap = TextureWrapMode::Repeat;
        } else if (key == "wrapMode" && value == "Clamp") {
            wrap = TextureWrapMode::Clamp;
        } else if (key == "filterMode" && (value == "Point" || value == "Bilinear" || value == "Trilinear")) {
            filter = value == "Point"      ? FilterMode::Point
                     : value == "Bilinear" ? FilterMode::Bilinear
                                           : FilterMode::Trilinear;
        } else if (key == "wrapMode" || key == "filterMode") {
            return bad(fmt::format("\"{}\" cannot be {}", key, value));
        } else {
            return bad(fmt::format("no setting \"{}\"", key));
        }
    }
    t.wrapMode = wrap;
    t.filterMode = filter;
}

std::shared_ptr<Texture2D> LoadTexture(const std::string& path, std::string& error) {
    if (path.rfind("builtin/", 0) == 0) {
        auto t = MakeBuiltinTexture(path.substr(8));
        if (!t) error = "no builtin texture \"" + path.substr(8) + "\"";
        return t;
    }
    std::string file = "assets/" + path + ".png";
    auto bytes = Paths::ReadAsset(file);
    if (!bytes) {
        error = "cannot read " + file;
        return nullptr;
    }
    std::string why;
    if (auto t = Texture2D::Decode(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size(), why)) {
        ApplyImportSettings(*t, path);
        return t;
    }
    // A file that is not there is a wrong reference and refused; a damaged one costs only its
    // picture: what uses it shows the checker instead.
    Log::Error(file + ": " + why + "; the checker texture is shown instead");
    return MakeBuiltinTexture("checker");
}

template <class T>
std::shared_ptr<T> LoadJsonAsset(const std::string& path, const char* suffix, std::string& error) {
    std::string file = "assets/" + path + suffix;
    auto text = Paths::ReadAsset(file);
    if (!text) {
        error = "cannot read " + file;
        return nullptr;
    }
    return T::FromJson(*text, file, error);
}

bool Install(Runtime& rt, RenderSystem::Mode mode, std::string& error) {
    UninstallRender(rt);
    auto sys = std::make_unique<RenderSystem>();
    if (!sys->Open(mode, rt.options().screenWidth, rt.options().screenHeight, error)) return false;
    if (mode == RenderSystem::Mode::Window) {
        // The window's drawable may differ from the asked size (high-DPI screens, tiling window
        // managers): tell the input layer the real one first thing.
        InputEvent e;
        e.type = InputEventType::Resize;
        e.x = static_cast<float>(sys->width());
        e.y = static_cast<float>(sys->height());
        rt.PushEvent(e);
    }
    rt.AddSubsystem(sys.get());
    Installed() = std::move(sys);
    return true;
}

}  // namespace

void RegisterRenderTypes() {
    RegisterType<Camera>();
    RegisterType<Light>();
    RegisterType<MeshRenderer>();
    RegisterType<SkinnedMeshRenderer>();
    RegisterType<SpriteRenderer>();
    RegisterType<LineRenderer>();
    RegisterType<ParticleSystem>();
    RegisterType<SceneLighting>();
    RegisterType<MeshDent>();
#ifdef SLING_HAS_MESH_ASSETS
    MeshAssets::SetPrimitiveGenerator(&Primitives::FromReference);
#endif
    Assets::RegisterLoader("texture",
                           [](const std::string& path, std::string& error) -> std::shared_ptr<Asset> {
                               return LoadTexture(path, error);
                           });
    Assets::RegisterLoader(
        "sprite", [](const std::string& path, std::string& error) -> std::shared_ptr<Asset> {
            auto tex = std::dynamic_pointer_cast<Texture2D>(Assets::Load("texture:" + path, error));
            if (!tex) return nullptr;
            return Sprite::Create(tex);
        });
    Assets::RegisterLoader("material",
                           [](const std::string& path, std::string& error) -> std::shared_ptr<Asset> {
                               return LoadJsonAsset<Material>(path, ".material.json", error);
                           });
    Assets::RegisterLoader("particles",
                           [](const std::string& path, std::string& error) -> std::shared_ptr<Asset> {
                               return LoadJsonAsset<ParticleSettings>(path, ".particles.json", error);
                           });
}

void InstallRender(Runtime& rt) {
    if (rt.options().headless) return;
    std::string error;
    if (!Install(rt, RenderSystem::Mode::Window, error)) Log::Error("Renderer: " + error);
}

bool InstallOffscreenRender(Runtime& rt, std::string& error) {
    return Install(rt, RenderSystem::Mode::Offscreen, error);
}

void UninstallRender(Runtime& rt) {
    if (!Installed()) return;
    rt.RemoveSubsystem(Installed().get());
    Installed().reset();
}

}  // namespace sling

namespace sling {

Window* GameWindow() {
    RenderSystem* r = RenderSystem::Get();
    return r && r->mode() == RenderSystem::Mode::Window ? r->window() : nullptr;
}

std::shared_ptr<Texture2D> CaptureFrame() {
    RenderSystem* r = RenderSystem::Get();
    return r ? r->Capture() : nullptr;
}

void RenderFrameNow(float alpha) {
    if (RenderSystem* r = RenderSystem::Get()) r->RenderNow(alpha);
}

void FinishGpuWork() {
    if (RenderSystem::Get()) gl::Finish();
}

void RecordGlCalls(GlCommandLog* log) {
    gl::Record(log);
}

const FrameStats* LastFrameStats() {
    RenderSystem* r = RenderSystem::Get();
    return r ? &r->renderer().stats() : nullptr;
}

}  // namespace sling
