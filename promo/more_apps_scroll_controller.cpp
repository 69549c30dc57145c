/*
 * Copies the template row for each item into the content container and keeps a count that decides
 * whether the more-apps button shows.
 */
#include "promo/more_apps_scroll_controller.h"

#include "engine/object/clone.h"
#include "engine/services/log.h"

void MoreAppsScrollController::AddItem(const ItemContainer& itemData) {
    if (!_itemTemplate || !_fitter) {
        engine::Log::error("MoreAppsPage: the list has no row template or no content container");
        return;
    }
    ItemView::enableCopies();
    engine::GameObject* row = engine::instantiate(_itemTemplate->gameObject());
    ItemView* view = row->getComponent<ItemView>();
    if (view) {
        // An item without an action gets a row whose button has no added listener.
        if (view->btn && itemData.btnAction) view->btn->addListener(itemData.btnAction);
        if (view->appName) view->appName->text = itemData.appName;
        if (view->icon) view->icon->sprite = itemData.sprite;
    }
    row->transform().setParent(&_fitter->transform(), false);
    row->transform().setLocalScale({1, 1, 1});
    // Counts the row even when the copy has no ItemView or lacks some widgets.
    ++_itemCount;
}

void MoreAppsScrollController::ClearList() {
    _itemCount = 0;
    if (!_fitter) return;
    // Detached at once so rows added after the clear are the only children,
    // even before the end of the frame removes the old ones.
    auto children = _fitter->transform().children();
    // Walks the list taken beforehand, since detaching a child changes the container's own
    // children during the loop.
    for (auto* child : children) {
        engine::GameObject& o = child->gameObject();
        o.transform().setParent(nullptr, false);
        o.setActive(false);
        engine::Engine::current().destroy(&o);
    }
}
