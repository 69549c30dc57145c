/*
 * Registers the row copier on the first call only, through a static initialiser, so AddItem can
 * call it before every copy.
 */
#include "promo/item_view.h"

#include "engine/object/clone.h"

void ItemView::enableCopies() {
    static const bool once = [] {
        engine::registerCopier<ItemView>(
            [](const ItemView& from, ItemView& to, const engine::CloneMap& map) {
                to.icon = map(from.icon);
                to.appName = map(from.appName);
                to.btn = map(from.btn);
            });
        return true;
    }();
    (void)once;
}
