/*
 * Implements widget state changes and the handler calls that follow them. Handler lists are copied
 * before running, so changes made by a handler take effect from the next call. The field visitors
 * route ranged values through setters, so values set by name keep the same limits as those set
 * from code.
 */
#include "engine/ui/widgets.h"

#include <algorithm>

namespace engine {

void RectTransform::fields(FieldVisitor& v) {
    TRACTOR_FIELDS(v, anchorMin, anchorMax, pivot, anchoredPosition, size);
}

bool Button::click() {
    if (!clickable()) return false;
    // Handlers may add or remove handlers; run the list as it was.
    auto handlers = onClick_;
    for (auto& h : handlers) h();
    return true;
}

void Button::fields(FieldVisitor& v) {
    TRACTOR_FIELDS(v, interactable, option);
}

float Slider::clamp(float v) const {
    // std::clamp is undefined when the low bound exceeds the high one, so a reversed range is put
    // in order first.
    const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    return std::clamp(v, lo, hi);
}

void Slider::setValue(float v) {
    const float next = clamp(v);
    // An unchanged value stays silent, which also ends the loop when two sliders set each other to
    // the same value.
    if (next == value_) return;
    // Stored before the handlers run, so value() already gives them the new number.
    value_ = next;
    auto handlers = onValueChanged_;
    for (auto& h : handlers) h(value_);
}

void Slider::setValueWithoutNotify(float v) {
    value_ = clamp(v);
}

void Slider::setRange(float lo, float hi) {
    minValue = lo;
    maxValue = hi;
    value_ = clamp(value_);
}

void Slider::fields(FieldVisitor& v) {
    FieldRef value;
    value.get = [this] { return Value(value_); };
    // Setting the field does not run the change handlers, unlike setValue().
    value.set = [this](const Value& x) { setValueWithoutNotify(toFloat(x)); };
    v.visit("value", value);
    FieldRef lo;
    lo.get = [this] { return Value(minValue); };
    lo.set = [this](const Value& x) { setRange(toFloat(x), maxValue); };
    v.visit("minValue", lo);
    FieldRef hi;
    hi.get = [this] { return Value(maxValue); };
    hi.set = [this](const Value& x) { setRange(minValue, toFloat(x)); };
    v.visit("maxValue", hi);
    TRACTOR_FIELDS(v, interactable);
}

void Text::fields(FieldVisitor& v) {
    TRACTOR_FIELDS(v, text, fontSize, oneLine);
}

void Image::fields(FieldVisitor& v) {
    FieldRef fill;
    fill.get = [this] { return Value(fill_); };
    fill.set = [this](const Value& x) { setFillAmount(toFloat(x)); };
    v.visit("fillAmount", fill);
    v.visit("sprite", nameFieldRef(sprite, "a sprite"));
}

namespace ui {

namespace {

/// Calls the handlers `which` of every enabled pointer listener on `o`;
/// false when `o` is hidden.
bool notify(GameObject& o, std::vector<std::function<void()>> PointerEvents::*which) {
    // Checked once, before any handler; the result is true for an active object even if it has no
    // listeners.
    if (!o.activeInHierarchy()) return false;
    for (auto& c : o.components())
        if (auto* p = dynamic_cast<PointerEvents*>(c.get()); p && p->isActiveAndEnabled()) {
            auto handlers = p->*which;  // a handler may add or drop handlers
            for (auto& h : handlers) h();
        }
    return true;
}

}  // namespace

bool pointerDown(GameObject& o) {
    return notify(o, &PointerEvents::onDown);
}

bool pointerUp(GameObject& o) {
    return notify(o, &PointerEvents::onUp);
}

}  // namespace ui
}  // namespace engine
