#pragma once
// Layout of a scrolling list's content: its children stacked top to bottom.
#include "engine/engine.h"

namespace engine {

/// Stacks the children's RectTransforms top to bottom, in child order, and
/// sizes its own RectTransform to hold them. `scroll` moves the content up
/// by that many canvas units (the list's scroll position); with
/// dragToScroll, a finger moving on screen while the list is shown scrolls
/// it, as far as the content reaches past its parent's height.
class VerticalList : public Component {
    TRACTOR_COMPONENT(VerticalList)
  public:
    float spacing = 8;
    float padding = 8;
    float scroll = 0;
    bool dragToScroll = false;

    void Update() override;
    void LateUpdate() override { layout(); }
    /// How far the content can scroll: its height beyond its parent's.
    float maxScroll() const;
    /// Places every child now.
    void layout();
    /// Height of the content, padding included.
    float contentHeight() const;

    void fields(FieldVisitor& v) override {
        TRACTOR_FIELDS(v, spacing, padding, scroll, dragToScroll);
    }
};

}  // namespace engine
