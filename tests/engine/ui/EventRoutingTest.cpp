// Pointer events: the topmost element takes the press, canvas groups lock or pass it, events
// bubble to the nearest handler, handler order on one object, drags in screen units.
#include <gtest/gtest.h>

#include "UITestTypes.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"

namespace sling::test {
namespace {

std::string Recorder(const std::string& id) {
    return R"({"type": "PointerRecorder", "id": ")" + id + R"("})";
}
std::string Img() {
    return R"({"type": "Image"})";
}

/// An element at (x, y) from the centre, w x h, with extra components.
std::string Element(const std::string& name, float x, float y, float w, float h, const std::string& extra,
                    const std::string& children = "") {
    std::string s =
        R"({"name": ")" + name + R"(", "components": [)" + CentredRect(x, y, w, h) + ", " + extra + "]";
    if (!children.empty()) s += R"(, "children": [)" + children + "]";
    return s + "}";
}

std::string CanvasObject(const std::string& name, int order, const std::string& children) {
    return R"({"name": ")" + name +
           R"(", "components": [{"type": "RectTransform"}, {"type": "Canvas", "sortingOrder": )" +
           std::to_string(order) + R"(}], "children": [)" + children + "]}";
}

class EventRoutingTest : public HarnessTest {
protected:
    EventRoutingTest() : HarnessTest(InMemoryPrefs()) { RegisterUITestTypes(); }

    bool Open(const std::string& objects) {
        bool ok = h.OpenSceneText(R"({"objects": [)" + objects + "]}");
        EXPECT_TRUE(ok) << h.lastError();
        Heard().clear();
        return ok;
    }
    /// A tap at a point in screen pixels (press in one frame, release in the next).
    void Tap(float x, float y) {
        h.PointerDown(x, y);
        h.Frame();
        h.PointerUp(x, y);
        h.Frame();
    }
    std::vector<std::string> heard() { return Heard(); }
};

using Events = std::vector<std::string>;

TEST_F(EventRoutingTest, TheTopmostElementTakesThePress) {
    // Two overlapping elements: the later sibling lies above the earlier one.
    ASSERT_TRUE(Open(CanvasObject("Canvas", 0,
                                  Element("Back", 0, 0, 200, 200, Img() + ", " + Recorder("back")) + "," +
                                      Element("Front", 50, 0, 200, 200, Img() + ", " + Recorder("front")))));
    Tap(700, 360);  // in both
    EXPECT_EQ(heard(), (Events{"front:down", "front:up", "front:click"}));
    Heard().clear();
    Tap(560, 360);  // only in the back one
    EXPECT_EQ(heard(), (Events{"back:down", "back:up", "back:click"}));
}

TEST_F(EventRoutingTest, AHigherSortingOrderWinsOverHierarchyOrder) {
    ASSERT_TRUE(
        Open(CanvasObject("Top", 5, Element("A", 0, 0, 100, 100, Img() + ", " + Recorder("top"))) + "," +
             CanvasObject("Bottom", 0, Element("B", 0, 0, 100, 100, Img() + ", " + Recorder("bottom")))));
    Tap(640, 360);
    EXPECT_EQ(heard(), (Events{"top:down", "top:up", "top:click"}));
    // Sorting order is read every frame.
    GameObject::Find("Top")->GetComponent<Canvas>()->sortingOrder = -1;
    Heard().clear();
    Tap(640, 360);
    EXPECT_EQ(heard(), (Events{"bottom:down", "bottom:up", "bottom:click"}));
}

TEST_F(EventRoutingTest, ANonInteractableGroupSwallowsThePointer) {
    // A locked panel over a button: the panel covers the button, and nothing below it hears the tap.
    ASSERT_TRUE(Open(CanvasObject(
        "Canvas", 0,
        Element("Under", 0, 0, 100, 100, Img() + ", " + Recorder("under")) + "," +
            Element("Panel", 0, 0, 400, 400, Img() + R"(, {"type": "CanvasGroup", "interactable": false})",
                    Element("Inner", 0, 0, 100, 100, Img() + ", " + Recorder("inner"))))));
    Tap(640, 360);
    EXPECT_EQ(heard(), Events{});
    // Unlocked, the inner element hears it.
    GameObject::Find("Canvas/Panel")->GetComponent<CanvasGroup>()->interactable = true;
    Tap(640, 360);
    EXPECT_EQ(heard(), (Events{"inner:down", "inner:up", "inner:click"}));
}

TEST_F(EventRoutingTest, AGroupThatDoesNotBlockRaycastsLetsThePointerThrough) {
    ASSERT_TRUE(Open(CanvasObject("Canvas", 0,
                                  Element("Under", 0, 0, 100, 100, Img() + ", " + Recorder("under")) + "," +
                                      Element("Glass", 0, 0, 400, 400,
                                              Img() + ", " + Recorder("glass") +
                                                  R"(, {"type": "CanvasGroup", "blocksRaycasts": false})"))));
    Tap(640, 360);
    EXPECT_EQ(heard(), (Events{"under:down", "under:up", "under:click"}));
}

TEST_F(EventRoutingTest, HiddenAndSwitchedOffElementsTakeNothing) {
    ASSERT_TRUE(Open(CanvasObject("Canvas", 0,
                                  Element("Under", 0, 0, 100, 100, Img() + ", " + Recorder("under")) + "," +
                                      Element("Over", 0, 0, 100, 100, Img() + ", " + Recorder("over")))));
    GameObject* over = GameObject::Find("Canvas/Over");
    over->GetComponent<Image>()->raycastTarget = false;
    Tap(640, 360);
    EXPECT_EQ(heard(), (Events{"under:down", "under:up", "under:click"}));
    over->GetComponent<Image>()->raycastTarget = true;
    over->SetActive(false);
    Heard().clear();
    Tap(640, 360);
    EXPECT_EQ(heard(), (Events{"under:down", "under:up", "under:click"}));
    // A switched-off canvas takes nothing at all.
    GameObject::Find("Canvas")->GetComponent<Canvas>()->SetEnabled(false);
    Heard().clear();
    Tap(640, 360);
    EXPECT_EQ(heard(), Events{});
}

TEST_F(EventRoutingTest, EventsBubbleToTheNearestHandler) {
    // The label inside a button takes the hit; the button's handler hears it.
    ASSERT_TRUE(
        Open(CanvasObject("Canvas", 0,
                          Element("Button", 0, 0, 200, 80, Img() + ", " + Recorder("button"),
                                  Element("Label", 0, 0, 180, 60,
                                          R"({"type": "Text", "text": "Go", "raycastTarget": true})")))));
    Tap(640, 360);
    EXPECT_EQ(heard(), (Events{"button:down", "button:up", "button:click"}));
}

TEST_F(EventRoutingTest, HandlersOnOneObjectHearInComponentOrder) {
    // The knob's script lets go first, then the scene-bound release runs.
    ASSERT_TRUE(Open(CanvasObject(
        "Canvas", 0,
        Element("Knob", 0, 0, 100, 100,
                Img() + ", " + Recorder("knob") +
                    R"(, {"type": "EventTrigger", "triggers": [{"eventID": "PointerUp", "callback":
                        [{"target": "Canvas/Knob#PointerRecorder", "operation": "Released"}]}]})"))));
    Tap(640, 360);
    EXPECT_EQ(heard(), (Events{"knob:down", "knob:up", "knob:released", "knob:click"}));
}

TEST(EventRouting, DragPositionsAreInScreenUnits) {
    RegisterUITestTypes();
    HarnessOptions o = InMemoryPrefs();
    o.screenWidth = 2560;  // two pixels per unit
    o.screenHeight = 1440;
    Harness big(o);
    ASSERT_TRUE(big.OpenSceneText(
        R"({"objects": [)" +
        CanvasObject("Canvas", 0, Element("Knob", 0, 0, 100, 100, Img() + ", " + Recorder("knob"))) + "]}"))
        << big.lastError();
    Heard().clear();
    big.PointerDown(1280, 720);  // the centre: (640, 360) units
    big.Frame();
    big.PointerMove(1280, 700);  // 10 units down: past the drag threshold
    big.PointerMove(1280, 400);  // 160 units down
    big.Frame();
    big.PointerUp(1280, 400);
    big.Frame();
    auto* knob = GameObject::Find("Canvas/Knob")->GetComponent<PointerRecorder>();
    // Released 160 units below the knob: no click.
    EXPECT_EQ(Heard(), (Events{"knob:down", "knob:drag", "knob:drag", "knob:up"}));
    ASSERT_EQ(knob->dragPositions.size(), 2u);
    EXPECT_EQ(knob->dragPositions[0], Vector2(640, 350));
    EXPECT_EQ(knob->dragPositions[1], Vector2(640, 200));
}

TEST_F(EventRoutingTest, AReleaseAwayFromThePressedElementDoesNotClick) {
    ASSERT_TRUE(Open(CanvasObject("Canvas", 0, Element("A", 0, 0, 100, 100, Img() + ", " + Recorder("a")))));
    h.PointerDown(640, 360);
    h.Frame();
    h.PointerMove(900, 360);
    h.PointerUp(900, 360);
    h.Frame();
    EXPECT_EQ(heard(), (Events{"a:down", "a:drag", "a:up"}));
}

TEST_F(EventRoutingTest, AFailingHandlerIsReportedAndTheOthersStillRun) {
    // The first binding reads a null handle: one error line, and the rest of the click goes on.
    ASSERT_TRUE(Open(CanvasObject(
        "Canvas", 0,
        Element(
            "Btn", 0, 0, 100, 100,
            Img() + R"(, {"type": "Button", "onClick": [{"target": "Canvas/Receiver", "operation": "Fail"},
                                                           {"target": "Canvas/Receiver", "operation": "Plain"}]})") +
            "," + Element("Receiver", 300, 0, 10, 10, R"({"type": "BindingReceiver"})"))));
    auto* button = GameObject::Find("Canvas/Btn")->GetComponent<Button>();
    button->onClick.AddListener([] { Heard().push_back("listener"); });
    Tap(640, 360);
    EXPECT_EQ(heard(), (Events{"plain", "listener"}));
    ASSERT_EQ(h.Errors().size(), 1u) << h.LogText();
    EXPECT_NE(h.Errors()[0].find("Fail"), std::string::npos) << h.Errors()[0];
}

}  // namespace
}  // namespace sling::test
