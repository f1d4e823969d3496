/*
 * Keeps the virtual axes in one process-wide map from name to shared axis, through which
 * registration, lookup, reads and writes all go.
 */
#include "engine/input/VirtualInput.h"

#include <map>

#include "engine/core/Log.h"

namespace sling {
namespace {
// The transparent std::less<> lets find take a string_view without building a std::string.
std::map<std::string, std::shared_ptr<VirtualAxis>, std::less<>>& Axes() {
    static std::map<std::string, std::shared_ptr<VirtualAxis>, std::less<>> axes;
    return axes;
}
}  // namespace

void VirtualAxis::Remove() {
    auto it = Axes().find(name_);
    // The identity test stops an axis that was refused as a duplicate from removing the registered
    // one of the same name. The erase may release the last owner and destroy this object, so no
    // member may be used after it.
    if (it != Axes().end() && it->second.get() == this) Axes().erase(it);
}

bool VirtualInput::AxisExists(std::string_view name) {
    return Axes().find(name) != Axes().end();
}

bool VirtualInput::RegisterVirtualAxis(std::shared_ptr<VirtualAxis> axis) {
    if (!axis) return false;
    if (AxisExists(axis->name())) {
        Log::Errorf("There is already a virtual axis named {} registered.", axis->name());
        return false;
    }
    Axes().emplace(axis->name(), std::move(axis));
    return true;
}

void VirtualInput::UnRegisterVirtualAxis(std::string_view name) {
    auto it = Axes().find(name);
    if (it != Axes().end()) Axes().erase(it);
}

// The pointer does not own the axis and may dangle once the axis is unregistered.
VirtualAxis* VirtualInput::VirtualAxisReference(std::string_view name) {
    auto it = Axes().find(name);
    return it == Axes().end() ? nullptr : it->second.get();
}

void VirtualInput::SetAxis(std::string_view name, float value) {
    if (VirtualAxis* a = VirtualAxisReference(name)) a->Update(value);
}

float VirtualInput::GetAxis(std::string_view name) {
    VirtualAxis* a = VirtualAxisReference(name);
    return a ? a->GetValue() : 0.0f;
}

int VirtualInput::axisCount() {
    return static_cast<int>(Axes().size());
}

void VirtualInput::ResetForTests() {
    Axes().clear();
}

}  // namespace sling
