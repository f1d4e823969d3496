// The scene-building blocks the content generators share: objects with components, drawn and
// colliding boxes, trigger volumes, and the interface's pieces (rects, images, labels, buttons,
// panels) in the game's palette.
#pragma once

#include <cmath>
#include <string>

#include "engine/core/Color.h"
#include "engine/core/Vector.h"
#include "tools/gen/Json.h"

namespace gen {

using sling::Color;
using sling::Vector3;

inline ordered_json Comp(const char* type, ordered_json fields = ordered_json::object()) {
    ordered_json c = {{"type", type}};
    for (auto it = fields.begin(); it != fields.end(); ++it) c[it.key()] = it.value();
    return c;
}

struct Obj {
    ordered_json j;
    explicit Obj(const std::string& name) { j = {{"name", name}}; }
    Obj& At(Vector3 p) {
        j["transform"]["position"] = gen::Vec(p);
        return *this;
    }
    Obj& Rot(Vector3 e) {
        j["transform"]["rotation"] = gen::Vec(e);
        return *this;
    }
    Obj& Scale(Vector3 s) {
        j["transform"]["scale"] = gen::Vec(s);
        return *this;
    }
    Obj& Tag(const char* t) {
        j["tag"] = t;
        return *this;
    }
    Obj& Layer(const char* l) {
        j["layer"] = l;
        return *this;
    }
    Obj& Inactive() {
        j["active"] = false;
        return *this;
    }
    Obj& Add(ordered_json c) {
        j["components"].push_back(std::move(c));
        return *this;
    }
    Obj& Child(const Obj& o) {
        j["children"].push_back(o.j);
        return *this;
    }
};

/// A drawn shape: mesh and materials.
inline Obj& Shape(Obj& o, const std::string& mesh, const std::string& material) {
    o.Add(Comp("MeshFilter", {{"mesh", mesh}}));
    o.Add(Comp("MeshRenderer", {{"materials", {material}}}));
    return o;
}

inline std::string BoxMesh(Vector3 size, float uvScale = 0.0f) {
    std::string m =
        "mesh:primitive/box?size=" + gen::Num(size.x) + "," + gen::Num(size.y) + "," + gen::Num(size.z);
    if (uvScale > 0) m += "&uvScale=" + gen::Num(uvScale);
    return m;
}

/// A solid box: drawn and colliding.
inline Obj Block(const std::string& name, Vector3 centre, Vector3 size, const std::string& material,
                 float uv = 0.25f) {
    Obj o(name);
    o.At(centre);
    Shape(o, BoxMesh(size, uv), material);
    o.Add(Comp("BoxCollider", {{"size", gen::Vec(size)}}));
    return o;
}

/// An invisible trigger volume.
inline Obj Volume(const std::string& name, const char* tag, Vector3 centre, Vector3 size) {
    Obj o(name);
    o.At(centre);
    if (tag) o.Tag(tag);
    o.Add(Comp("BoxCollider", {{"isTrigger", true}, {"size", gen::Vec(size)}}));
    return o;
}

inline std::string Mat(const std::string& name) {
    return "material:materials/" + name;
}

//
// Laid out for a phone in landscape at the 1280 x 720 reference (the "expand" rule shows more units
// along the longer side, so anything anchored to a corner or an edge moves out with it and centred
// panels stay centred). Two areas belong to the ads: the top banner, 320 x 50 at the top centre,
// shows during play, so nothing sits there then; the bottom banner, 300 x 250 at the bottom centre,
// shows while the instruction panel or the pause popup is up, so their controls stay above y = 260.
// The art is the UI's own vector sprites in the showcase's colours.

namespace palette {
inline const Color kGold{1.0f, 0.86f, 0.3f};
inline const Color kNavy{0.1f, 0.14f, 0.28f, 0.9f};
inline const Color kOrange{1.0f, 0.58f, 0.16f};
inline const Color kGreen{0.26f, 0.76f, 0.32f};
inline const Color kBlue{0.22f, 0.52f, 0.96f};
inline const Color kRed{0.86f, 0.26f, 0.22f};
inline const Color kDim{0.05f, 0.07f, 0.15f, 0.9f};
}  // namespace palette
using namespace palette;

struct Ui {
    static Obj Rect(const std::string& name, sling::Vector2 anchor, sling::Vector2 position,
                    sling::Vector2 size) {
        Obj o(name);
        o.Add(Comp("RectTransform", {{"anchorMin", {anchor.x, anchor.y}},
                                     {"anchorMax", {anchor.x, anchor.y}},
                                     {"anchoredPosition", {position.x, position.y}},
                                     {"sizeDelta", {size.x, size.y}}}));
        return o;
    }
    static Obj Stretch(const std::string& name) {
        Obj o(name);
        o.Add(Comp("RectTransform", {{"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"sizeDelta", {0, 0}}}));
        return o;
    }
    static Obj Image(const std::string& name, sling::Vector2 anchor, sling::Vector2 pos, sling::Vector2 size,
                     const char* sprite, Color color = Color::white(), bool raycast = true) {
        Obj o = Rect(name, anchor, pos, size);
        o.Add(Comp("Image", {{"sprite", std::string("sprite:ui/") + sprite},
                             {"color", gen::Col(color)},
                             {"raycastTarget", raycast}}));
        return o;
    }
    /// A plain picture: takes no taps.
    static Obj Icon(const std::string& name, sling::Vector2 anchor, sling::Vector2 pos, float size,
                    const char* sprite, Color color = Color::white()) {
        return Image(name, anchor, pos, {size, size}, sprite, color, false);
    }
    static Obj Label(const std::string& name, sling::Vector2 anchor, sling::Vector2 pos, sling::Vector2 size,
                     const std::string& text, int fontSize, Color color = Color::white(),
                     const char* align = "MiddleCenter") {
        Obj o = Rect(name, anchor, pos, size);
        o.Add(Comp("Text", {{"text", text},
                            {"fontSize", fontSize},
                            {"fontStyle", "Bold"},
                            {"alignment", align},
                            {"color", gen::Col(color)},
                            {"horizontalOverflow", "Overflow"},
                            {"effect", "Outline"},
                            {"effectColor", gen::Col({0, 0, 0, 0.6f})}}));
        return o;
    }
    /// A block of text that wraps inside its rect.
    static Obj Paragraph(const std::string& name, sling::Vector2 anchor, sling::Vector2 pos,
                         sling::Vector2 size, const std::string& text, int fontSize) {
        Obj o = Rect(name, anchor, pos, size);
        o.Add(Comp("Text", {{"text", text},
                            {"fontSize", fontSize},
                            {"alignment", "UpperLeft"},
                            {"color", gen::Col(Color::white())},
                            {"horizontalOverflow", "Wrap"},
                            {"lineSpacing", 1.15}}));
        return o;
    }
    static ordered_json Call(const std::string& target, const std::string& operation) {
        return {{"target", target}, {"operation", operation}};
    }
    static ordered_json Call(const std::string& target, const std::string& operation, ordered_json argument) {
        return {{"target", target}, {"operation", operation}, {"argument", argument}};
    }
    /// Shows or hides a scene object from a binding.
    static ordered_json SetActive(const std::string& target, bool active) {
        return Call(target, "SetActive", active);
    }
    static Obj Button(const std::string& name, sling::Vector2 anchor, sling::Vector2 pos, sling::Vector2 size,
                      const std::string& caption, ordered_json onClick, const char* sprite = "button",
                      Color color = kOrange, int fontSize = 26) {
        Obj o = Image(name, anchor, pos, size, sprite, color);
        o.Add(Comp("Button", {{"onClick", onClick}}));
        if (!caption.empty()) o.Child(Label("Label", {0.5f, 0.5f}, {0, 2}, size, caption, fontSize));
        return o;
    }
    /// A button with an icon on its left and a caption beside it.
    static Obj IconButton(const std::string& name, sling::Vector2 anchor, sling::Vector2 pos,
                          sling::Vector2 size, const char* icon, const std::string& caption,
                          ordered_json onClick, Color color, int fontSize = 24) {
        Obj o = Image(name, anchor, pos, size, "button", color);
        o.Add(Comp("Button", {{"onClick", onClick}}));
        float iconSize = std::fmin(size.y * 0.55f, 40.0f);
        o.Child(Icon("Icon", {0, 0.5f}, {14 + iconSize / 2, 2}, iconSize, icon));
        o.Child(Label("Label", {0.5f, 0.5f}, {iconSize / 2 + 4, 2}, {size.x - iconSize - 20, size.y}, caption,
                      fontSize));
        return o;
    }
    /// A round button holding an icon.
    static Obj Round(const std::string& name, sling::Vector2 anchor, sling::Vector2 pos, float size,
                     const char* icon, ordered_json onClick, Color color = kOrange) {
        Obj o = Image(name, anchor, pos, {size, size}, "badge", color);
        o.Add(Comp("Button", {{"onClick", onClick}}));
        o.Child(Icon("Icon", {0.5f, 0.5f}, {0, 0}, size * 0.53f, icon));
        return o;
    }
    /// The grey a button shows while it cannot be pressed.
    static Obj& GreyWhenOff(Obj& button) {
        for (auto& c : button.j["components"])
            if (c["type"] == "Button") c["disabledColor"] = gen::Col({0.55f, 0.56f, 0.62f, 1.0f});
        return button;
    }
    /// Greys a button out and makes it ignore taps: what it needs (a video, a shop) is not there.
    static Obj& Disabled(Obj& button) {
        for (auto& c : button.j["components"])
            if (c["type"] == "Button") c["interactable"] = false;
        GreyWhenOff(button);
        button.Add(Comp("CanvasGroup", {{"alpha", 0.55}}));
        return button;
    }
    /// A dark, rounded panel.
    static Obj Panel(const std::string& name, sling::Vector2 anchor, sling::Vector2 pos, sling::Vector2 size,
                     Color color = kNavy) {
        return Image(name, anchor, pos, size, "panel", color);
    }
};

}  // namespace gen
