// A one-shot vibration of the device. Where the device has no vibrator (desktops, headless runs)
// it writes one log line instead, "Vibrate <ms> ms", so the request can still be seen.
#pragma once

#include <functional>

namespace sling {

class Vibration {
public:
    /// Vibrates for `milliseconds` (values below 1 do nothing).
    static void Vibrate(int milliseconds);

    /// How many vibrations were asked for and the last duration (tests).
    static int count() { return count_; }
    static int lastMilliseconds() { return lastMilliseconds_; }

    /// A device with a vibrator installs its driver here; it returns false when it could not
    /// vibrate, and the log line is written instead.
    static void SetDevice(std::function<bool(int milliseconds)> device);
    static void ResetForTests();

private:
    static inline int count_ = 0;
    static inline int lastMilliseconds_ = 0;
};

/// The original engine's name for the default one-shot.
class Handheld {
public:
    static void Vibrate() { Vibration::Vibrate(kDefaultMilliseconds); }
    static constexpr int kDefaultMilliseconds = 70;
};

}  // namespace sling
