/*
 * Finds the scene's wheel settings on demand, formats whole numbers for display and registers the
 * fields that hold the authored values.
 */
#include "game/rewards/FortuneWheelConfig.h"

#include "engine/core/NumberText.h"
#include "engine/core/Runtime.h"

namespace Spinwright {

FortuneWheelConfig* FortuneWheelConfig::Instance() {
    // A failed search is not remembered: while `_instance` is empty, the next call searches the
    // scene again.
    if (!_instance) _instance = sling::FindObjectOfType<FortuneWheelConfig>();
    return _instance.Get();
}

std::string FortuneWheelConfig::GetValueFormated(int value) {
    return sling::NumberText::N0(value);
}

void FortuneWheelConfig::Reflect(sling::TypeBuilder<FortuneWheelConfig>& t) {
    t.Field<&FortuneWheelConfig::prizes>()
        .Field<&FortuneWheelConfig::tingSound>()
        .Field<&FortuneWheelConfig::speedMultiplier>()
        .Field<&FortuneWheelConfig::duration>()
        .Field<&FortuneWheelConfig::timedTurn>()
        .Field<&FortuneWheelConfig::illuminatiDots>()
        .Field<&FortuneWheelConfig::animationCurve>();
}

}  // namespace Spinwright
