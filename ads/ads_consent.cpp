// The user-consent flow: update the consent information, load the form when
// one is available, and keep showing it for as long as consent is required.
// Any error ends the flow with one error line; nothing is retried.
#include "ads/ads_script.h"
#include "engine/services/log.h"

using engine::Log;
namespace sdk = platform::ads;

namespace {
// A hashed test-device id: with the EEA debug geography the consent module
// treats that device as being in the EEA, so the form can be checked anywhere.
constexpr const char* kTestDeviceHashedId = "33BE2250B43518CCDA7DE426D04EE231";
}  // namespace

void AdsScript::StartConsent() {
    sdk::ConsentRequestParameters request;
    request.tagForUnderAgeOfConsent = false;
    request.debugSettings.geography = sdk::DebugGeography::EEA;
    request.debugSettings.testDeviceHashedIds = {kTestDeviceHashedId};
    engine::Ref<AdsScript> self(this);
    sdk::mobileAds().consent().update(request, [self](std::optional<sdk::FormError> error) {
        if (auto* s = self.get()) s->OnConsentInfoUpdated(std::move(error));
    });
}

void AdsScript::OnConsentInfoUpdated(std::optional<sdk::FormError> error) {
    if (error) {
        Log::error(error->text());
        return;
    }
    if (sdk::mobileAds().consent().isConsentFormAvailable()) LoadConsentForm();
}

void AdsScript::LoadConsentForm() {
    engine::Ref<AdsScript> self(this);
    sdk::mobileAds().consent().loadForm(
        [self](std::shared_ptr<sdk::ConsentForm> form, std::optional<sdk::FormError> error) {
            if (auto* s = self.get()) s->OnLoadConsentForm(std::move(form), std::move(error));
        });
}

void AdsScript::OnLoadConsentForm(std::shared_ptr<sdk::ConsentForm> consentForm,
                                  std::optional<sdk::FormError> error) {
    if (error) {
        Log::error(error->text());
        return;
    }
    _consentForm = std::move(consentForm);
    if (!_consentForm || sdk::mobileAds().consent().status() != sdk::ConsentStatus::Required)
        return;
    engine::Ref<AdsScript> self(this);
    _consentForm->show([self](std::optional<sdk::FormError> showError) {
        if (auto* s = self.get()) s->OnShowForm(std::move(showError));
    });
}

void AdsScript::LoadForm() {
    LoadConsentForm();
}

void AdsScript::OnShowForm(std::optional<sdk::FormError> error) {
    if (error) {
        Log::error(error->text());
        return;
    }
    // Dismissed: load and show it again while the status stays required.
    LoadForm();
}
