#include <cmath>
#include <string>

#include "engine/physics/rigidbody.h"
#include "engine/ui/drive_widgets.h"
#include "engine/ui/widgets.h"
#include "platform/vehicle/vehicle_package.h"
#include "scenes/looks.h"

namespace scenes {

namespace {

/// Shows the speed the player vehicle has this moment (the body's own, not a
/// smoothed one, which lags behind and keeps climbing once the pedal is up).
class SpeedReadout : public engine::Component {
    TRACTOR_COMPONENT(SpeedReadout)
  public:
    void Update() override {
        auto* text = gameObject().getComponent<engine::Text>();
        if (!text) return;
        text->text = std::to_string(kmh()) + " km/h";
    }
    static int kmh() {
        auto* vehicle = platform::vehicle::vehiclePackage().activePlayerVehicle();
        auto* body = vehicle ? vehicle->gameObject().getComponent<engine::Rigidbody>() : nullptr;
        if (!body || body->isKinematic) return 0;
        return static_cast<int>(std::lround(glm::length(body->velocity) * 3.6f));
    }
};

/// Tilt steers only while tilt is the chosen control scheme.
class TiltWhenChosen : public engine::Component {
    TRACTOR_COMPONENT(TiltWhenChosen)
  public:
    void Update() override {
        auto* tilt = gameObject().getComponent<engine::TiltSteering>();
        const bool chosen = platform::vehicle::vehiclePackage().controlScheme() ==
                            platform::vehicle::ControlScheme::Tilt;
        if (tilt && tilt->enabled() != chosen) tilt->setEnabled(chosen);
    }
};

}  // namespace

void dressGameplay(engine::Scene& s) {
    auto* tilt = s.create("TiltControl");
    tilt->addComponent<engine::TiltSteering>()->setEnabled(false);
    tilt->addComponent<TiltWhenChosen>();

    auto* speed = s.create("SpeedReadout");
    auto* rt = speed->addComponent<engine::RectTransform>();
    rt->anchorMin = rt->anchorMax = {0.5f, 0};
    rt->pivot = {0.5f, 0};
    rt->anchoredPosition = {0, 24};
    rt->size = {180, 52};
    // A dark plate under the figure: the road and whatever follows the
    // tractor are often light.
    speed->addComponent<engine::Image>();
    auto* text = speed->addComponent<engine::Text>();
    text->text = "0 km/h";
    text->fontSize = 34;
    speed->addComponent<SpeedReadout>();
}

}  // namespace scenes
