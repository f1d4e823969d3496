/*
 * Runs the consent steps as a chain of callbacks: the update's answer leads to the form load, the
 * load to the showing, and a dismissal back to the load. An error at any step is logged and ends
 * the chain there. The ads SDK starts from the update's answer, so a form that fails to load does
 * not hold it back, while a failed update returns before that start.
 */
#include "game/ads/GDPRScript.h"

#include "engine/core/Log.h"
#include "game/ads/MediationManager.h"

using namespace sling;
using namespace sling::ads;

namespace {

/// Calls `fn` on the script when it is still there by the time the SDK answers.
template <class Fn>
auto Held(GDPRScript* script, Fn fn) {
    return [self = Ref<GDPRScript>(script), fn](auto&&... args) {
        if (GDPRScript* s = self.Get()) fn(*s, args...);
    };
}

}  // namespace

void GDPRScript::Awake() {
    ConsentRequestParameters request;
    request.tagForUnderAgeOfConsent = false;
    request.debugSettings.debugGeography = DebugGeography::EEA;
    request.debugSettings.testDeviceHashedIds = {kTestDeviceHashedId};
    ConsentInformation::Update(
        request, Held(this, [](GDPRScript& s, const FormError* error) { s.OnConsentInfoUpdated(error); }));
}

void GDPRScript::OnConsentInfoUpdated(const FormError* error) {
    if (error) {
        Log::Error(error->message);
        return;
    }
    if (ConsentInformation::IsConsentFormAvailable()) LoadConsentForm();
    // The SDK starts without waiting for the form.
    MobileAds::Initialize([](const InitializationStatus&) {
        // Looked up when the SDK answers, not when it is asked; with no manager by then, no
        // placement is requested from here.
        if (MediationManager* ads = MediationManager::Instance.Get()) ads->AdsInitilize();
    });
}

void GDPRScript::LoadConsentForm() {
    ConsentForm::Load(
        Held(this, [](GDPRScript& s, std::shared_ptr<ConsentForm> form, const FormError* error) {
            s.OnLoadConsentForm(std::move(form), error);
        }));
}

void GDPRScript::OnLoadConsentForm(std::shared_ptr<ConsentForm> form, const FormError* error) {
    if (error) {
        Log::Error(error->message);
        return;
    }
    _consentForm = std::move(form);
    // With any other status the form is only kept and the chain ends here.
    if (ConsentInformation::GetConsentStatus() == ConsentStatus::Required)
        _consentForm->Show(Held(this, [](GDPRScript& s, const FormError* e) { s.OnShowForm(e); }));
}

void GDPRScript::OnShowForm(const FormError* error) {
    if (error) {
        Log::Error(error->message);
        return;
    }
    // Loaded again, and shown again for as long as the status stays "Required".
    LoadConsentForm();
}

void GDPRScript::Reflect(TypeBuilder<GDPRScript>& t) {
    t.Method("LoadConsentForm", &GDPRScript::LoadConsentForm);
}
