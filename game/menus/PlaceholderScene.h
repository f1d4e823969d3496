// A stand-in screen for a menu scene that is not built yet ("mainmenu", "inapp", "levelselection",
// "loading"): it says what it is and leads on towards the gameplay scene, so no exit of a level ends
// on an empty screen. Its button calls `Go`; a loading screen goes on by itself after `autoGoAfter`.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/ui/Text.h"

class PlaceholderScene : public sling::ScriptBehaviour {
    SLING_TYPE(PlaceholderScene, sling::ScriptBehaviour)
public:
    std::string levelName = "mainscene";  ///< the scene `Go` loads
    /// Writes the keys a level pick writes for the stored "CurrentLevel" before loading (the level
    /// selection's stand-in plays the level the progress points at).
    bool pickCurrentLevel = false;
    /// Clears "GameRestarted_" when the screen starts, as the mode selection between the menus and the
    /// level selection does, so the next level starts fresh.
    bool clearsRestart = false;
    float autoGoAfter = -1.0f;           ///< seconds until `Go` runs by itself; negative: never
    sling::Ref<sling::Text> levelLabel;  ///< shows the mode and level the store holds

    void Start() override;
    void Update() override;
    void Go();

    /// "Mode 1, level 4" for the stored mode and "CurrentLevel" (the level counted from 1 in its mode).
    static std::string LevelText();

    static void Reflect(sling::TypeBuilder<PlaceholderScene>& t);

private:
    bool gone_ = false;
};
