// `slingstunt walk --mode M --level N`: the designer's way to look around a course. It writes the keys
// a level pick writes (ignoring locks, as `play` does), opens the gameplay scene, hides its interface
// and puts a first-person walker (FPScamera) on the ground a few steps behind the sling, facing the
// aim point. In the window: the mouse looks, the movement axes walk, Shift runs, Space jumps, Escape
// frees the pointer, closing the window quits. With --headless it runs --frames frames and prints one
// JSON line with where the walker stands.
//
// The window layer does not apply the cursor lock, so the walk loop does: while the walker holds the
// pointer locked, SDL's relative mouse mode is on and the mouse's motion reaches the game as a
// pointer that moves without meeting the window's edges.
#include <SDL2/SDL.h>
#include <fmt/format.h>

#include <chrono>
#include <cmath>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/Commands.h"
#include "app/Output.h"
#include "app/SceneArgument.h"
#include "app/Session.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/NumberText.h"
#include "engine/core/Prefs.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Cursor.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderModule.h"
#include "engine/render/Window.h"
#include "engine/ui/Canvas.h"
#include "game/cameras/FPScamera.h"
#include "game/level/GameManager.h"
#include "game/level/touchcontroler.h"
#include "game/progress/Keys.h"

using namespace sling;
using Quillmark::AssetMap::FPScamera;

namespace {

constexpr const char* kScene = "mainscene";
constexpr float kBehindSling = 6.0f;  ///< units the walker starts behind the sling
constexpr float kEyeHeight = 1.6f;

/// The highest solid surface below `from` (trigger volumes are looked through); false when none.
bool GroundBelow(Vector3 from, Vector3& ground) {
    for (int i = 0; i < 64; ++i) {
        RaycastHit hit;
        if (!Physics::Raycast(from, Vector3::down(), hit, 1000.0f)) return false;
        if (!hit.collider->isTrigger) {
            ground = hit.point;
            return true;
        }
        from = hit.point + Vector3::down() * 0.01f;
    }
    return false;
}

/// The walker: a character-controller body, feet at its position, with the view as its child.
FPScamera* MakeWalker(Vector3 feet, float heading) {
    GameObject* body = GameObject::Create("Walker");
    body->transform()->SetPositionAndRotation(feet, Quaternion::Euler(0.0f, heading, 0.0f));
    auto* capsule = body->AddComponent<CharacterController>();
    capsule->height = 1.8f;
    capsule->radius = 0.4f;
    capsule->center = {0.0f, 0.9f, 0.0f};
    GameObject* eye = GameObject::Create("Main Camera");
    eye->tag = "MainCamera";
    eye->transform()->SetParent(body->transform(), false);
    eye->transform()->SetLocalPosition({0.0f, kEyeHeight, 0.0f});
    auto* camera = eye->AddComponent<Camera>();
    camera->depth = 100.0f;
    camera->farClipPlane = 3000.0f;
    return body->AddComponent<FPScamera>();
}

/// A float as JSON in its shortest text that reads back to the same float.
nlohmann::json Num(float v) {
    return std::isfinite(v) ? nlohmann::json::parse(NumberText::Shortest(v)) : nlohmann::json();
}

/// Hides what is drawn over the course: every root canvas (the HUD, panels, banners).
void HideInterface() {
    for (Canvas* c : Canvas::RootCanvasesInDrawOrder()) c->SetEnabled(false);
}

class WalkCommand final : public Command {
public:
    void Define(CLI::App& app) override {
        sub_ = app.add_subcommand(
            "walk",
            "Walk through a level's course in a window with a first-person camera, starting behind the "
            "sling: the mouse looks, W/A/S/D or the arrows walk, Shift runs, Space jumps, Escape frees the "
            "pointer, closing the window quits. Writes the keys a level pick writes and ignores locks.");
        AddLevelOptions(*sub_, mode_, level_);
        sub_->add_option("--frames", frames_,
                         "With --headless: frames of 1/60 s to run before reporting (default 1)")
            ->check(CLI::Range(1, 1000000));
    }

    bool Chosen() const override { return sub_->parsed(); }

    int Run(const AppOptions& options) override {
        GameSession session(options);
        std::string error;
        if (!session.Start(error)) return Refuse(error, 2);
        WriteLevelPick();
        if (!OpenSceneArgument(kScene, error)) return Refuse(error, 2);
        GameManager* gm = GameManager::instance.Get();
        if (!gm || !gm->sling)
            return Refuse("walk: the gameplay scene has no level controller with a sling", 1);

        // Nothing of the shot answers the keys: the touch controller (whose keys roll the car) rests,
        // and the scene's own cameras give way to the walker's.
        if (touchcontroler* touch = touchcontroler::instance.Get()) touch->SetEnabled(false);
        for (Scene* scene : session.runtime().loadedScenes())
            for (const auto& root : scene->roots())
                for (Camera* c : root->GetComponentsInChildren<Camera>(true)) c->SetEnabled(false);
        HideInterface();

        const Transform* sling = gm->sling.Get();
        Vector3 start = sling->position() - sling->forward() * kBehindSling;
        float heading = sling->eulerAngles().y;
        if (const Transform* aim = gm->shootdirection.Get()) {
            const Vector3 to = aim->position() - start;
            if (std::fabs(to.x) + std::fabs(to.z) > 1e-3f) heading = std::atan2(to.x, to.z) * Mathf::Rad2Deg;
        }
        Vector3 ground;
        if (GroundBelow(start + Vector3::up() * 100.0f, ground)) start = ground + Vector3::up() * 0.05f;
        FPScamera* walker = MakeWalker(start, heading);
        Log::Info(fmt::format("walk: mode {} level {}, starting at ({}, {}, {}) facing {} degrees", mode_,
                              level_, start.x, start.y, start.z, heading));

        Runtime& rt = session.runtime();
        if (options.headless) {
            rt.RunFrames(frames_);
            const Vector3 p = walker->transform()->position();
            const Vector3 q = gm->sling ? gm->sling->position() : Vector3::zero();
            nlohmann::json result = {{"mode", mode_},
                                     {"level", level_},
                                     {"position", {Num(p.x), Num(p.y), Num(p.z)}},
                                     {"heading", Num(walker->transform()->eulerAngles().y)},
                                     {"sling", {Num(q.x), Num(q.y), Num(q.z)}},
                                     {"grounded", walker->IsGrounded()},
                                     {"pointerLocked", Cursor::lockState() == CursorLockMode::Locked}};
            std::cout << JsonLine(result) << std::endl;
            return 0;
        }
        return RunWalkWindow(rt);
    }

private:
    void WriteLevelPick() const {
        Prefs::SetInt(Keys::mode, mode_);
        Prefs::SetInt(Keys::CurrentLevel, level_ + 20 * mode_);
        Prefs::SetInt(Keys::Quest(mode_), level_);
        Prefs::SetInt(Keys::NewLevel(mode_), level_);
        if (mode_ == 0) Prefs::SetInt(Keys::tutorial, 0);
        Prefs::SetInt(Keys::GameRestarted_, 0);
    }

    /// The window's frames, as the game's own loop runs them, with the locked pointer made relative.
    static int RunWalkWindow(Runtime& rt) {
        Window* window = GameWindow();
        if (!window) return Refuse("slingstunt: no game window could be opened (try --headless)", 1);
        using Clock = std::chrono::steady_clock;
        auto last = Clock::now();
        std::vector<InputEvent> events;
        bool relative = false;
        // The pointer the game sees: moved by the mouse's motion while locked, by the real pointer
        // (shifted to carry on from there) while free.
        float pointerX = static_cast<float>(window->width()) * 0.5f;
        float pointerY = static_cast<float>(window->height()) * 0.5f;
        float offsetX = 0.0f, offsetY = 0.0f;
        while (!rt.quitRequested() && !Platform::QuitRequested()) {
            const bool locked = Cursor::lockState() == CursorLockMode::Locked;
            if (locked != relative) {
                relative = locked && SDL_SetRelativeMouseMode(SDL_TRUE) == 0;
                if (!locked) SDL_SetRelativeMouseMode(SDL_FALSE);
                SDL_GetRelativeMouseState(nullptr, nullptr);  // forget the motion from before
                if (!relative) {
                    int x = 0, y = 0;
                    SDL_GetMouseState(&x, &y);
                    offsetX = pointerX - static_cast<float>(x) * PixelScale(window);
                    offsetY = pointerY - (static_cast<float>(window->height()) -
                                          static_cast<float>(y) * PixelScale(window));
                }
            }
            events.clear();
            window->PollEvents(events);
            bool quit = false;
            if (relative) {
                int dx = 0, dy = 0;
                SDL_GetRelativeMouseState(&dx, &dy);
                if (dx != 0 || dy != 0) {
                    pointerX += static_cast<float>(dx) * PixelScale(window);
                    pointerY -= static_cast<float>(dy) * PixelScale(window);
                    InputEvent move;
                    move.type = InputEventType::PointerMove;
                    move.x = pointerX;
                    move.y = pointerY;
                    rt.PushEvent(move);
                }
            }
            for (InputEvent e : events) {
                quit = quit || e.type == InputEventType::Quit;
                const bool mouse =
                    !e.isTouch && e.pointerId == 0 &&
                    (e.type == InputEventType::PointerMove || e.type == InputEventType::PointerDown ||
                     e.type == InputEventType::PointerUp);
                if (mouse && relative) {
                    if (e.type == InputEventType::PointerMove) continue;  // the motion came above
                    e.x = pointerX;
                    e.y = pointerY;
                } else if (mouse) {
                    e.x += offsetX;
                    e.y += offsetY;
                    pointerX = e.x;
                    pointerY = e.y;
                }
                rt.PushEvent(e);
            }
            auto now = Clock::now();
            rt.RunShownFrame(std::chrono::duration<double>(now - last).count());
            last = now;
            HideInterface();  // a banner or panel the scene brings up later stays hidden too
            window->Present();
            if (quit) break;
            window->WaitForNextFrame(Time::targetFrameRate());
        }
        SDL_SetRelativeMouseMode(SDL_FALSE);
        return 0;
    }

    /// Drawable pixels per window unit (above 1 on high-density screens).
    static float PixelScale(const Window* window) {
        SDL_Window* w = SDL_GL_GetCurrentWindow();
        int units = 0, height = 0;
        if (w) SDL_GetWindowSize(w, &units, &height);
        return units > 0 ? static_cast<float>(window->width()) / static_cast<float>(units) : 1.0f;
    }

    CLI::App* sub_ = nullptr;
    int mode_ = 0, level_ = 0, frames_ = 1;
};

}  // namespace

SLING_COMMAND(WalkCommand)
