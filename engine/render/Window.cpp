/*
 * Opens an SDL window with a GL context, turns SDL's event queue into the engine's input events
 * and paces frames. A hidden window serves offscreen rendering and keeps the size it was asked
 * for, while a shown one follows the drawable size through RefreshSize. Pointer positions are
 * reported in drawable pixels from the bottom-left, so PollEvents depends on width_ and height_
 * being current. Fingers get small slot numbers that hold from touch down to touch up.
 */
#include "engine/render/Window.h"

#include <SDL2/SDL.h>

#include "engine/core/Log.h"
#include "engine/input/KeyCode.h"
#include "engine/render/Gl.h"

namespace sling {

namespace {
SDL_Window* W(void* p) {
    return static_cast<SDL_Window*>(p);
}

// Tries the normal video driver first and falls back to SDL's offscreen driver only when the
// caller can do without a visible window. The hints are set ahead of the init calls so that they
// are in force when video starts.
bool InitVideo(bool allowOffscreen, std::string& error) {
    // The mouse is the finger and a touch is not a click: each input arrives once.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_OPENGL_ES_DRIVER, "1");
    // A fullscreen window stays up when the user clicks on another monitor.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0) return true;
    // Saved now because the second attempt can overwrite SDL's error text, and the first failure
    // is the one reported.
    std::string first = SDL_GetError();
    // A driver chosen through the environment is respected rather than replaced.
    if (allowOffscreen && !SDL_getenv("SDL_VIDEODRIVER")) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0) return true;
    }
    error = "cannot start SDL video: " + first;
    return false;
}
}  // namespace

std::unique_ptr<Window> Window::Open(const WindowOptions& options, std::string& error) {
    if (!InitVideo(!options.visible, error)) return nullptr;
    std::unique_ptr<Window> w(new Window());
    w->options_ = options;
    // SDL takes GL attributes into account when it creates the window, so they have to be
    // requested first.
    gl::RequestContextAttributes();
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= options.visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN;
    if (options.resizable && options.visible) flags |= SDL_WINDOW_RESIZABLE;
    if (options.fullscreen && options.visible) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_Window* sw = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                      options.width, options.height, flags);
    if (!sw) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    w->window_ = sw;
    // Hidden windows get swap interval 0, since there is no display refresh worth waiting for.
    w->context_ = gl::CreateContext(sw, options.visible && options.vsync ? 1 : 0, error);
    if (!w->context_) return nullptr;  // the destructor closes the window
    w->fullscreen_ = options.fullscreen && options.visible;
    w->RefreshSize();
    // RefreshSize does nothing for a hidden window, so its size is set here.
    if (!options.visible) {
        w->width_ = options.width;
        w->height_ = options.height;
    }
    const std::string renderer = gl::RendererName(), version = gl::VersionText();
    Log::Infof("Window: {} ({}), {} on {}", options.visible ? "shown" : "offscreen", w->driverName(),
               version.empty() ? "?" : version, renderer.empty() ? "?" : renderer);
    return w;
}

Window::~Window() {
    // The context goes before the window it was made for, and the video subsystem goes last.
    gl::DeleteContext(context_);
    if (window_) SDL_DestroyWindow(W(window_));
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

std::string Window::driverName() const {
    const char* d = SDL_GetCurrentVideoDriver();
    return d ? d : "none";
}

void Window::RefreshSize() {
    if (!options_.visible) return;
    // On a high-DPI display the drawable can be larger than the window, for example 1600 pixels
    // for a width of 800. The window size is the fallback when no usable drawable size comes back.
    SDL_GL_GetDrawableSize(W(window_), &width_, &height_);
    if (width_ <= 0 || height_ <= 0) SDL_GetWindowSize(W(window_), &width_, &height_);
}

// The flag changes only once SDL has accepted the switch. No event is sent from here, so a caller
// that needs a Resize has to push it.
void Window::SetFullscreen(bool on) {
    if (!options_.visible || on == fullscreen_) return;
    if (SDL_SetWindowFullscreen(W(window_), on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) fullscreen_ = on;
    RefreshSize();
}

// Maps SDL's finger ids to small indices, with -1 marking a free slot. If ids 70 and 71 hold slots
// 0 and 1 and 70 lifts, a new finger takes slot 0 while 71 keeps slot 1.
int Window::FingerSlot(int64_t fingerId, bool create) {
    for (size_t i = 0; i < fingers_.size(); ++i)
        if (fingers_[i] == fingerId) return static_cast<int>(i);
    // A move or lift of a finger with no recorded touch down gets no slot, and PollEvents drops
    // it.
    if (!create) return -1;
    for (size_t i = 0; i < fingers_.size(); ++i)
        if (fingers_[i] == -1) {
            fingers_[i] = fingerId;
            return static_cast<int>(i);
        }
    fingers_.push_back(fingerId);
    return static_cast<int>(fingers_.size() - 1);
}

// Drains the whole SDL queue and appends to `out` in arrival order, without clearing what is
// already there.
void Window::PollEvents(std::vector<InputEvent>& out) {
    int winW = 1, winH = 1;
    SDL_GetWindowSize(W(window_), &winW, &winH);
    // Mouse events use window units, so they are scaled to drawable pixels: with an 800 × 600
    // window on a 1600 × 1200 drawable, (100, 0) becomes (200, 1198).
    float sx = winW > 0 ? static_cast<float>(width_) / winW : 1.0f;
    float sy = winH > 0 ? static_cast<float>(height_) / winH : 1.0f;
    // SDL's window coordinates (top-left origin) to drawable pixels from the bottom-left.
    auto toScreen = [&](int x, int y, InputEvent& e) {
        e.x = static_cast<float>(x) * sx;
        e.y = static_cast<float>(winH - 1 - y) * sy;
    };
    // Minimising a window can bring several SDL events that all mean lost focus. Comparing with
    // focusLost_ lets only real changes through, so losses and gains alternate.
    auto focus = [&](bool lost) {
        if (lost == focusLost_) return;
        focusLost_ = lost;
        InputEvent e;
        e.type = lost ? InputEventType::FocusLost : InputEventType::FocusGained;
        out.push_back(e);
    };
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
        InputEvent e;
        switch (ev.type) {
            case SDL_QUIT:
                e.type = InputEventType::Quit;
                out.push_back(e);
                break;
            case SDL_APP_WILLENTERBACKGROUND:
            case SDL_APP_DIDENTERBACKGROUND: focus(true); break;
            case SDL_APP_DIDENTERFOREGROUND: focus(false); break;
            case SDL_WINDOWEVENT:
                switch (ev.window.event) {
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                    case SDL_WINDOWEVENT_MINIMIZED:
                    case SDL_WINDOWEVENT_HIDDEN: focus(true); break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                    case SDL_WINDOWEVENT_RESTORED: focus(false); break;
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                    case SDL_WINDOWEVENT_RESIZED: {
                        // One resize can arrive as both SDL events; the second finds the size
                        // unchanged and adds nothing.
                        int oldW = width_, oldH = height_;
                        RefreshSize();
                        if (width_ != oldW || height_ != oldH) {
                            e.type = InputEventType::Resize;
                            e.x = static_cast<float>(width_);
                            e.y = static_cast<float>(height_);
                            out.push_back(e);
                        }
                        break;
                    }
                    default: break;
                }
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                // F11 belongs to the window: neither its press nor its release is passed on as a
                // key.
                if (ev.key.keysym.sym == SDLK_F11) {
                    if (ev.type == SDL_KEYDOWN && !ev.key.repeat) {
                        SetFullscreen(!fullscreen_);
                        // SetFullscreen has already refreshed the size, so the SDL size event that
                        // follows may see no difference. The Resize is therefore sent here.
                        InputEvent r;
                        r.type = InputEventType::Resize;
                        r.x = static_cast<float>(width_);
                        r.y = static_cast<float>(height_);
                        out.push_back(r);
                    }
                    break;
                }
                if (ev.key.repeat) break;  // held keys stay down; repeats are not presses
                KeyCode k = KeyCodeFromSdl(static_cast<int32_t>(ev.key.keysym.sym));
                // Keys without an engine code are dropped.
                if (k == KeyCode::None) break;
                e.type = ev.type == SDL_KEYDOWN ? InputEventType::KeyDown : InputEventType::KeyUp;
                e.key = static_cast<int>(k);
                out.push_back(e);
                break;
            }
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                // Mouse events that SDL makes up from touches are skipped, because the finger
                // events below already report them.
                if (ev.button.which == SDL_TOUCH_MOUSEID) break;
                e.type =
                    ev.type == SDL_MOUSEBUTTONDOWN ? InputEventType::PointerDown : InputEventType::PointerUp;
                e.button = ev.button.button == SDL_BUTTON_LEFT    ? 0
                           : ev.button.button == SDL_BUTTON_RIGHT ? 1
                                                                  : 2;
                // The mapping above gives extra side buttons the middle button's number, so they
                // are filtered out before anything is pushed.
                if (ev.button.button != SDL_BUTTON_LEFT && ev.button.button != SDL_BUTTON_RIGHT &&
                    ev.button.button != SDL_BUTTON_MIDDLE)
                    break;
                toScreen(ev.button.x, ev.button.y, e);
                out.push_back(e);
                break;
            }
            case SDL_MOUSEMOTION:
                if (ev.motion.which == SDL_TOUCH_MOUSEID) break;
                e.type = InputEventType::PointerMove;
                toScreen(ev.motion.x, ev.motion.y, e);
                out.push_back(e);
                break;
            case SDL_MOUSEWHEEL:
                if (ev.wheel.which == SDL_TOUCH_MOUSEID) break;
                e.type = InputEventType::Scroll;
                e.x = static_cast<float>(ev.wheel.x);
                e.y = static_cast<float>(ev.wheel.y);
                out.push_back(e);
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                // Only a touch down may claim a slot.
                int slot = FingerSlot(ev.tfinger.fingerId, ev.type == SDL_FINGERDOWN);
                if (slot < 0) break;
                e.type = ev.type == SDL_FINGERDOWN ? InputEventType::PointerDown
                         : ev.type == SDL_FINGERUP ? InputEventType::PointerUp
                                                   : InputEventType::PointerMove;
                e.pointerId = slot;
                e.isTouch = true;
                // Touch positions come normalised to the window.
                e.x = ev.tfinger.x * static_cast<float>(width_);
                // Flips y so that the top edge lands on the last pixel row: with a height of 600,
                // 0 becomes 599. The bottom edge would come out as -1, which the next line raises
                // to 0.
                e.y = (1.0f - ev.tfinger.y) * static_cast<float>(height_) - 1.0f;
                if (e.y < 0) e.y = 0;
                out.push_back(e);
                // Freed only after the event has taken its pointerId, so the release carries the
                // same number as the press.
                if (ev.type == SDL_FINGERUP) fingers_[slot] = -1;
                break;
            }
            default: break;
        }
    }
}

void Window::Present() {
    SDL_GL_SwapWindow(W(window_));
}

// Waits until the deadline in nextFrame_ and then moves it one period on. At 60 fps a counter
// running at 1,000,000 ticks a second gives a period of 16,666. A target of 0 or less returns at
// once and leaves the deadline at the present moment, so pacing can resume cleanly later.
void Window::WaitForNextFrame(int targetFps) {
    const uint64_t freq = SDL_GetPerformanceFrequency();
    uint64_t now = SDL_GetPerformanceCounter();
    if (targetFps <= 0) {
        nextFrame_ = now;
        return;
    }
    const uint64_t period = freq / static_cast<uint64_t>(targetFps);
    // Up to one period late keeps the old schedule and lets the next frames catch up. Beyond that
    // the schedule restarts from now, which avoids a burst of frames with no wait between them.
    if (nextFrame_ == 0 || now > nextFrame_ + period) nextFrame_ = now;  // fell behind: start afresh
    while (now < nextFrame_) {
        // Whole milliseconds, rounded down: with 16 left the loop sleeps 15 and then checks the
        // clock again, since SDL_Delay may wake late.
        uint64_t leftMs = (nextFrame_ - now) * 1000 / freq;
        // Sleep most of the wait; the last millisecond is spun for an even cadence.
        if (leftMs > 1) SDL_Delay(static_cast<Uint32>(leftMs - 1));
        now = SDL_GetPerformanceCounter();
    }
    // Counting from the deadline rather than from the clock keeps small oversleeps from adding up.
    nextFrame_ += period;
}

}  // namespace sling
