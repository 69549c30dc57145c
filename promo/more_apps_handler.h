#pragma once
// MoreAppsHandler: every promoted app as a list (icon, title, store button).
// Until a descriptor is available the list holds the scene's static items;
// the more-apps button stays hidden while the list is empty.
#include "engine/ui/widgets.h"
#include "promo/item_loader.h"
#include "promo/more_apps_scroll_controller.h"
#include "promo/promo_handler.h"

class MoreAppsHandler : public promo::PromoHandler<MoreAppsHandler, promo::kMoreAppsNames> {
    TRACTOR_COMPONENT(MoreAppsHandler)
  public:
    static constexpr std::string_view bundleIdentifier = "com.lunvar.apps.beta";
    /// Every listed app's icon is shown at once.
    static constexpr bool kShowsEveryIcon = true;

    engine::Button* _moreAppsBtn = nullptr;  ///< shown once the list has a row

    void Start() override;

    /// Lists the scene's static items (the ItemLoader on this object), then drops the loader.
    void loadStaticItems();
    /// Refreshes the icons and rebuilds the list from the descriptor.
    engine::Sequence updateUI(bool forceReplace);
    /// Applies a downloaded descriptor (accepted only if newer than the cache).
    engine::Sequence updateMoreAppsPage(std::string responseJson) {
        return applyDescriptor(std::move(responseJson));
    }

    void fields(engine::FieldVisitor& v) override;
    void operations(engine::OperationVisitor& v) override;

  private:
    MoreAppsScrollController* list() const {
        return gameObject().getComponent<MoreAppsScrollController>();
    }
    void showButtonIfListed();
};
