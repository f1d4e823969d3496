// The reference paths of scene files, found in built objects: "Canvas/FailPopup/Restart" from the
// roots down by name, "Button[1]" the second of the siblings named Button, "Car#AudioSource[1]" the
// second AudioSource of Car (a type name also matches its subtypes). Grammar in docs/scene-format.md.
// Internal to the scene loader.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace sling {

class GameObject;
class Object;
class TypeInfo;

/// One segment of a path: a name and which of the same-named siblings (or components) it means.
struct PathStep {
    std::string_view name;
    size_t index = 0;
};

/// "Coin[2]" -> ("Coin", 2). A segment without a "[digits]" suffix is a name taken whole; an index
/// too large for any list names nothing. False for an empty name.
bool ParsePathStep(std::string_view segment, PathStep& out);

using ObjectList = std::vector<std::unique_ptr<GameObject>>;

/// Finds what paths name in a tree of built objects. A long list of siblings is looked up through
/// an index of its names made on its first look-up, so a file of thousands of same-named siblings
/// and references to them resolves in linear time; the lists must not change while it is in use.
class PathResolver {
public:
    /// `indexed`: false for a single look-up, where making an index would cost more than a walk.
    explicit PathResolver(const ObjectList& roots, bool indexed = true) : roots_(roots), indexed_(indexed) {}

    /// The object or component `path` names below `base` ("." or "" is `base` itself) or, without
    /// a base, from the roots: a component field given an object path takes that object's first
    /// component of the wanted type, a Transform field its transform. Null with `why` when the path
    /// names nothing of that type.
    Object* Select(GameObject* base, std::string_view path, const TypeInfo& wanted, std::string& why);

    /// `obj` itself (or its first component of the wanted type) or, with `hasComponent`, its
    /// component `componentPart` ("Type" or "Type[n]"); `path` names it in `why`.
    static Object* SelectComponent(GameObject* obj, bool hasComponent, std::string_view componentPart,
                                   const TypeInfo& wanted, std::string_view path, std::string& why);

private:
    using NameIndex = std::unordered_map<std::string_view, std::vector<GameObject*>>;

    GameObject* Find(const ObjectList& list, const PathStep& step);

    const ObjectList& roots_;
    bool indexed_;
    std::unordered_map<const ObjectList*, NameIndex> indices_;  ///< per list of siblings, made on use
};

}  // namespace sling
