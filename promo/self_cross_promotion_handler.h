#pragma once
// SelfCrossPromotionHandler: a pop-up window that shows one promoted app;
// its play and OK buttons both open the app's store page. The window's
// visibility belongs to the scene.
#include "promo/single_app_handler.h"

class SelfCrossPromotionHandler
    : public promo::SingleAppHandler<SelfCrossPromotionHandler, promo::kSelfCrossPromoNames> {
    TRACTOR_COMPONENT(SelfCrossPromotionHandler)
  public:
    static constexpr std::string_view bundleIdentifier = "com.lunvar.apps.beta";

    engine::Button* OkBtn = nullptr;            ///< opens the store page as well
    engine::GameObject* PromoWindow = nullptr;  ///< the pop-up; never shown or hidden here

    void Start() override { activate(); }

    /// Applies a downloaded descriptor (accepted only if newer than the cache).
    engine::Sequence updateMoreAppsPage(std::string responseJson) {
        return applyDescriptor(std::move(responseJson));
    }

    void fields(engine::FieldVisitor& v) override;
    void operations(engine::OperationVisitor& v) override { commonOperations(v); }

  private:
    friend class promo::SingleAppHandler<SelfCrossPromotionHandler, promo::kSelfCrossPromoNames>;
    friend class promo::PromoHandler<SelfCrossPromotionHandler, promo::kSelfCrossPromoNames>;
    void addButtonActions(const std::string& chosen);
};
