#pragma once
// The presentation shared by the two handlers that show one promoted app at
// a time: an image widget with the app's icon and a button (or two) that
// opens its store page.
#include <vector>

#include "engine/portable/uniform_int.h"
#include "engine/ui/widgets.h"
#include "promo/promo_handler.h"

namespace promo {

template <class Self, const CacheNames& Names>
class SingleAppHandler : public PromoHandler<Self, Names> {
    using Base = PromoHandler<Self, Names>;

  public:
    engine::Image* PromoImage = nullptr;  ///< shows the chosen app's icon
    engine::Button* PlayBtn = nullptr;    ///< opens the chosen app's store page
    int randomNumberofApps = 0;           ///< index of the chosen app
    std::string id;                       ///< store id of the chosen app

    /// One app's icon is shown at a time, so only the chosen app's is fetched.
    static constexpr bool kShowsEveryIcon = false;

    /// Chooses an app that is not this handler's own, fetches its icon if
    /// need be and shows it; the first presentation from the cache then
    /// checks online, whether or not the icon could be shown.
    engine::Sequence updateUI(bool forceReplace) {
        if (!this->_currentDesc) {
            this->error("desciptor is NULL");
            co_return;
        }
        this->beginRun();
        // A copy: a newer descriptor accepted while the icon loads must not
        // change what this run shows.
        const std::vector<AppItem> items = this->_currentDesc->Items;

        // With no app to draw (an empty list, or only this handler's own app)
        // there is nothing to show; redrawing would never end.
        bool any = false;
        for (const auto& item : items) any = any || item.Id.value_or("") != Self::bundleIdentifier;
        if (any) {
            const int last = static_cast<int>(items.size()) - 1;
            do {
                randomNumberofApps =
                    engine::uniformInt(engine::Engine::current().random(), 0, last);
                id = items[static_cast<std::size_t>(randomNumberofApps)].Id.value_or("");
            } while (id == Self::bundleIdentifier);
            const std::string chosen = id;

            auto icon = std::make_shared<DecodedIcon>();
            co_await this->loadIcon(randomNumberofApps, forceReplace, icon);
            // Without its icon the widgets keep what they show.
            if (icon->sprite) {
                if (PromoImage) PromoImage->sprite = icon->sprite;
                this->self().addButtonActions(chosen);
            }
        }
        if (!forceReplace && !Base::_updatesChecked) this->checkForUpdates();
    }

  protected:
    void addButtonActions(const std::string& chosen) {
        if (PlayBtn) PlayBtn->addListener(this->getBtnAction(chosen));
    }

    /// Fields shared by both single-app handlers, after the constants.
    void presentationFields(engine::FieldVisitor& v) { TRACTOR_FIELDS(v, PromoImage, PlayBtn); }
    void stateFields(engine::FieldVisitor& v) {
        v.visit("_currentDesc", descriptorField(this->_currentDesc));
        v("_updatesChecked", Base::_updatesChecked);
        TRACTOR_FIELDS(v, randomNumberofApps, id);
    }
};

}  // namespace promo
