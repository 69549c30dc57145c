#pragma once
// User-interface widgets as components. They hold state and handlers; the
// window build draws them (engine/render) and feeds them pointer input.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/render/sprite.h"

namespace engine {

/// Layout of a widget in its parent's rectangle (screen units of a
/// 1280 x 720 reference canvas; anchors in 0..1 of the parent).
class RectTransform : public Component {
    TRACTOR_COMPONENT(RectTransform)
  public:
    glm::vec2 anchorMin{0.5f}, anchorMax{0.5f};
    glm::vec2 pivot{0.5f};
    glm::vec2 anchoredPosition{0};
    glm::vec2 size{100, 40};

    void fields(FieldVisitor& v) override;
};

/// A button: a click runs its handlers in the order they were added, when
/// its object is active, the component enabled and the button interactable.
class Button : public Component {
    TRACTOR_COMPONENT(Button)
  public:
    bool interactable = true;
    /// One of a set of options (a drive side, a control scheme): made
    /// unusable it is the current choice, and is drawn as chosen, not greyed.
    bool option = false;

    /// Adds a click handler after the ones already there.
    void addListener(std::function<void()> fn) { onClick_.push_back(std::move(fn)); }
    std::size_t listenerCount() const { return onClick_.size(); }
    /// Whether a finger on it would press it now.
    bool clickable() const { return interactable && isActiveAndEnabled(); }
    /// A press and release: runs the handlers if clickable(). Returns whether it did.
    bool click();

    void fields(FieldVisitor& v) override;

  private:
    std::vector<std::function<void()>> onClick_;
};

/// A slider over [minValue, maxValue]; its value is always inside the range.
class Slider : public Component {
    TRACTOR_COMPONENT(Slider)
  public:
    float minValue = 0, maxValue = 1;
    bool interactable = true;

    float value() const { return value_; }
    /// Moves the value (clamped) and runs the change handlers if it changed.
    void setValue(float v);
    /// Moves the value (clamped) without running the handlers.
    void setValueWithoutNotify(float v);
    /// Sets the range and clamps the value into it.
    void setRange(float lo, float hi);
    void addListener(std::function<void(float)> fn) { onValueChanged_.push_back(std::move(fn)); }

    void fields(FieldVisitor& v) override;

  private:
    float clamp(float v) const;
    float value_ = 0;
    std::vector<std::function<void(float)>> onValueChanged_;
};

/// A line of text, wrapped to the widget's width (lines past its height
/// spill over), or kept to one line that is cut where it would leave the
/// widget.
class Text : public Component {
    TRACTOR_COMPONENT(Text)
  public:
    std::string text;
    float fontSize = 28;
    glm::vec3 color{1, 1, 1};
    /// One line only: text past the widget's width (or a line break) is cut
    /// and "..." marks the cut; nothing is drawn outside the widget.
    bool oneLine = false;

    void fields(FieldVisitor& v) override;
};

/// A picture; fillAmount (0..1) crops it for bars and gauges.
class Image : public Component {
    TRACTOR_COMPONENT(Image)
  public:
    std::shared_ptr<const Sprite> sprite;
    glm::vec3 color{1, 1, 1};
    float alpha = 1;

    float fillAmount() const { return fill_; }
    void setFillAmount(float f) { fill_ = f < 0 ? 0 : (f > 1 ? 1 : f); }

    void fields(FieldVisitor& v) override;

  private:
    float fill_ = 1;
};

/// Pointer down / up handlers on a widget (a held control, a lift lever).
class PointerEvents : public Component {
    TRACTOR_COMPONENT(PointerEvents)
  public:
    std::vector<std::function<void()>> onDown, onUp;
};

namespace ui {
/// A finger goes down on the object's widget: its PointerEvents run.
/// Returns false if the object is not active.
bool pointerDown(GameObject& o);
/// The finger lifts from the object's widget.
bool pointerUp(GameObject& o);
}  // namespace ui

}  // namespace engine
