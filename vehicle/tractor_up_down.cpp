#include "vehicle/tractor_up_down.h"

using engine::Ref;
using engine::Sequence;
using engine::Slider;

void TractorUpDown::Down() {
    stop("DecreseSlider");
    stop("IncreseSlider");
}

void TractorUpDown::DecIncSlider() {
    if (!SliderGame) return;
    // A run already going on keeps going: two releases step twice as fast.
    if (SliderGame->value() > 0)
        start("DecreseSlider", DecreseSlider(SliderGame));
    else if (SliderGame->value() < 0)
        start("IncreseSlider", IncreseSlider(SliderGame));
}

// The value is not snapped to 0 at the end: 7 goes to 2 and then to -3 and
// stays there, which is how the lever has always felt.
Sequence TractorUpDown::DecreseSlider(Ref<Slider> slider) {
    if (!slider) co_return;
    const float step = 5;
    while (slider->value() >= 0) {
        slider->setValue(slider->value() - step);
        co_await engine::wait(0.1);
        // The slider may have gone with its panel during the wait.
        if (!slider || slider->value() <= 0) co_return;
    }
}

Sequence TractorUpDown::IncreseSlider(Ref<Slider> slider) {
    if (!slider) co_return;
    const float step = -5;
    while (slider->value() <= 0) {
        slider->setValue(slider->value() - step);
        co_await engine::wait(0.1);
        if (!slider || slider->value() >= 0) co_return;
    }
}
