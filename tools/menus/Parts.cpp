// The pieces every menu screen builds from (MenuScenes.h).
#include <string>

#include "tools/menus/MenuScenes.h"

namespace menus {
namespace {

const Color kBox{0.1f, 0.14f, 0.28f};  ///< the popups' boxes are opaque: nothing shows through them
const float kCorner = 52;              ///< the centre of a corner button, from both edges
const float kCornerSize = 64;

// Without a slash, rfind gives npos and adding 1 wraps it to 0, so the whole path comes back;
// "Canvas/Back" gives "Back".
std::string LastName(const std::string& path) {
    return path.substr(path.rfind('/') + 1);
}

// Returns a reference into the layer's own JSON, so a push_back edits the popup in place. It
// relies on the box being the layer's first child.
ordered_json& BoxChildren(Obj& layer) {
    return layer.j["children"][0]["children"];
}

}  // namespace

Obj ScreenCanvas(ordered_json canvas) {
    Obj o("Canvas");
    o.Layer("UI");
    o.Add(Comp("RectTransform")).Add(Comp("Canvas", canvas));
    return o;
}

Obj Flat(const std::string& name, Color color, bool blocks) {
    Obj o = Ui::Stretch(name);
    o.Add(Comp("Image", {{"color", gen::Col(color)}, {"raycastTarget", blocks}}));
    return o;
}

Obj Backdrop() {
    Obj o = Ui::Stretch("Backdrop");
    o.Add(Comp("Image", {{"sprite", "sprite:ui/backdrop"}, {"raycastTarget", false}}));
    return o;
}

ordered_json BackKey(const std::string& button) {
    return Comp("BackKey", {{"button", button + "#Button"}});
}

// The path must be the button's real place in the scene: its last part names the object, and the
// whole of it is what the back key looks up.
Obj BackButton(const std::string& path, ordered_json onClick) {
    Obj o = Ui::Round(LastName(path), {0, 1}, {kCorner, -kCorner}, kCornerSize, "arrowLeft", onClick);
    o.Add(BackKey(path));
    return o;
}

Obj BesideBack(const std::string& name, const char* icon, ordered_json onClick) {
    // One button further right: 52 + 64 + 10 = 126, which leaves a gap of 10 units.
    return Ui::Round(name, {0, 1}, {kCorner + kCornerSize + 10, -kCorner}, kCornerSize, icon, onClick);
}

Popup::Popup(const std::string& layerPath, sling::Vector2 boxSize, const std::string& title, Color titleColor)
    : obj(Flat(LastName(layerPath), {0, 0, 0, 0.7f})), path(layerPath) {
    Obj box = Ui::Panel("Box", {0.5f, 0.5f}, {0, -10}, boxSize, kBox);
    // The title has to go in before any other piece, because Close finds it as the box's first
    // child.
    box.Child(Ui::Label("Title", {0.5f, 1}, {0, -46}, {boxSize.x - 40, 56}, title, 38, titleColor));
    obj.Child(box);
    obj.Inactive();
}

Popup& Popup::Add(const Obj& piece) {
    BoxChildren(obj).push_back(piece.j);
    return *this;
}

Popup& Popup::Close(ordered_json onClick) {
    // The title leaves the corner to the button.
    ordered_json& title = BoxChildren(obj)[0]["components"][0]["sizeDelta"];
    // A box 500 wide starts with a title of 460, and this leaves 380. A second call would narrow
    // it again.
    title[0] = title[0].get<float>() - 80;
    Add(Ui::Round("Close", {1, 1}, {-14, -14}, 60, "cross", onClick, kRed));
    return BackTo("Close");
}

Popup& Popup::Ok(ordered_json onClick) {
    Add(Ui::IconButton("Ok", {0.5f, 0}, {0, 60}, {220, 68}, "check", "OK", onClick, kGreen, 28));
    return BackTo("Ok");
}

Popup& Popup::BackTo(const std::string& name) {
    // The key sits on the layer but names a button inside the box: "Close" on "Canvas/Shop"
    // becomes "Canvas/Shop/Box/Close#Button".
    obj.Add(BackKey(path + "/Box/" + name));
    return *this;
}

Popup& Popup::ShownAtStart() {
    // Undoes the Inactive set by the constructor.
    obj.j["active"] = true;
    return *this;
}

}  // namespace menus
