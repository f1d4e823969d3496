#include "support/GameScene.h"

#include "engine/core/Prefs.h"
#include "engine/input/Screen.h"
#include "game/GameTypes.h"
#include "game/level/Joystick.h"
#include "game/progress/Keys.h"

namespace sling::test {

GameSceneTest::GameSceneTest() {
    RegisterGameTypes();
}

bool GameSceneTest::OpenLevel(int mode, int level, int car) {
    Prefs::SetInt(Keys::mode, mode);
    Prefs::SetInt(Keys::CurrentLevel, level + 20 * mode);
    Prefs::SetInt(Keys::Quest(mode), level);
    Prefs::SetInt(Keys::NewLevel(mode), level);
    Prefs::SetInt(Keys::tutorial, 0);
    Prefs::SetInt(Keys::GameRestarted_, 0);
    Prefs::SetInt(Keys::selectedCar, car);
    return h.OpenSceneFile("scenes/mainscene.scene.json");
}

Vector3 GameSceneTest::KnobRest() const {
    return Joystick::instance ? Joystick::instance->m_StartPos : Vector3();
}

void GameSceneTest::Pull(float x, float down) {
    Vector3 rest = KnobRest();
    Vector2 at = Screen::UnitsToPixels({rest.x, rest.y});
    h.PointerDown(at.x, at.y);
    h.Frame();
    for (int i = 1; i <= 10; ++i) {
        float t = i / 10.0f;
        at = Screen::UnitsToPixels({rest.x + x * t, rest.y - down * t});
        h.PointerMove(at.x, at.y);
        h.Frame();
    }
    last_ = at;
}

void GameSceneTest::Release() {
    h.PointerUp(last_.x, last_.y);
    h.Frame();
}

}  // namespace sling::test
