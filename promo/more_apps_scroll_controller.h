#pragma once
// The more-apps list: rows copied from a template into a content container.
#include "engine/engine.h"
#include "engine/ui/list_layout.h"
#include "promo/item_view.h"

class MoreAppsScrollController : public engine::Component {
    TRACTOR_COMPONENT(MoreAppsScrollController)
  public:
    ItemView* _itemTemplate = nullptr;        ///< the row every row is copied from
    engine::VerticalList* _fitter = nullptr;  ///< the content; rows are its children
    int _itemCount = 0;                       ///< rows added since the last clear

    /// Adds one row at the end of the list.
    void AddItem(const ItemContainer& itemData);
    /// Removes every row.
    void ClearList();
    /// Rows added since the last clear.
    int ItemCount() { return _itemCount; }

    void fields(engine::FieldVisitor& v) override {
        TRACTOR_FIELDS(v, _itemTemplate, _fitter, _itemCount);
    }
    void operations(engine::OperationVisitor& v) override {
        TRACTOR_OPERATIONS(v, MoreAppsScrollController, ClearList, ItemCount);
    }
};
