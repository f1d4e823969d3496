/*
 * Connects the UI to the runtime through one subsystem and registers the UI's types and sprite
 * loader. Input is queued as it arrives and handed over in one batch at the UI event step, while
 * drawing happens in the render hook. The subsystem is owned by a static pointer here and the
 * runtime is given its raw address, so it has to be removed from the runtime before it is
 * destroyed.
 */
#include "engine/ui/UIModule.h"

#include <memory>
#include <string>

#include "engine/core/Asset.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/render/Canvas2D.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Collider2D.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Font.h"
#include "engine/ui/Image.h"
#include "engine/ui/KeyNavigation.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/StartupReport.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIArt.h"
#include "engine/ui/UISystem.h"

namespace sling {
namespace {

/// The UI's hooks: pointer and key events before Update, 2D overlaps after each physics step, drawing
/// into the 2D layer before the renderer draws it.
class UISubsystem final : public Subsystem {
public:
    explicit UISubsystem(Runtime& rt) : rt_(rt) {}
    void OnInput(const std::vector<InputEvent>& events) override {
        // Other event types are dropped here. Kept events stay in arrival order until OnUIEvents,
        // even when several input calls come before it.
        for (const InputEvent& e : events)
            if (e.type == InputEventType::PointerDown || e.type == InputEventType::PointerMove ||
                e.type == InputEventType::PointerUp || e.type == InputEventType::FocusLost ||
                e.type == InputEventType::KeyDown)
                pending_.push_back(e);
    }
    void OnFixedStep(float h) override { Physics2DWorld::Current().Step(h); }
    void OnUIEvents() override {
        std::vector<InputEvent> events;
        // The queue is emptied before dispatch, so an event queued while handlers run waits for
        // the next batch and does not disturb the loop over this one.
        events.swap(pending_);
        UISystem::DispatchEvents(events, Time::unscaledDeltaTime());
    }
    void OnRender(float) override {
        if (Canvas2D* c = Canvas2D::Active()) UISystem::Draw(*c);
        if (!rt_.options().headless)
            if (auto line = startup_.FrameShown(StartupReport::SecondsSinceStart(), rt_.activeScene()))
                Log::Info(*line);
    }
    void OnSceneUnloading(Scene&) override { EventSystem::Reset(); }
    int order() const override { return 0; }

private:
    Runtime& rt_;
    std::vector<InputEvent> pending_;
    StartupReport startup_;
};

std::unique_ptr<UISubsystem>& Installed() {
    static std::unique_ptr<UISubsystem> s;
    return s;
}

}  // namespace

void RegisterUITypes() {
    RegisterType<RectTransform>();
    RegisterType<Canvas>();
    RegisterType<CanvasGroup>();
    RegisterType<RectMask2D>();
    RegisterType<Image>();
    RegisterType<Text>();
    RegisterType<Button>();
    RegisterType<Toggle>();
    RegisterType<ScrollRect>();
    RegisterType<EventTrigger>();
    RegisterType<BackKey>();
    RegisterType<PressOnAppPause>();
    RegisterType<NoKeyNavigation>();
    RegisterType<Rigidbody2D>();
    RegisterType<BoxCollider2D>();
    RegisterType<CircleCollider2D>();
    RegisterType<PolygonCollider2D>();
    RegisterFontLoader();
    // "sprite:ui/<name>" is vector art registered with UIArt (the game registers its own); every
    // other sprite is the render module's.
    AssetLoader files = Assets::FindLoader("sprite");
    Assets::RegisterLoader("sprite",
                           [files](const std::string& path, std::string& error) -> std::shared_ptr<Asset> {
                               // For "ui/star" the three characters of the prefix are cut and
                               // "star" is looked up. A name with no art registered falls through
                               // to the earlier loader.
                               if (path.rfind("ui/", 0) == 0)
                                   if (auto art = UIArt::Find(std::string_view(path).substr(3))) return art;
                               if (files) return files(path, error);
                               error = "no sprite " + path;
                               return nullptr;
                           });
}

void InstallUI(Runtime& rt) {
    UninstallUI(rt);
    // Needed even after the call above, which returns early without a reset when nothing was
    // installed.
    EventSystem::Reset();
    Installed() = std::make_unique<UISubsystem>(rt);
    rt.AddSubsystem(Installed().get());
}

void UninstallUI(Runtime& rt) {
    if (!Installed()) return;
    // The runtime must let go of the pointer first, as the reset on the next line destroys the
    // object behind it.
    rt.RemoveSubsystem(Installed().get());
    Installed().reset();
    EventSystem::Reset();
    Physics2DWorld::Current().Clear();
}

}  // namespace sling
