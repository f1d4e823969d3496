// A loaded scene: its name, build index and root objects. Prefab templates live in an inert scene
// of their own that is never updated, rendered or simulated.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"

namespace sling {

class Scene {
public:
    enum class Kind { Live, Persistent, Prefab };

    Scene(std::string name, int buildIndex, Kind kind)
        : name_(std::move(name)), buildIndex_(buildIndex), kind_(kind) {}
    ~Scene();

    const std::string& name() const { return name_; }
    int buildIndex() const { return buildIndex_; }
    Kind kind() const { return kind_; }
    bool isLive() const { return kind_ != Kind::Prefab; }

    const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }
    /// Takes ownership of a root object (appended last).
    GameObject* AddRoot(std::unique_ptr<GameObject> obj);
    /// Gives up ownership of a root object.
    std::unique_ptr<GameObject> TakeRoot(GameObject* obj);
    /// Visits every object depth-first in file order.
    void ForEachObject(const std::function<void(GameObject&)>& fn) const;

private:
    friend class GameObject;
    friend class Transform;
    std::string name_;
    int buildIndex_;
    Kind kind_;
    std::vector<std::unique_ptr<GameObject>> roots_;
};

}  // namespace sling
