// menugen's scenes: each file of tools/menus writes one menu scene and registers its writer here, so
// a screen is added by adding its file.
#pragma once

#include <string>

#include "tools/gen/Scene.h"

namespace menus {

using WriteScene = bool (*)(const std::string& root);

/// Registers a scene writer at start-up: `static menus::Register reg("mainmenu", &WriteMainMenu);`
struct Register {
    Register(const char* scene, WriteScene write);
};

/// The camera and the sun every menu screen starts from.
gen::ordered_json MenuCamera();
gen::ordered_json MenuSun(const std::string& skybox = "sky/jungle");

/// A stand-in for a menu scene not built yet: a dimmed screen with its name, what it stands for,
/// and the button that leads on towards the gameplay scene ("loading" goes on by itself).
bool WritePlaceholder(const std::string& root, const std::string& scene, const std::string& title,
                      const std::string& about, const std::string& button, gen::ordered_json placeholder);

}  // namespace menus
