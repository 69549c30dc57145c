#pragma once
// One row of the more-apps list: the app's icon, its title and the button
// that opens its store page. Rows are copies of a template row.
#include <functional>
#include <memory>
#include <string>

#include "engine/engine.h"
#include "engine/ui/widgets.h"

class ItemView : public engine::Component {
    TRACTOR_COMPONENT(ItemView)
  public:
    engine::Image* icon = nullptr;
    engine::Text* appName = nullptr;
    engine::Button* btn = nullptr;

    void fields(engine::FieldVisitor& v) override { TRACTOR_FIELDS(v, icon, appName, btn); }

    /// Lets engine::instantiate copy rows (their widget references follow the copy).
    static void enableCopies();
};

/// The data of one row.
struct ItemContainer {
    std::shared_ptr<const engine::Sprite> sprite;
    std::string appName;
    std::function<void()> btnAction;
};
