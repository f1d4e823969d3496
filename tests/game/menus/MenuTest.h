// The menu screens' tests open the committed scenes headless with the game's types and art
// registered, and reach objects by their path from the scene's roots ("Canvas/JunglePanel/Back"),
// active or not.
#pragma once

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/ui/Selectable.h"
#include "game/GameTypes.h"
#include "support/Harness.h"

namespace sling::test {

class MenuTest : public HarnessTest {
protected:
    explicit MenuTest(HarnessOptions options = InMemoryPrefs()) : HarnessTest(options) {
        RegisterGameTypes();
    }

    /// The object at `path` in the active scene (the test fails at once when there is none).
    GameObject& At(const std::string& path) {
        const size_t slash = path.find('/');
        const std::string first = path.substr(0, slash);
        for (auto& root : h.rt().activeScene()->roots()) {
            if (root->name != first) continue;
            if (slash == std::string::npos) return *root;
            if (Transform* t = root->transform()->Find(path.substr(slash + 1))) return *t->gameObject();
        }
        throw std::runtime_error("no object " + path);
    }
    template <class T>
    T& Get(const std::string& path) {
        T* c = At(path).GetComponent<T>();
        if (!c) throw std::runtime_error("no " + std::string(T::StaticType().name()) + " on " + path);
        return *c;
    }
    /// Presses the button at `path` as a click does (nothing happens while it is not interactable).
    void Press(const std::string& path) { Get<Button>(path).Press(); }
    std::string sceneName() { return h.rt().activeScene()->name(); }
};

}  // namespace sling::test
