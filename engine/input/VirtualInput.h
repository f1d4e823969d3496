// Virtual input axes: named values that on-screen controls (the joystick) register while they are
// enabled and write as their knob moves. They are a separate registry from Input::GetAxis, which
// reads the keyboard and the mouse only, so a registered "Vertical" never turns into throttle.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace sling {

class VirtualAxis {
public:
    explicit VirtualAxis(std::string name) : name_(std::move(name)) {}
    const std::string& name() const { return name_; }
    float GetValue() const { return value_; }
    void Update(float value) { value_ = value; }
    /// Removes this axis from the registry (when it is the one registered under its name).
    void Remove();

private:
    std::string name_;
    float value_ = 0.0f;
};

class VirtualInput {
public:
    static bool AxisExists(std::string_view name);
    /// Registers `axis` under its name; a second axis of the same name is refused with one log
    /// line (false), as two controls writing one name would fight.
    static bool RegisterVirtualAxis(std::shared_ptr<VirtualAxis> axis);
    /// Removes the axis of this name (nothing when there is none).
    static void UnRegisterVirtualAxis(std::string_view name);
    /// The registered axis, or null.
    static VirtualAxis* VirtualAxisReference(std::string_view name);
    /// Writes a registered axis (nothing when it is not registered).
    static void SetAxis(std::string_view name, float value);
    /// A registered axis's value; 0 when there is none.
    static float GetAxis(std::string_view name);
    static int axisCount();
    static void ResetForTests();
};

}  // namespace sling
