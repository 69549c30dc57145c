/*
 * Fills the more-apps list in two stages. Start lists the scene's items, then activate presents
 * the cached descriptor or downloads one. updateUI loads icons one after another and swaps the
 * rows over once it has something to replace them with. A newly accepted descriptor comes back
 * through updateUI with forceReplace set.
 */
#include "promo/more_apps_handler.h"

#include "engine/render/image.h"

void ItemElement::fields(engine::FieldVisitor& v) {
    engine::FieldRef icon;
    // Reads as the sprite's name, or as empty text when the item has no icon.
    icon.get = [this] { return engine::Value(AppIcon ? AppIcon->name : std::string()); };
    icon.set = [](const engine::Value&) {
        throw engine::ValueError("an icon is set by the scene");
    };
    v.visit("AppIcon", icon);
    TRACTOR_FIELDS(v, AppName, AppId);
}

void MoreAppsHandler::Start() {
    // Hidden before anything is listed, because showButtonIfListed only ever turns the button on.
    if (_moreAppsBtn) _moreAppsBtn->gameObject().setActive(false);
    loadStaticItems();
    activate();
}

void MoreAppsHandler::showButtonIfListed() {
    auto* l = list();
    if (_moreAppsBtn && l && l->ItemCount() >= 1) _moreAppsBtn->gameObject().setActive(true);
}

void MoreAppsHandler::loadStaticItems() {
    auto* loader = gameObject().getComponent<ItemLoader>();
    if (!loader) return;
    if (auto* l = list())
        for (const auto& element : loader->AndroidApps)
            if (element.AppId != bundleIdentifier)
                l->AddItem(
                    ItemContainer{element.AppIcon, element.AppName, getBtnAction(element.AppId)});
    showButtonIfListed();
    // The removal runs later, so it holds a Ref and checks it again: the loader may be gone by
    // then. Once it is removed, further calls return early.
    invoke("removeItemLoader", 0.1f, [loaderRef = engine::Ref<ItemLoader>(loader)] {
        if (auto* l = loaderRef.get()) engine::Engine::current().destroy(l);
    });
}

engine::Sequence MoreAppsHandler::updateUI(bool forceReplace) {
    if (!_currentDesc) {
        error("desciptor is NULL");
        co_return;
    }
    beginRun();
    // A copy: a newer descriptor accepted while icons load must not change
    // the list this run is building.
    const CrossPromoDescriptor desc = *_currentDesc;
    // The clear waits for the first icon that loads, or for the game's own entry. If every icon
    // fails, the earlier rows stay on screen instead of leaving an empty list.
    bool cleared = false;
    std::size_t held = 0;  // bytes of decoded icons in this run's rows
    for (int i = 0; i < desc.AppsCount; ++i) {
        const AppItem& item = desc.Items[static_cast<std::size_t>(i)];
        const std::string itemId = item.Id.value_or("");
        // The game's own app gets no row, so its icon is never fetched; it
        // still counts as listed for the clear.
        const bool own = itemId == bundleIdentifier;
        // A new holder for each app, so a failed load is seen as an empty sprite and not as the
        // previous app's icon.
        auto icon = std::make_shared<promo::DecodedIcon>();
        if (!own) {
            co_await loadIcon(i, forceReplace, icon);
            if (!icon->sprite) continue;
        }
        auto* l = list();
        if (!l) continue;
        if (!cleared) {
            l->ClearList();
            cleared = true;
        }
        if (own) continue;
        // Tested before adding, so the rows' total never passes the budget. The loop goes on
        // because a later, smaller icon may still fit.
        if (held + icon->bytes() > promo::kDecodedIconBudget) {
            noteCap(kPictureCap, "decoded icons reached their cap (" +
                                     mebibytes(promo::kDecodedIconBudget) + " in all): app " +
                                     std::to_string(i) + " is left out of the list");
            continue;
        }
        held += icon->bytes();
        l->AddItem(ItemContainer{icon->sprite, item.AppTitle.value_or(""), getBtnAction(itemId)});
    }
    showButtonIfListed();
    // A run from the cache starts the online check, once per process. A forced run already shows a
    // fresh download.
    if (!forceReplace && !_updatesChecked) checkForUpdates();
}

void MoreAppsHandler::fields(engine::FieldVisitor& v) {
    constantFields(v);
    TRACTOR_FIELDS(v, logOn, _moreAppsBtn, configFileUrl);
    v.visit("_currentDesc", promo::descriptorField(_currentDesc));
    TRACTOR_FIELDS(v, _updatesChecked);
}

void MoreAppsHandler::operations(engine::OperationVisitor& v) {
    commonOperations(v);
    TRACTOR_OPERATIONS(v, MoreAppsHandler, loadStaticItems);
}
