// Window: the SDL window and its OpenGL ES 3.0 context, the frame limiter, and the boundary where
// SDL's events become the engine's raw input events.
//
// Screen space at this boundary: SDL counts pixels from the top-left in window units; events leave
// here in drawable pixels from the bottom-left, y up. The mouse is the first finger (pointer 0);
// SDL is told not to turn touches into mouse events nor the mouse into touches, so nothing arrives
// twice. Real touch screens give each finger its own pointer id (the lowest free one).
// F11 toggles fullscreen here and never reaches the game. Focus loss and minimising arrive as
// FocusLost (once per loss), the return as FocusGained.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/InputEvent.h"

namespace sling {

struct WindowOptions {
    std::string title = "slingstunt";
    int width = 1280, height = 720;  ///< pixels
    bool visible = true;             ///< false: a hidden window that only carries the GL context
    bool resizable = true;
    bool vsync = true;
    bool fullscreen = false;
};

class Window {
public:
    /// Opens a window with a GLES 3.0 context; null with `error` when SDL or GL cannot. A hidden
    /// window falls back to SDL's offscreen driver when there is no display.
    static std::unique_ptr<Window> Open(const WindowOptions& options, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    /// Drawable size in pixels.
    int width() const { return width_; }
    int height() const { return height_; }
    bool visible() const { return options_.visible; }

    /// Takes every pending SDL event and appends the engine's events for them.
    void PollEvents(std::vector<InputEvent>& out);
    /// Shows the frame (buffer swap; waits for vsync when it is on).
    void Present();
    /// Sleeps so that frames start no more often than `targetFps` a second (<= 0: no cap).
    void WaitForNextFrame(int targetFps);
    void SetFullscreen(bool on);
    bool fullscreen() const { return fullscreen_; }
    /// The name of the SDL video driver in use ("x11", "wayland", "offscreen", ...).
    std::string driverName() const;

private:
    Window() = default;
    void RefreshSize();
    int FingerSlot(int64_t fingerId, bool create);

    WindowOptions options_;
    void* window_ = nullptr;   // SDL_Window*
    void* context_ = nullptr;  // SDL_GLContext
    int width_ = 0, height_ = 0;
    bool fullscreen_ = false;
    bool focusLost_ = false;
    std::vector<int64_t> fingers_;  ///< finger id per pointer slot (-1 free)
    uint64_t nextFrame_ = 0;        ///< performance counter tick the next frame may start at
};

}  // namespace sling
