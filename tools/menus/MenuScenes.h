// menugen's scenes: each file of tools/menus writes one menu scene and registers its writer here, so
// a screen is added by adding its file. Also the pieces every screen builds from: its canvas, the
// back button in the top left corner, and the popups with their close and OK buttons, each naming
// the button the back key (Escape, a phone's back button) presses while it is up.
#pragma once

#include <string>

#include "tools/gen/Scene.h"

namespace menus {

using gen::Color;
using gen::Comp;
using gen::Obj;
using gen::ordered_json;
using gen::Ui;
using namespace gen::palette;

using WriteScene = bool (*)(const std::string& root);

/// Registers a scene writer at start-up: `static menus::Register reg("mainmenu", &WriteMainMenu);`
struct Register {
    Register(const char* scene, WriteScene write);
};

/// The camera and the sun every menu screen starts from.
ordered_json MenuCamera();
ordered_json MenuSun(const std::string& skybox = "sky/jungle");

/// The interface canvas of a screen, "Canvas" on the UI layer; `canvas` adds fields to its Canvas.
Obj ScreenCanvas(ordered_json canvas = ordered_json::object());
/// A full-screen flat colour (an Image without a sprite); it takes every tap when `blocks`.
Obj Flat(const std::string& name, Color color, bool blocks = true);
/// The menus' full-screen backdrop picture, taking no taps.
Obj Backdrop();

/// The back key presses `button` ("Canvas/Back") while the object this sits on is shown and the
/// button can be pressed; the latest shown in drawing order wins (docs/ui.md, "The keyboard").
/// A screen's back button carries its own; a popup's sits on the popup's layer.
ordered_json BackKey(const std::string& button);
/// The screen's round back button in the top left corner, at `path` ("Canvas/Panel/Back"), which the
/// back key presses while it is shown.
Obj BackButton(const std::string& path, ordered_json onClick);
/// The round button beside the back button (a home button), named `name`.
Obj BesideBack(const std::string& name, const char* icon, ordered_json onClick);

/// A popup: a dimmed full-screen layer that takes every tap, hidden until shown, with an opaque box
/// ("Box") in the middle and its title. `path` is the layer's path from the scene's root.
struct Popup {
    Obj obj;
    std::string path;

    Popup(const std::string& path, sling::Vector2 boxSize, const std::string& title,
          Color titleColor = kGold);
    /// Puts a piece into the box.
    Popup& Add(const Obj& piece);
    /// The round close button at the box's top right corner ("Close"), which the back key presses.
    Popup& Close(ordered_json onClick);
    /// The OK button at the bottom of the box ("Ok"), which the back key presses.
    Popup& Ok(ordered_json onClick);
    /// The back key presses the box's button `name` (a cancel button) while the popup is up.
    Popup& BackTo(const std::string& name);
    /// Shows the popup from the start (popups start hidden).
    Popup& ShownAtStart();
};

}  // namespace menus
