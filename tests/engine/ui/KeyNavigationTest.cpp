// The keyboard on the UI: Tab order, the arrows' nearest neighbour, what the focus skips, a modal
// popup keeping the focus to itself, Return and Space pressing through the pointer's path, the
// pointer moving the focus, and the back key pressing the topmost back button.
#include <SDL_keycode.h>
#include <gtest/gtest.h>

#include <stdexcept>

#include "UITestTypes.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/KeyNavigation.h"
#include "engine/ui/Selectable.h"

namespace sling::test {
namespace {

int Key(KeyCode k) {
    return static_cast<int>(k);
}

/// A 120 x 60 button at (x, y) from the centre whose click logs "string:<name>", with a pointer
/// recorder (id = name) and extra component fields on the Button.
std::string Btn(const std::string& name, float x, float y, const std::string& buttonFields = "",
                const std::string& objectFields = "") {
    return R"({"name": ")" + name + R"(")" + objectFields + R"(, "components": [)" +
           CentredRect(x, y, 120, 60) + R"(, {"type": "Image"}, {"type": "PointerRecorder", "id": ")" + name +
           R"("}, {"type": "Button")" + buttonFields +
           R"(, "onClick": [{"target": "Receiver#BindingReceiver", "operation": "TakeString", "argument": ")" +
           name + R"("}]}]})";
}

/// A full-screen backdrop that takes every tap, holding `children`.
std::string Modal(const std::string& name, const std::string& children, bool active,
                  const std::string& extra = "") {
    return R"({"name": ")" + name + R"(", "active": )" + (active ? "true" : "false") +
           R"(, "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
             {"type": "Image", "color": [0, 0, 0, 0.5]})" +
           extra + R"(], "children": [)" + children + "]}";
}

std::string Scene(const std::string& canvasChildren) {
    return R"({"objects": [{"name": "Receiver", "components": [{"type": "BindingReceiver"}]},
      {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}], "children": [)" +
           canvasChildren + "]}]}";
}

class KeyNavigationTest : public HarnessTest {
protected:
    KeyNavigationTest() : HarnessTest(InMemoryPrefs()) { RegisterUITestTypes(); }

    void Open(const std::string& canvasChildren) {
        ASSERT_TRUE(h.OpenSceneText(Scene(canvasChildren))) << h.lastError();
        h.Frame();
        Heard().clear();
    }
    /// One press of a key: down in one frame, up in the next.
    void Press(KeyCode k) {
        h.KeyDown(Key(k));
        h.Frame();
        h.KeyUp(Key(k));
        h.Frame();
    }
    void ShiftTab() {
        h.KeyDown(Key(KeyCode::LeftShift));
        Press(KeyCode::Tab);
        h.KeyUp(Key(KeyCode::LeftShift));
        h.Frame();
    }
    std::string Focused() {
        Selectable* s = EventSystem::currentSelected();
        return s ? s->name() : "";
    }
    /// An object below the canvas by its path from there, active or not.
    GameObject* Get(const std::string& path) {
        Transform* t = GameObject::Find("Canvas")->transform()->Find(path);
        if (!t) throw std::runtime_error("no Canvas/" + path);
        return t->gameObject();
    }
    void Focus(const std::string& path) { EventSystem::SetSelected(Get(path)->GetComponent<Selectable>()); }
    /// The clicks the buttons' bindings logged, in order.
    std::vector<std::string> Clicks() {
        std::vector<std::string> out;
        for (const std::string& e : Heard())
            if (e.rfind("string:", 0) == 0) out.push_back(e.substr(7));
        return out;
    }
    void TapPixel(float x, float y) {
        h.PointerDown(x, y);
        h.Frame();
        h.PointerUp(x, y);
        h.Frame();
    }
};

using Names = std::vector<std::string>;

// A, B and F can be reached; C is inactive, D not interactable, E under a locked group, G below a
// NoKeyNavigation, H covered by a later image.
const std::string kRow =
    Btn("A", -300, 100) + "," + Btn("B", 0, 100) + "," + Btn("C", 300, 100, "", R"(, "active": false)") +
    "," + Btn("D", -300, -100, R"(, "interactable": false)") + "," +
    R"({"name": "Locked", "components": [{"type": "RectTransform"}, {"type": "CanvasGroup", "interactable": false}],
                             "children": [)" +
    Btn("E", 0, -100) + "]}," + Btn("F", 300, -100) + "," +
    R"({"name": "Game", "components": [{"type": "RectTransform"}, {"type": "NoKeyNavigation"}],
                             "children": [)" +
    Btn("G", 0, -250) + "]}," + Btn("H", 300, 250) + "," + R"({"name": "Cover", "components": [)" +
    CentredRect(300, 250, 200, 100) + R"(, {"type": "Image"}]})";

TEST_F(KeyNavigationTest, TabStepsThroughThePressableButtonsInHierarchyOrderAndWraps) {
    Open(kRow);
    EXPECT_EQ(Focused(), "") << "the focus starts on nothing";
    EXPECT_FALSE(EventSystem::focusShown());
    Names forward;
    for (int i = 0; i < 4; ++i) {
        Press(KeyCode::Tab);
        forward.push_back(Focused());
    }
    EXPECT_EQ(forward, (Names{"A", "B", "F", "A"}));
    EXPECT_TRUE(EventSystem::focusShown());

    EventSystem::SetSelected(nullptr);
    Names backward;
    for (int i = 0; i < 4; ++i) {
        ShiftTab();
        backward.push_back(Focused());
    }
    EXPECT_EQ(backward, (Names{"F", "B", "A", "F"}));
    EXPECT_TRUE(Clicks().empty()) << "moving the focus presses nothing";
}

TEST_F(KeyNavigationTest, ArrowsMoveToTheNearestButtonInTheirDirection) {
    // TL TM TR / ML MM (X) MR ... Far / BL BR, with X not interactable between MM and MR.
    Open(Btn("TL", -200, 150) + "," + Btn("TM", 0, 150) + "," + Btn("TR", 200, 150) + "," +
         Btn("ML", -200, 0) + "," + Btn("MM", 0, 0) + "," + Btn("X", 100, 0, R"(, "interactable": false)") +
         "," + Btn("MR", 200, 0) + "," + Btn("Far", 600, 10) + "," + Btn("BL", -200, -150) + "," +
         Btn("BR", 180, -150));
    struct Case {
        const char* from;
        KeyCode key;
        const char* to;
    } cases[] = {
        {"MM", KeyCode::UpArrow, "TM"},      {"MM", KeyCode::LeftArrow, "ML"},
        {"MM", KeyCode::RightArrow, "MR"},  // past the one that cannot be pressed
        {"MM", KeyCode::DownArrow, "BR"},   // nothing below it: the nearer of the two slanted ones
        {"TL", KeyCode::RightArrow, "TM"},   {"BL", KeyCode::RightArrow, "BR"},  // the same row first
        {"ML", KeyCode::DownArrow, "BL"},    {"MR", KeyCode::RightArrow, "Far"},
        {"Far", KeyCode::LeftArrow, "MR"},   {"Far", KeyCode::UpArrow, "TR"},
        {"Far", KeyCode::RightArrow, "Far"},  // nothing further: the focus stays
        {"TL", KeyCode::UpArrow, "TL"},
    };
    for (const Case& c : cases) {
        Focus(c.from);
        Press(c.key);
        EXPECT_EQ(Focused(), c.to) << "from " << c.from << " with " << KeyCodeName(c.key);
    }
}

TEST_F(KeyNavigationTest, TheFirstArrowWithNothingFocusedTakesTheFirstButton) {
    Open(kRow);
    Press(KeyCode::DownArrow);
    EXPECT_EQ(Focused(), "A");
}

TEST_F(KeyNavigationTest, AModalPopupKeepsTheFocusAndGivesItBackWhenItCloses) {
    Open(Btn("S1", -200, -200) + "," + Btn("S2", 200, -200) + "," +
         Modal("Popup", Btn("P1", -100, 0) + "," + Btn("P2", 100, 0), false));
    Press(KeyCode::Tab);
    ASSERT_EQ(Focused(), "S1");
    Get("Popup")->SetActive(true);
    h.Frame();
    EXPECT_EQ(Focused(), "P1") << "a covered focus gives way to the popup's first button";
    Names seen;
    for (int i = 0; i < 3; ++i) {
        Press(KeyCode::Tab);
        seen.push_back(Focused());
    }
    EXPECT_EQ(seen, (Names{"P2", "P1", "P2"}));
    Press(KeyCode::DownArrow);  // the screen's buttons below are covered
    EXPECT_EQ(Focused(), "P2");
    Get("Popup")->SetActive(false);
    h.Frame();
    EXPECT_EQ(Focused(), "S1") << "the focus the popup covered comes back";
}

TEST_F(KeyNavigationTest, ReturnAndSpacePressTheFocusedButtonOnceThroughThePointersPath) {
    Open(Btn("Play", 0, 0) + "," + Btn("Quit", 0, -100));
    Press(KeyCode::Return);
    EXPECT_TRUE(Heard().empty()) << "nothing is focused yet";
    EXPECT_FALSE(EventSystem::KeyUsed(KeyCode::Return));

    Press(KeyCode::Tab);
    Heard().clear();
    h.KeyDown(Key(KeyCode::Return));
    h.Frame();
    EXPECT_TRUE(EventSystem::KeyUsed(KeyCode::Return));
    h.Frames(10);  // held: no repeat
    h.KeyUp(Key(KeyCode::Return));
    h.Frame();
    EXPECT_EQ(Heard(), (Names{"Play:down", "Play:up", "Play:click", "string:Play"}));

    Press(KeyCode::Tab);
    Heard().clear();
    Press(KeyCode::Space);
    EXPECT_EQ(Clicks(), Names{"Quit"});
    // The platform's keypad Enter is Return.
    EXPECT_EQ(KeyCodeFromSdl(SDLK_KP_ENTER), KeyCode::Return);
}

TEST_F(KeyNavigationTest, ReturnFlipsAFocusedToggleOnce) {
    Open(R"({"name": "Music", "components": [)" + CentredRect(0, 0, 80, 80) +
         R"(, {"type": "Image"}, {"type": "Toggle", "isOn": true}]})");
    Press(KeyCode::Tab);
    Press(KeyCode::Return);
    EXPECT_FALSE(Get("Music")->GetComponent<Toggle>()->isOn());
}

TEST_F(KeyNavigationTest, APressedButtonThatLostItsInteractableFlagIsNotPressedByReturn) {
    Open(Btn("Only", 0, 0));
    Press(KeyCode::Tab);
    Get("Only")->GetComponent<Button>()->interactable = false;
    Press(KeyCode::Return);
    EXPECT_TRUE(Clicks().empty());
}

TEST_F(KeyNavigationTest, APointerPressMovesTheFocusWithoutShowingIt) {
    Open(Btn("Left", -200, 0) + "," + Btn("Right", 200, 0));
    TapPixel(840, 360);  // on Right
    EXPECT_EQ(Focused(), "Right");
    EXPECT_FALSE(EventSystem::focusShown()) << "a touch screen never shows the ring";
    Heard().clear();
    Press(KeyCode::Return);
    EXPECT_TRUE(Clicks().empty()) << "the first Return after a tap shows the focus only";
    EXPECT_TRUE(EventSystem::focusShown());
    Press(KeyCode::Return);
    EXPECT_EQ(Clicks(), Names{"Right"});
    Press(KeyCode::Tab);
    EXPECT_EQ(Focused(), "Left") << "Tab goes on from where the pointer left the focus";
    TapPixel(640, 600);  // on nothing
    EXPECT_EQ(Focused(), "");
}

TEST_F(KeyNavigationTest, TheKeysMoveNothingWhereNoButtonCanBeReached) {
    Open(R"({"name": "Game", "components": [{"type": "RectTransform"}, {"type": "NoKeyNavigation"}],
             "children": [)" +
         Btn("Pause", 0, 0) + "]}");
    for (KeyCode k : {KeyCode::Tab, KeyCode::DownArrow, KeyCode::Return}) {
        h.KeyDown(Key(k));
        h.Frame();
        EXPECT_FALSE(EventSystem::KeyUsed(k)) << KeyCodeName(k) << " stays the game's";
        h.KeyUp(Key(k));
        h.Frame();
    }
    EXPECT_EQ(Focused(), "");
    EXPECT_TRUE(Clicks().empty());
}

// The back key: a screen with a back button, a closable popup, a popup that must be answered, and a
// small panel whose close button is switched off.
std::string BackScene() {
    return R"({"name": "Screen", "components": [{"type": "RectTransform"},
                 {"type": "BackKey", "button": "Canvas/Screen/Back#Button"}], "children": [)" +
           Btn("Back", -500, 300) + "]}," +
           Modal("Popup", Btn("Close", 200, 100), false,
                 R"(, {"type": "BackKey", "button": "Canvas/Popup/Close#Button"})") +
           "," + Modal("Question", Btn("Answer", 0, 0), false) + "," +
           R"({"name": "Panel", "active": false, "components": [)" + CentredRect(300, -200, 300, 200) +
           R"(, {"type": "Image"}, {"type": "BackKey", "button": "Canvas/Panel/Hide#Button"}], "children": [)" +
           Btn("Hide", 0, 0, R"(, "interactable": false)") + "]}";
}

TEST_F(KeyNavigationTest, TheBackKeyPressesTheTopmostBackButtonThatCanBePressed) {
    Open(BackScene());
    struct Case {
        std::vector<const char*> shown;
        Names pressed;
    } cases[] = {
        {{}, {"Back"}},
        {{"Popup"}, {"Close"}},           // the popup's close over the screen's back
        {{"Popup", "Question"}, {}},      // covered by one with no back action
        {{"Panel"}, {"Back"}},            // its close is off: the next one down serves
        {{"Popup", "Panel"}, {"Close"}},  // the panel's close is off, the popup's serves
    };
    for (const Case& c : cases) {
        for (const char* name : {"Popup", "Question", "Panel"}) Get(name)->SetActive(false);
        for (const char* name : c.shown) Get(name)->SetActive(true);
        h.Frame();
        Heard().clear();
        h.KeyDown(Key(KeyCode::Escape));
        h.Frame();
        EXPECT_EQ(EventSystem::KeyUsed(KeyCode::Escape), !c.pressed.empty());
        h.KeyUp(Key(KeyCode::Escape));
        h.Frame();
        EXPECT_EQ(Clicks(), c.pressed) << c.shown.size() << " shown";
    }
    // A phone's back button is Escape.
    EXPECT_EQ(KeyCodeFromSdl(SDLK_AC_BACK), KeyCode::Escape);
}

}  // namespace
}  // namespace sling::test
