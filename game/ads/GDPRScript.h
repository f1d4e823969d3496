// Asks the player for advertising consent through the mobile ads SDK's consent step when it is
// created, then starts the SDK, whose start in turn starts the ad manager's placements. While the
// consent status stays "Required" the form comes back after every dismissal. It lives on the boot
// object, so it runs once, before the first scene asks for an ad.
#pragma once

#include <memory>
#include <string>

#include "engine/ads/MobileAds.h"
#include "engine/core/Component.h"

class GDPRScript : public sling::ScriptBehaviour {
    SLING_TYPE(GDPRScript, sling::ScriptBehaviour)
public:
    /// The consent form last loaded, or none.
    std::shared_ptr<sling::ads::ConsentForm> _consentForm;

    /// The hashed id of the test device the debug settings name (32 hexadecimal characters).
    static constexpr const char* kTestDeviceHashedId = "5A1C0FFEE0D15EA5E5C0DE0F5B00C7ED";

    void Awake() override;

    void OnConsentInfoUpdated(const sling::ads::FormError* error);
    void LoadConsentForm();
    void OnLoadConsentForm(std::shared_ptr<sling::ads::ConsentForm> form, const sling::ads::FormError* error);
    void OnShowForm(const sling::ads::FormError* error);

    static void Reflect(sling::TypeBuilder<GDPRScript>& t);
};
