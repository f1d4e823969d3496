// The game's statics (`GameManager::instance`, counters, static events) outlive scenes and objects,
// as in the original engine. Each registers how to reset itself, so that a test can start from a
// clean slate and never sees a handle or a flag left by the case before.
//
//   class GameManager : public ScriptBehaviour {
//       ...
//       static inline StaticRef<GameManager> instance;   // reads and writes like a Ref
//   };
//   static inline StaticValue<int> shotsLeft{3};          // reset to 3
//   static const bool registered = RegisterStatic([] { OnGameStarted.Clear(); });  // anything else
#pragma once

#include <functional>
#include <utility>

#include "engine/core/Ref.h"

namespace sling {

/// Adds a reset action; returns true so it can initialise a static flag.
bool RegisterStatic(std::function<void()> reset);
/// Runs every reset action (the test harness, between cases).
void ResetStatics();

/// A static handle that ResetStatics sets back to null.
template <class T>
class StaticRef : public Ref<T> {
public:
    StaticRef() {
        RegisterStatic([this] { this->Reset(); });
    }
    StaticRef(const StaticRef&) = delete;
    StaticRef& operator=(const StaticRef& o) {
        Ref<T>::operator=(o);
        return *this;
    }
    StaticRef& operator=(const Ref<T>& r) {
        Ref<T>::operator=(r);
        return *this;
    }
    StaticRef& operator=(T* p) {
        Ref<T>::operator=(Ref<T>(p));
        return *this;
    }
    StaticRef& operator=(std::nullptr_t) {
        this->Reset();
        return *this;
    }
};

/// A static value that ResetStatics sets back to the value it was declared with.
template <class T>
class StaticValue {
public:
    explicit StaticValue(T initial = T{}) : value(initial), initial_(std::move(initial)) {
        RegisterStatic([this] { value = initial_; });
    }
    StaticValue(const StaticValue&) = delete;
    StaticValue& operator=(const StaticValue&) = delete;
    StaticValue& operator=(T v) {
        value = std::move(v);
        return *this;
    }
    operator T&() { return value; }
    operator const T&() const { return value; }
    T* operator->() { return &value; }

    T value;

private:
    T initial_;
};

}  // namespace sling
