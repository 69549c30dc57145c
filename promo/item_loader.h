#pragma once
// The more-apps list's static items: apps set in the scene, listed until a
// descriptor is available. Only the Android list is read.
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/render/sprite.h"

struct ItemElement {
    std::shared_ptr<const engine::Sprite> AppIcon;
    std::string AppName;
    std::string AppId;

    void fields(engine::FieldVisitor& v);
};

class ItemLoader : public engine::Component {
    TRACTOR_COMPONENT(ItemLoader)
  public:
    std::vector<ItemElement> AndroidApps;
    std::vector<ItemElement> IosApps;

    void fields(engine::FieldVisitor& v) override { TRACTOR_FIELDS(v, AndroidApps, IosApps); }
};
