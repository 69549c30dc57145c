#pragma once
// NativeAdsHandler: a native-ad style panel (an icon and a play button) that
// shows one promoted app, drawn anew each time the panel becomes active.
#include "promo/single_app_handler.h"

class NativeAdsHandler : public promo::SingleAppHandler<NativeAdsHandler, promo::kNativeAdsNames> {
    TRACTOR_COMPONENT(NativeAdsHandler)
  public:
    static constexpr std::string_view bundleIdentifier = "com.kestrane.apps.alpha";

    void OnEnable() override { activate(); }

    /// Applies a downloaded descriptor (accepted only if newer than the cache).
    engine::Sequence updateNativeAds(std::string responseJson) {
        return applyDescriptor(std::move(responseJson));
    }

    void fields(engine::FieldVisitor& v) override;
    void operations(engine::OperationVisitor& v) override { commonOperations(v); }

  private:
    friend class promo::SingleAppHandler<NativeAdsHandler, promo::kNativeAdsNames>;
    friend class promo::PromoHandler<NativeAdsHandler, promo::kNativeAdsNames>;
};
