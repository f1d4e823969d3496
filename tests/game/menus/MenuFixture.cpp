/*
 * Finds objects by path in the active scene and taps them the way a pointer would. Tap builds on
 * the others: it finds the button, asks OnTop whether a raycast at its centre reaches it, and only
 * then sends input through the harness. Lookups throw when nothing matches, which ends the test.
 */
#include "MenuFixture.h"

#include <stdexcept>

#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/input/Screen.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

using namespace sling;

namespace menus_test {

// "Canvas/Box/Ok" splits into the root "Canvas" and the rest "Box/Ok"; a path without a slash is
// the root itself. If several roots share the name, the search goes on to the next.
GameObject& MenuHelpers::At(const std::string& path) {
    std::string root = path.substr(0, path.find('/'));
    for (auto& r : h_.rt().activeScene()->roots()) {
        if (r->name != root) continue;
        if (root.size() == path.size()) return *r;
        if (Transform* t = r->transform()->Find(path.substr(root.size() + 1))) return *t->gameObject();
    }
    throw std::runtime_error("no object " + path + " in " + SceneName());
}

Text& MenuHelpers::TextAt(const std::string& path) {
    if (auto* t = At(path).GetComponent<Text>()) return *t;
    throw std::runtime_error("no text on " + path);
}

Image& MenuHelpers::ImageAt(const std::string& path) {
    if (auto* i = At(path).GetComponent<Image>()) return *i;
    throw std::runtime_error("no image on " + path);
}

Button& MenuHelpers::ButtonAt(const std::string& path) {
    if (auto* b = At(path).GetComponent<Button>()) return *b;
    throw std::runtime_error("no button on " + path);
}

namespace {
Vector2 Centre(GameObject& g) {
    Vector3 c[4];
    // Corners 0 and 2 are opposite, so their average is the centre.
    g.GetComponent<RectTransform>()->GetWorldCorners(c);
    return {(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
}
}  // namespace

bool MenuHelpers::OnTop(const std::string& path) {
    GameObject& target = At(path);
    if (!target.activeInHierarchy() || !target.GetComponent<RectTransform>()) return false;
    auto hit = EventSystem::Raycast(Centre(target));
    return hit && hit->gameObject && hit->interactable &&
           hit->gameObject->transform()->IsChildOf(*target.transform());
}

bool MenuHelpers::Tap(const std::string& path) {
    Button& button = ButtonAt(path);
    if (!OnTop(path) || !button.IsInteractable()) return false;
    // Rects are in canvas units but the pointer takes pixels. Press and release get a frame each,
    // so both are processed.
    Vector2 at = Screen::UnitsToPixels(Centre(At(path)));
    h_.PointerDown(at.x, at.y);
    h_.Frame();
    h_.PointerUp(at.x, at.y);
    h_.Frame();
    return true;
}

std::string MenuHelpers::SceneName() {
    return h_.rt().activeScene() ? h_.rt().activeScene()->name() : "(no scene)";
}

}  // namespace menus_test
