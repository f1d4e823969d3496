// Components and helpers shared by the UI tests: a script that records the pointer events it
// hears, a receiver of button bindings, and scene-text builders for UI objects.
#pragma once

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/Collider2D.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "support/Harness.h"

namespace sling::test {

/// Everything the recorders hear, in order, as "<id>:<event>".
inline std::vector<std::string>& Heard() {
    static std::vector<std::string> heard;
    return heard;
}

class PointerRecorder : public ScriptBehaviour,
                        public IPointerDownHandler,
                        public IPointerUpHandler,
                        public IPointerClickHandler,
                        public IDragHandler {
    SLING_TYPE(PointerRecorder, ScriptBehaviour)
public:
    std::string id;
    std::vector<Vector2> dragPositions;

    void OnPointerDown(PointerEventData&) override { Heard().push_back(id + ":down"); }
    void OnPointerUp(PointerEventData&) override { Heard().push_back(id + ":up"); }
    void OnPointerClick(PointerEventData&) override { Heard().push_back(id + ":click"); }
    void OnDrag(PointerEventData& d) override {
        Heard().push_back(id + ":drag");
        dragPositions.push_back(d.position);
    }
    void Released() { Heard().push_back(id + ":released"); }

    static void Reflect(TypeBuilder<PointerRecorder>& t) {
        t.Field<&PointerRecorder::id>().Method("Released", &PointerRecorder::Released);
    }
};

/// Receives constant arguments from bindings.
class BindingReceiver : public ScriptBehaviour {
    SLING_TYPE(BindingReceiver, ScriptBehaviour)
public:
    void TakeInt(int v) { Heard().push_back("int:" + std::to_string(v)); }
    void TakeFloat(float v) { Heard().push_back("float:" + std::to_string(v)); }
    void TakeBool(bool v) { Heard().push_back(std::string("bool:") + (v ? "true" : "false")); }
    void TakeString(std::string v) { Heard().push_back("string:" + v); }
    void Plain() { Heard().push_back("plain"); }
    /// Reads through a handle that was never set, as a faulty game call would.
    void Fail() {
        Ref<GameObject> missing;
        Heard().push_back(missing->name);
    }

    static void Reflect(TypeBuilder<BindingReceiver>& t) {
        t.Method("TakeInt", &BindingReceiver::TakeInt)
            .Method("TakeFloat", &BindingReceiver::TakeFloat)
            .Method("TakeBool", &BindingReceiver::TakeBool)
            .Method("TakeString", &BindingReceiver::TakeString)
            .Method("Plain", &BindingReceiver::Plain)
            .Method("Fail", &BindingReceiver::Fail);
    }
};

/// Hears 2D overlap messages as "<object>:<enter|exit|hit>:<other object>".
class OverlapRecorder : public ScriptBehaviour {
    SLING_TYPE(OverlapRecorder, ScriptBehaviour)
public:
    void OnTriggerEnter2D(Collider2D& other) override {
        Heard().push_back(name() + ":enter:" + other.name());
    }
    void OnTriggerExit2D(Collider2D& other) override { Heard().push_back(name() + ":exit:" + other.name()); }
    void OnCollisionEnter2D(Collision2D& c) override {
        Heard().push_back(name() + ":hit:" + c.gameObject->name);
    }
};

inline void RegisterUITestTypes() {
    RegisterType<PointerRecorder>();
    RegisterType<BindingReceiver>();
    RegisterType<OverlapRecorder>();
    Heard().clear();
}

/// A RectTransform component in scene-file form.
inline std::string RectJson(std::string anchorMin, std::string anchorMax, std::string pivot, std::string pos,
                            std::string size) {
    return R"({"type": "RectTransform", "anchorMin": )" + anchorMin + R"(, "anchorMax": )" + anchorMax +
           R"(, "pivot": )" + pivot + R"(, "anchoredPosition": )" + pos + R"(, "sizeDelta": )" + size + "}";
}

/// A centred element of the given size at an offset from its parent's centre.
inline std::string CentredRect(float x, float y, float w, float h) {
    return RectJson("[0.5, 0.5]", "[0.5, 0.5]", "[0.5, 0.5]",
                    "[" + std::to_string(x) + ", " + std::to_string(y) + "]",
                    "[" + std::to_string(w) + ", " + std::to_string(h) + "]");
}

inline RectTransform* RectOf(const char* path) {
    GameObject* g = GameObject::Find(path);
    return g ? g->GetComponent<RectTransform>() : nullptr;
}

}  // namespace sling::test
