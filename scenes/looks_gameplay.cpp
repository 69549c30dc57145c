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

/// Above the gas pedal, in its corner and flush with its outer edge: the
/// middle of the bottom edge is where every camera shows the tractor (and a
/// car in tow) and the close one its rear, and the pedals' corner is the
/// driver's side whichever side that is. Without the pedals, bottom centre.
void placeOverGasPedal(engine::RectTransform& rt, engine::Scene& s) {
    constexpr float kGap = 16;  // reference units between the pedal and the readout
    const engine::RectTransform* gas = nullptr;
    for (const auto& o : s.objects())
        if (o->name == "GasButton") gas = o->getComponent<engine::RectTransform>();
    if (!gas) {
        rt.anchorMin = rt.anchorMax = rt.pivot = {0.5f, 0};
        rt.anchoredPosition = {0, 24};
        return;
    }
    rt.anchorMin = rt.anchorMax = rt.pivot = gas->pivot;
    rt.anchoredPosition = gas->anchoredPosition + glm::vec2(0, gas->size.y + kGap);
}

}  // namespace

void dressGameplay(engine::Scene& s) {
    auto* tilt = s.create("TiltControl");
    tilt->addComponent<engine::TiltSteering>()->setEnabled(false);
    tilt->addComponent<TiltWhenChosen>();

    auto* speed = s.create("SpeedReadout");
    auto* rt = speed->addComponent<engine::RectTransform>();
    rt->size = {180, 52};
    placeOverGasPedal(*rt, s);
    // A dark plate under the figure: the road and whatever follows the
    // tractor are often light.
    speed->addComponent<engine::Image>();
    auto* text = speed->addComponent<engine::Text>();
    text->text = "0 km/h";
    text->fontSize = 34;
    speed->addComponent<SpeedReadout>();
}

}  // namespace scenes
