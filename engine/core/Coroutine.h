// Timed sequences on C++20 coroutines. A game operation returns `Coroutine` and waits with
// `co_await WaitForSeconds(t)`, `co_await NextFrame{}`, `co_await WaitForFixedUpdate{}` or
// `co_await WaitForAsync{op}` or `co_await WaitUntil(condition)`. StartCoroutine (ScriptBehaviour) runs the
// body to its first wait at once; the scheduler (Coroutines.cpp) resumes it when its wait is over.
//
// Awaitables are trivially destructible and only record the wait in the promise: the scheduler keeps
// waiting sequences in flat arrays, so a resume costs no allocation.
#pragma once

#include <coroutine>
#include <exception>
#include <utility>

namespace sling {

class AsyncOperation;

enum class WaitKind : unsigned char {
    None,         ///< not waiting (running or not started)
    NextFrame,    ///< resumes in the coroutine phase of the next frame
    Seconds,      ///< resumes once `seconds` of scaled time have passed; 0 means one frame
    FixedUpdate,  ///< resumes after the next physics step
    Async,        ///< resumes once the async operation reports done
    Until,        ///< resumes in the first later frame whose coroutine phase finds the condition true
};

struct WaitState {
    WaitKind kind = WaitKind::None;
    float seconds = 0.0f;  ///< for Seconds: scaled time to wait
    AsyncOperation* async = nullptr;
    bool (*condition)(const void*) = nullptr;  ///< for Until: evaluated once a frame
    const void* conditionContext = nullptr;    ///< the awaitable, alive while the sequence waits
};

class Coroutine {
public:
    struct promise_type {
        WaitState wait;
        std::exception_ptr error;

        Coroutine get_return_object() {
            return Coroutine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
        // Frames come from a per-size free list: thousands of short sequences per second.
        static void* operator new(std::size_t size);
        static void operator delete(void* p, std::size_t size);
    };
    using Handle = std::coroutine_handle<promise_type>;

    Coroutine() = default;
    explicit Coroutine(Handle h) : handle_(h) {}
    Coroutine(Coroutine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Coroutine& operator=(Coroutine&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Coroutine(const Coroutine&) = delete;
    Coroutine& operator=(const Coroutine&) = delete;
    ~Coroutine() {
        if (handle_) handle_.destroy();
    }

    /// Hands the frame over to the scheduler.
    Handle Release() { return std::exchange(handle_, {}); }
    bool valid() const { return static_cast<bool>(handle_); }

private:
    Handle handle_;
};

struct WaitForSeconds {
    float seconds;
    explicit WaitForSeconds(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Coroutine::Handle h) const noexcept {
        h.promise().wait = {seconds > 0.0f ? WaitKind::Seconds : WaitKind::NextFrame, seconds, nullptr};
    }
    void await_resume() const noexcept {}
};

/// One frame (the original engine's `yield return null`).
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Coroutine::Handle h) const noexcept {
        h.promise().wait = {WaitKind::NextFrame, 0, nullptr};
    }
    void await_resume() const noexcept {}
};

struct WaitForFixedUpdate {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Coroutine::Handle h) const noexcept {
        h.promise().wait = {WaitKind::FixedUpdate, 0, nullptr};
    }
    void await_resume() const noexcept {}
};

/// Waits until `condition()` is true, checked once a frame after Update (true at once: no wait).
///   co_await WaitUntil([this] { return landed; });
template <class F>
struct WaitUntil {
    F condition;
    explicit WaitUntil(F f) : condition(std::move(f)) {}
    bool await_ready() const { return condition(); }
    void await_suspend(Coroutine::Handle h) const noexcept {
        h.promise().wait = {WaitKind::Until, 0, nullptr, &Check, this};
    }
    void await_resume() const noexcept {}
    static bool Check(const void* self) { return static_cast<const WaitUntil*>(self)->condition(); }
};

/// Waits until an async operation (a scene load) is done.
struct WaitForAsync {
    AsyncOperation* op;
    bool await_ready() const noexcept;
    void await_suspend(Coroutine::Handle h) const noexcept { h.promise().wait = {WaitKind::Async, 0, op}; }
    void await_resume() const noexcept {}
};

}  // namespace sling
