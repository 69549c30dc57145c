/*
 * Visits both handlers' fields in one order, constants first and state last, and wires the
 * pop-up's buttons.
 */
#include "promo/native_ads_handler.h"
#include "promo/self_cross_promotion_handler.h"

void NativeAdsHandler::fields(engine::FieldVisitor& v) {
    constantFields(v);
    TRACTOR_FIELDS(v, logOn, configFileUrl);
    presentationFields(v);
    stateFields(v);
}

void SelfCrossPromotionHandler::fields(engine::FieldVisitor& v) {
    constantFields(v);
    TRACTOR_FIELDS(v, logOn, configFileUrl);
    presentationFields(v);
    TRACTOR_FIELDS(v, OkBtn, PromoWindow);
    stateFields(v);
}

void SelfCrossPromotionHandler::addButtonActions(const std::string& chosen) {
    // This version hides the base's, and updateUI reaches it through self(), so PlayBtn gets its
    // listener only by this call.
    SingleAppHandler::addButtonActions(chosen);
    if (OkBtn) OkBtn->addListener(getBtnAction(chosen));
}
