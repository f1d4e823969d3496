/*
 * Keeps the list of reset actions, built on first use so that statics in other files can register
 * during their own initialisation.
 */
#include "engine/core/Statics.h"

#include <vector>

namespace sling {
namespace {

std::vector<std::function<void()>>& Resets() {
    static std::vector<std::function<void()>> resets;
    return resets;
}

}  // namespace

bool RegisterStatic(std::function<void()> reset) {
    Resets().push_back(std::move(reset));
    return true;
}

void ResetStatics() {
    for (auto& reset : Resets()) reset();
}

}  // namespace sling
