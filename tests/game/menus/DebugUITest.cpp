// The debug scene switcher: its buttons start hidden, its toggle shows and hides them, and a scene
// button loads the scene of its build index.
#include "game/menus/DebugUI.h"
#include "tests/game/menus/MenuTest.h"

using namespace sling;

namespace {

class DebugUITest : public test::MenuTest {};

TEST_F(DebugUITest, TogglesItsButtonsAndLoadsByBuildIndex) {
    ASSERT_TRUE(h.OpenSceneText(R"({"objects": [
        {"name": "Debug", "components": [{"type": "DebugUI", "buttons": "Debug/Buttons"}],
         "children": [{"name": "Buttons"}]}]})"))
        << h.lastError();
    DebugUI& debug = Get<DebugUI>("Debug");
    GameObject& buttons = At("Debug/Buttons");
    EXPECT_FALSE(buttons.activeSelf());
    debug.ActivateButtons();
    EXPECT_TRUE(buttons.activeSelf());
    debug.ActivateButtons();
    EXPECT_FALSE(buttons.activeSelf());
    debug.GoToScene(3);
    h.Frame();
    EXPECT_EQ(sceneName(), "modes");
    EXPECT_EQ(h.rt().activeScene()->buildIndex(), 3);
}

}  // namespace
