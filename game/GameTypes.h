// Registers every component and data-asset type of the game by name, and the game's UI art, so
// scene and prefab files can name them. The app and the test harness call it once, after the
// engine's own types.
#pragma once

void RegisterGameTypes();
