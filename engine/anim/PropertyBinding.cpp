/*
 * Turns a curve target (child path, component type, property name) into an object id, a kind and,
 * for reflected fields, a raw pointer, then stores sampled floats through them. Bind does all the
 * string work and has to return true before Write is used, because Write trusts the kind, owner
 * and pointer it left. The pointer leads into the owner's memory, so Write resolves the id on
 * every call before touching it. Transform axes are only identified here: Write ignores them and
 * leaves the store to the player.
 */
#include "engine/anim/PropertyBinding.h"

#include <fmt/format.h>

#include <cmath>
#include <typeindex>

#include "engine/core/Color.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/Vector.h"

namespace sling {
namespace {

/// Index of a member name in a list ("x", "y", "z"), -1 when absent.
int MemberIndex(std::string_view member, std::initializer_list<std::string_view> names) {
    int i = 0;
    for (auto n : names) {
        if (n == member) return i;
        ++i;
    }
    return -1;
}

// Returns the first match in component order, so with two components of the same type only the
// first can be animated. A registered type name also matches derived types; an unregistered one
// can match only by exact name.
Component* FindComponent(GameObject& g, const std::string& typeName) {
    const TypeInfo* wanted = TypeRegistry::Find(typeName);
    for (const auto& c : g.components()) {
        const TypeInfo& t = c->GetType();
        if (t.name() == typeName || (wanted && t.IsA(*wanted))) return c.get();
    }
    return nullptr;
}

}  // namespace

bool PropertyBinding::Bind(GameObject& root, const CurveTarget& target, std::string& error) {
    Transform* t = root.transform()->Find(target.path);
    if (!t) {
        error = fmt::format("\"{}\" has no child \"{}\"", root.DebugName(), target.path);
        return false;
    }
    GameObject& g = *t->gameObject();
    const std::string& p = target.property;

    if (target.type == "Transform") {
        size_t dot = p.find('.');
        // With no dot, `dot` is npos and substr keeps the whole string.
        std::string_view field = std::string_view(p).substr(0, dot);
        // "localPosition.y" gives axis 1; a missing dot or an unknown member gives -1, which is
        // refused below.
        axis_ =
            dot == std::string::npos ? -1 : MemberIndex(std::string_view(p).substr(dot + 1), {"x", "y", "z"});
        // Any unknown field lands on LocalScale here, so the test below has to compare the name
        // again.
        kind_ = field == "localPosition"      ? Kind::LocalPosition
                : field == "localEulerAngles" ? Kind::LocalEuler
                                              : Kind::LocalScale;
        if (axis_ < 0 || (field != "localPosition" && field != "localEulerAngles" && field != "localScale")) {
            error = fmt::format("Transform has no animated property \"{}\"", p);
            return false;
        }
        owner_ = t->objectId();
        return true;
    }
    if (target.type == "GameObject") {
        if (p != "active") {
            error = fmt::format("GameObject has no animated property \"{}\"", p);
            return false;
        }
        kind_ = Kind::Active;
        owner_ = g.objectId();
        return true;
    }

    Component* c = FindComponent(g, target.type);
    if (!c) {
        error = fmt::format("\"{}\" has no {}", g.DebugName(), target.type);
        return false;
    }
    owner_ = c->objectId();
    const TypeInfo& type = c->GetType();
    // A Behaviour's switch goes through SetEnabled so the component joins or leaves its systems.
    if (p == "enabled" && dynamic_cast<Behaviour*>(c)) {
        kind_ = Kind::Enabled;
        return true;
    }
    size_t dot = p.find('.');
    std::string_view fieldName = std::string_view(p).substr(0, dot);
    std::string_view member =
        dot == std::string::npos ? std::string_view{} : std::string_view(p).substr(dot + 1);
    const FieldInfo* f = type.FindField(fieldName);
    if (!f) {
        error = fmt::format("{} has no field \"{}\"", type.name(), fieldName);
        return false;
    }
    // Address of the field inside this component, good only as long as the component lives.
    void* base = f->Get(static_cast<Object*>(c));
    const std::type_index ft = f->type;
    int index = -1;
    // A whole field must be a float, bool or int. Anything else, such as a Vector3 named without a
    // member, keeps index -1 and is refused.
    if (member.empty()) {
        if (ft == typeid(float))
            kind_ = Kind::Float, index = 0;
        else if (ft == typeid(bool))
            kind_ = Kind::Bool, index = 0;
        else if (ft == typeid(int))
            kind_ = Kind::Int, index = 0;
    } else {
        kind_ = Kind::Float;
        // Vector and Color members are consecutive floats, so a member is an offset into them.
        if (ft == typeid(Color))
            index = MemberIndex(member, {"r", "g", "b", "a"});
        else if (ft == typeid(Vector2))
            index = MemberIndex(member, {"x", "y"});
        else if (ft == typeid(Vector3))
            index = MemberIndex(member, {"x", "y", "z"});
        else if (ft == typeid(Vector4))
            index = MemberIndex(member, {"x", "y", "z", "w"});
    }
    if (index < 0) {
        error = fmt::format("{}.{} is not an animatable number", type.name(), p);
        return false;
    }
    // Member "a" of a Color has index 3, so the pointer moves three floats on. Bool and Int keep
    // the plain base, as their storage is not floats.
    field_ = kind_ == Kind::Float ? static_cast<void*>(static_cast<float*>(base) + index) : base;
    return true;
}

void PropertyBinding::Write(float value) const {
    Object* o = Object::Resolve(owner_);
    if (!o) return;
    switch (kind_) {
        case Kind::Active: {
            auto* g = static_cast<GameObject*>(o);
            bool on = value > 0.5f;
            // Curves are written repeatedly, so SetActive is called only when the state really
            // changes.
            if (g->activeSelf() != on) g->SetActive(on);
            break;
        }
        case Kind::Enabled: {
            auto* b = static_cast<Behaviour*>(o);
            bool on = value > 0.5f;
            if (b->enabled() != on) b->SetEnabled(on);
            break;
        }
        case Kind::Float: *static_cast<float*>(field_) = value; break;
        case Kind::Bool: *static_cast<bool*>(field_) = value > 0.5f; break;
        // Rounds to nearest with halves away from zero: 2.5 stores 3 and -2.5 stores -3, where a
        // plain cast would cut 2.9 to 2.
        case Kind::Int: *static_cast<int*>(field_) = static_cast<int>(std::lround(value)); break;
        default: break;  // Transform axes are written by the player, one write per transform
    }
}

}  // namespace sling
