// What the garage's tests share: the game's types, objects found by their path in the scene (active
// or not), and taps on buttons through the event system at the centre of their rects, as a player
// makes them (a covered or greyed button takes none).
#pragma once

#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "support/GameScene.h"

namespace menus_test {

/// The helpers, on a harness of the fixture's own.
class MenuHelpers {
public:
    explicit MenuHelpers(sling::test::Harness& harness) : h_(harness) {}

    /// The object at "Root/Child/..." in the active scene, whether shown or not; the test stops when
    /// there is none.
    sling::GameObject& At(const std::string& path);
    /// Shown on screen: the object and all its parents are active.
    bool Shown(const std::string& path) { return At(path).activeInHierarchy(); }
    sling::Text& TextAt(const std::string& path);
    sling::Image& ImageAt(const std::string& path);
    sling::Button& ButtonAt(const std::string& path);
    /// Presses and lets go at the centre of the object's rect, a frame each; returns whether the
    /// button on it could be pressed there (shown, interactable and not covered).
    bool Tap(const std::string& path);
    /// Whether the topmost UI element under the centre of the object's rect is the object or one of
    /// its children, and takes input.
    bool OnTop(const std::string& path);
    std::string SceneName();

private:
    sling::test::Harness& h_;
};

/// A fixture with the gameplay scene's helpers too.
class MenuTest : public sling::test::GameSceneTest, public MenuHelpers {
protected:
    MenuTest() : MenuHelpers(h) {}
};

}  // namespace menus_test
