// What the local ads service puts on the screen (engine-internal): one persistent object
// "AdsOverlay" with a canvas above every other, holding the two banner slots, the full-screen ad and
// the consent dialog, built from the engine's UI components the first time anything is shown.
#pragma once

#include <functional>
#include <string>

#include "engine/ads/AdsService.h"
#include "engine/core/Ref.h"

namespace sling {
class GameObject;
class Text;
class Image;
class Button;
}  // namespace sling

namespace sling::ads {

struct AdsService::Overlay {
    Ref<GameObject> root;
    Ref<GameObject> topBanner, bottomBanner;
    Ref<Text> topBannerLabel, bottomBannerLabel;
    Ref<GameObject> fullScreen;
    Ref<Text> fullTitle, fullCountdown;
    Ref<Image> fullProgress;
    Ref<Button> fullClose;
    Ref<Text> fullCloseLabel;
    Ref<GameObject> consent;

    /// Builds the objects; the buttons call back into `service`.
    static std::unique_ptr<Overlay> Build(AdsService& service);
    bool alive() const { return root.Get() != nullptr; }
};

}  // namespace sling::ads
