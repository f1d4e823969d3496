/*
 * Counts each request of at least 1 ms, then tries the installed device and logs when there is
 * none or it returns false.
 */
#include "engine/input/Vibration.h"

#include "engine/core/Log.h"

namespace sling {
namespace {
std::function<bool(int)>& Device() {
    static std::function<bool(int)> device;
    return device;
}
}  // namespace

void Vibration::Vibrate(int milliseconds) {
    if (milliseconds < 1) return;
    ++count_;
    lastMilliseconds_ = milliseconds;
    if (Device() && Device()(milliseconds)) return;
    Log::Infof("Vibrate {} ms", milliseconds);
}

void Vibration::SetDevice(std::function<bool(int)> device) {
    Device() = std::move(device);
}

// An installed device stays in place.
void Vibration::ResetForTests() {
    count_ = 0;
    lastMilliseconds_ = 0;
}

}  // namespace sling
