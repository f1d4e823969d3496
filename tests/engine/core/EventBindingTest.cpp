// Event bindings: persistent calls and code listeners, in order, each through Dispatch.
#include <gtest/gtest.h>

#include <stdexcept>

#include "SceneTestTypes.h"

namespace scenetest {
namespace {

// Builds event bindings in code and from scene JSON, invokes them, and checks which operations
// ran, on which object and in what order. A persistent call holds a target and the name of an
// operation, which is looked up among the names a type registers in Reflect; a listener is a plain
// callback and is known by the number AddListener returns. Thrower supplies a call that faults, as
// its handle is never set. The results are read from the gadget's hits, the probe events and the
// error log.
class Thrower : public ScriptBehaviour {
    SLING_TYPE(Thrower, ScriptBehaviour)
public:
    Ref<GameObject> missing;
    void Boom() { missing->SetActive(false); }  // a null reference: logged, the next call still runs
    static void Reflect(TypeBuilder<Thrower>& t) { t.Method("Boom", &Thrower::Boom); }
};

class EventBindingTest : public SceneFileTest {};

TEST_F(EventBindingTest, CallsRunInOrderAndAFailingOneDoesNotStopTheRest) {
    GameObject* g = GameObject::Create("Target");
    auto* gadget = g->AddComponent<SceneGadget>();
    auto* thrower = g->AddComponent<Thrower>();
    std::vector<std::string> order;
    EventBinding e;
    e.AddPersistentCall(gadget, "Say", std::string("one"));
    e.AddPersistentCall(thrower, "Boom");
    e.AddPersistentCall(g, "Add", 5);  // an object target: its first component with the operation
    // Reads lastWord when it is called, not when it is added, so "a:one" proves that Say ran
    // before it.
    int a = e.AddListener([&] { order.push_back("a:" + gadget->lastWord); });
    e.AddListener([&] { order.push_back("b"); });
    e.Invoke();
    EXPECT_EQ(gadget->hits, 5);
    EXPECT_EQ(order, (std::vector<std::string>{"a:one", "b"}));
    // Boom faulted between Say and Add, yet the 5 hits and both listeners show that only that call
    // was lost.
    EXPECT_EQ(h.CountLogged("NullReference"), 1);

    e.RemoveListener(a);
    order.clear();
    e.Invoke();
    EXPECT_EQ(order, std::vector<std::string>{"b"});
    // Removing a listener leaves the persistent calls alone: Add runs again, 5 + 5.
    EXPECT_EQ(gadget->hits, 10);
}

TEST_F(EventBindingTest, AMissingOperationIsReportedOnceAndAGoneTargetIsSkipped) {
    GameObject* g = GameObject::Create("Target");
    auto* gadget = g->AddComponent<SceneGadget>();
    GameObject* gone = GameObject::Create("Gone");
    auto* goneGadget = gone->AddComponent<SceneGadget>();
    EventBinding e;
    e.AddPersistentCall(gadget, "Vanish");
    e.AddPersistentCall(goneGadget, "Hit");
    DestroyImmediate(gone);
    // Drops what was logged during setup, so the comparison below sees just the output of the two
    // invokes.
    h.ClearLog();
    e.Invoke();
    e.Invoke();
    // Two invokes give one line: the unknown operation is reported the first time only, and the
    // destroyed target adds no error.
    EXPECT_EQ(h.Errors(), std::vector<std::string>{"Target#SceneGadget has no operation \"Vanish\""});
}

TEST_F(EventBindingTest, InstantiateCopiesPersistentCallsIntoTheCopyButNotListeners) {
    ASSERT_TRUE(Open(R"({"objects": [{"name": "Button", "components": [{"type": "SceneGadget",
        "onClick": [{"target": "Button", "operation": "Hit"}]}]}]})"))
        << error;
    auto* original = Get<SceneGadget>("Button");
    int heard = 0;
    original->onClick.AddListener([&] { ++heard; });
    GameObject* copy = Instantiate(original->gameObject());
    auto* cg = copy->GetComponent<SceneGadget>();
    cg->onClick.Invoke();
    // The call was written against "Button", the object that holds it. Instantiate must point it
    // at the new object, or the hit would land on the original.
    EXPECT_EQ(cg->hits, 1) << "the copy's call names the copy";
    EXPECT_EQ(original->hits, 0);
    EXPECT_EQ(heard, 0);
}

TEST_F(EventBindingTest, APrefabsCallToASceneObjectIsMadeWhereTheCopyLands) {
    AddPrefab("ui/button", R"({"name": "Button", "components": [{"type": "SceneGadget",
        "onClick": [{"target": "scene:Manager#SceneGadget", "operation": "Add", "argument": 2}]}]})");
    ASSERT_TRUE(Open(R"({"objects": [{"name": "Manager", "components": [{"type": "SceneGadget"}]},
        {"prefab": "ui/button"}]})"))
        << error;
    // Placed by the scene file.
    Get<SceneGadget>("Button")->onClick.Invoke();
    EXPECT_EQ(Get<SceneGadget>("Manager")->hits, 2);
    // Copied by Instantiate into the same scene.
    std::string why;
    // On failure Load returns null and leaves the reason in why.
    auto prefab = Prefab::Load("ui/button", why);
    ASSERT_NE(prefab, nullptr) << why;
    GameObject* copy = Instantiate(prefab->root());
    copy->GetComponent<SceneGadget>()->onClick.Invoke();
    // The first button added 2 and this copy adds 2 more, so both resolved the scene: target to
    // the same Manager.
    EXPECT_EQ(Get<SceneGadget>("Manager")->hits, 4);
    // The template itself calls nothing.
    prefab->root()->GetComponent<SceneGadget>()->onClick.Invoke();
    EXPECT_EQ(Get<SceneGadget>("Manager")->hits, 4);
}

TEST_F(EventBindingTest, AnObjectTargetCanBeShownAndHidden) {
    // A close button hides its popup and shows the panel behind it; the hidden popup's probe hears
    // OnDisable, the shown panel's probe wakes. The object's own SetActive comes first even though
    // the popup's gadget sits on it.
    ASSERT_TRUE(Open(R"({"objects": [
        {"name": "Popup", "components": [{"type": "SceneProbe", "label": "popup"}, {"type": "SceneGadget"}],
         "children": [{"name": "Close", "components": [{"type": "SceneGadget", "onClick": [
             {"target": "Popup", "operation": "SetActive", "argument": false},
             {"target": "Panel", "operation": "SetActive", "argument": true},
             {"target": "Panel", "operation": "Hit"}]}]}]},
        {"name": "Panel", "active": false, "components": [{"type": "SceneProbe", "label": "panel"},
                                                          {"type": "SceneGadget"}]}]})"))
        << error;
    // Opening the scene already woke the popup's probe; without this its lines would come before
    // the expected ones.
    Events().clear();
    // The button is a child of the popup that its first call hides, so the two later calls run
    // while the binding's own object is inactive.
    Get<SceneGadget>("Popup/Close")->onClick.Invoke();
    EXPECT_FALSE(Find("Popup")->activeSelf());
    EXPECT_TRUE(Find("Panel")->activeSelf());
    EXPECT_EQ(Get<SceneGadget>("Panel")->hits, 1) << "the call after SetActive still runs";
    // The panel was loaded inactive, so its Awake comes only now, with its first activation and
    // ahead of OnEnable.
    EXPECT_EQ(Events(), (std::vector<std::string>{"OnDisable@test:popup", "Awake:panel", "OnEnable:panel"}));
}

TEST_F(EventBindingTest, SetActiveWithoutABoolIsRefused) {
    struct Case {
        const char* argument;
        const char* why;
    };
    // Each fragment is pasted into the JSON right after the operation. The error text is the same
    // for all three; why only labels the failing case.
    const Case cases[] = {
        {"", "no argument"},
        {R"(, "argument": 1)", "an int"},
        {R"(, "argument": "false")", "a string"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        std::string scene = std::string(R"({"objects": [{"name": "Popup"}, {"name": "Close", "components": [
            {"type": "SceneGadget", "onClick": [{"target": "Popup", "operation": "SetActive")") +
                            c.argument + "}]}]}]}";
        // The argument is checked while the scene loads, so a bad one refuses the whole file and
        // the error gives the path to the call.
        EXPECT_FALSE(Open(scene));
        EXPECT_EQ(
            error,
            "test.scene.json: Close#SceneGadget.onClick[0].target: Popup: SetActive needs a bool argument "
            "(true or false)");
    }
    // Made in code with the wrong argument: reported once, nothing changes.
    GameObject* popup = GameObject::Create("Popup");
    EventBinding e;
    // An int 0 is not taken as false. No file is loaded here, so the check has to happen at
    // Invoke, and the popup stays active.
    e.AddPersistentCall(popup, "SetActive", 0);
    h.ClearLog();
    e.Invoke();
    e.Invoke();
    EXPECT_TRUE(popup->activeSelf());
    EXPECT_EQ(h.Errors(), std::vector<std::string>{"Popup: SetActive needs a bool argument (true or false)"});
}

TEST_F(EventBindingTest, APrefabsButtonHidesASceneObjectWhereTheCopyLands) {
    // The target names an object without a component, so SetActive acts on the scene's Popup
    // itself, found once the copy is in the scene.
    AddPrefab("ui/close", R"({"name": "Close", "components": [{"type": "SceneGadget",
        "onClick": [{"target": "scene:Popup", "operation": "SetActive", "argument": false}]}]})");
    ASSERT_TRUE(Open(R"({"objects": [{"name": "Popup"}, {"prefab": "ui/close"}]})")) << error;
    Get<SceneGadget>("Close")->onClick.Invoke();
    EXPECT_FALSE(Find("Popup")->activeSelf());
}

}  // namespace
}  // namespace scenetest
