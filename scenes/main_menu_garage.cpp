// Scene 1's garage: the showroom with the three vehicle models and their
// fit-outs, the vehicle browser and the customisation panels.
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/meshes.h"
#include "engine/render/textures.h"
#include "menu/mian_menu.h"
#include "platform/vehicle/vehicle_package.h"
#include "scenes/main_menu_builder.h"
#include "scenes/moving_parts.h"
#include "scenes/widget_kit.h"
#include "vehicle/change_wheels.h"

namespace scenes::main_menu {

using engine::GameObject;
using engine::Value;

namespace {

constexpr float kEdge = 24;  // reference units between a pinned widget and the safe area's edge

std::shared_ptr<engine::Material> material(
    const std::string& name, glm::vec3 color,
    std::shared_ptr<const engine::Texture> texture = nullptr) {
    auto m = std::make_shared<engine::Material>();
    m->name = name;
    m->color = color;
    m->mainTexture = std::move(texture);
    return m;
}

}  // namespace

// ----------------------------------------------------------------- showroom

void Builder::buildShowroom() {
    const auto& look = v_.showroom;
    auto* cam = s_.create("MenuCamera");
    cam->transform().setPosition(look.cameraAt);
    cam->transform().lookAt(look.lookAt);
    cam->addComponent<engine::Camera>()->fieldOfView = look.fieldOfView;

    // The shed and the floor the vehicles stand on; the moving parts of the
    // garage (turntable, orbit camera) hang off the Showroom object. Both
    // reach past the camera's view, so no edge of the world shows.
    auto* room = s_.create("Showroom");
    room->transform().setPosition({0, 0, 7});
    // Sunk by its floor's thickness, so the turntable stands above that floor
    // and the yard's gravel shows only outside.
    auto* shed = kit::meshObject(s_, "Shed", room, engine::meshes::Garage,
                                 {0, -0.05f * look.shedScale, 2}, glm::vec3(look.shedScale));
    // Both parts (walls and floor, roof and lamps) in the shade that keeps the
    // title readable against the walls.
    auto* shedLook = shed->getComponent<engine::Renderer>();
    shedLook->castShadows = false;  // the showroom is lit as if the sun came in
    for (const char* part : {"ShedWalls", "ShedRoof"})
        shedLook->materials.push_back(material(part, look.shedShade));
    kit::meshObject(
        s_, "Floor", room, engine::meshes::Plane, {0, -0.03f, 0},
        {look.floorSize, 1, look.floorSize},
        material("Floor", {0.6f, 0.6f, 0.6f}, engine::textures::get(engine::textures::Gravel)));

    GameObject** slots[] = {&menu_->Vehicle1, &menu_->Vehicle2, &menu_->Vehicle3};
    for (int k = 0; k < 3; ++k) {
        GameObject* model = buildModel(k, room);
        *slots[k] = model;
        // The free vehicle stands in the showroom from the start.
        model->setActive(k == 0);
    }
    moving_parts::placeInGarage(s_, room, cam, {menu_->Vehicle1, menu_->Vehicle2, menu_->Vehicle3});
}

GameObject* Builder::buildModel(int index, GameObject* parent) {
    const VehicleModel& vm = v_.vehicles[static_cast<std::size_t>(index)];
    auto* model =
        kit::meshObject(s_, vm.name, parent, vm.mesh, {0, 0, 0}, glm::vec3(vm.scale),
                        material(vm.name + "_Body", {1, 1, 1}, engine::textures::get(vm.paint)));
    model->transform().setLocalEulerAngles({0, 150, 0});
    model->addComponent<platform::vehicle::VehicleController>();
    auto* fit = model->addComponent<ChangeWheels>();
    fit->Vehicle = vm.name;
    fit->SuspensionMin = v_.suspension.min;
    fit->SuspensionMax = v_.suspension.max;

    struct Corner {
        const char* name;
        glm::vec3 pos;
        float size;
        std::vector<GameObject*>* list;
    };
    const Corner corners[] = {{"FL", {-0.95f, 0.45f, 1.35f}, 0.9f, &fit->Fl_Wheels},
                              {"FR", {0.95f, 0.45f, 1.35f}, 0.9f, &fit->Fr_Wheels},
                              {"RL", {-1.0f, 0.75f, -1.15f}, 1.5f, &fit->Rl_Wheels},
                              {"RR", {1.0f, 0.75f, -1.15f}, 1.5f, &fit->Rr_Wheels}};
    for (int set = 0; set < MianMenu::WheelCount; ++set) {
        auto rim = material("WheelSet" + std::to_string(set),
                            v_.wheelSets[static_cast<std::size_t>(set)].color);
        for (const Corner& c : corners) {
            auto* w =
                kit::meshObject(s_, std::string(c.name) + "_Wheel" + std::to_string(set), model,
                                engine::meshes::wheelSet(static_cast<std::size_t>(set)), c.pos,
                                glm::vec3(c.size), rim);
            w->setActive(set == 0);
            c.list->push_back(w);
        }
    }

    auto flagMat =
        material(vm.name + "_Flag", {1, 1, 1}, engine::textures::get(engine::textures::FlagStrip));
    flagMat->mainTextureScale = {engine::textures::FlagWidth, 1};
    fit->Flag = kit::meshObject(s_, "Flag", model, engine::meshes::Flag, {0.7f, 2.6f, -1.6f},
                                {0.8f, 0.8f, 0.8f}, flagMat);
    fit->Flag_Material = flagMat;
    fit->Flag->setActive(false);
    return model;
}

// ------------------------------------------------------------------- garage

void Builder::buildGarage(GameObject* canvas) {
    auto* g = stretch("GaragePanel", canvas);
    menu_->Garage_Pannel = g;
    coinLabel("Garage", g);
    // Leaving the garage puts the saved wheels and flag back on the model.
    auto* back = button("GarageBack", g, {}, "Home", {180, 72});
    kit::pinTo(back, kit::pin::TopRight, {-kEdge, -16});
    bindModel(back, "Default_Flag");
    bindModel(back, "Default_Wheels");
    bind(back, "OpenMain_4m_Garage");
    buildVehiclePanel(g);
    buildCustomizePanel(g);
    g->setActive(false);
}

void Builder::buildVehiclePanel(GameObject* garage) {
    auto* p = stretch("VehiclePanel", garage);
    menu_->Vehicle_Pannel = p;

    struct Stat {
        const char* label;
        engine::Text** text;
        GameObject** bar;
        float y;
    };
    const Stat stats[] = {{"Speed", &menu_->SpeedText, &menu_->Speed_Bdry, 56},
                          {"Acceleration", &menu_->AccelerationText, &menu_->Accleration_Bdry, 0},
                          {"Brake", &menu_->BrakeText, &menu_->Brake_Bdry, -56}};
    // The stats keep to the left edge on a plate of their own.
    auto* board = image("Stats", p, {}, {420, 180});
    kit::pinTo(board, kit::pin::Left, {kEdge, 70});
    const VehicleModel& first = v_.vehicles[0];
    const int firstStats[] = {first.speed, first.acceleration, first.brake};
    for (int k = 0; k < 3; ++k) {
        const Stat& st = stats[k];
        text(std::string(st.label) + "Label", board, {-115, st.y}, st.label, 24);
        image(std::string(st.label) + "Back", board, {65, st.y}, {200, 18}, nullptr,
              {0.2f, 0.2f, 0.2f});
        *st.bar = image(std::string(st.label) + "Bar", board, {65, st.y}, {200, 18}, nullptr,
                        {0.3f, 0.8f, 0.3f});
        (*st.bar)->getComponent<engine::Image>()->setFillAmount(static_cast<float>(firstStats[k]) /
                                                                100.0f);
        *st.text = text(std::string(st.label) + "Value", board, {185, st.y},
                        std::to_string(firstStats[k]), 24);
    }

    auto* back = button("PrevVehicle", p, {-360, -60}, "<", {96, 96});
    bind(back, "Back_Vehicle");
    auto* next = button("NextVehicle", p, {360, -60}, ">", {96, 96});
    bind(next, "Next_Vehicle");

    // The price on a dark plate: the turntable under it is white.
    auto* price = image("Price", p, {}, {240, 60});
    kit::pinTo(price, kit::pin::Bottom, {0, 120});
    image("CoinIcon", price, {-70, 0}, {40, 40}, "coin");
    menu_->PriceText = text("PriceText", price, {25, 0}, "0", 32);
    menu_->PriceText->gameObject().getComponent<engine::RectTransform>()->size = {150, 48};

    menu_->Buy2 = kit::pinTo(button("Buy2", p, {}, "Buy", {220, 80}), kit::pin::Bottom, {0, kEdge});
    bind(menu_->Buy2, "Buy_Vehicle", {Value(1)});
    menu_->Buy2->setActive(false);
    menu_->Buy3 = kit::pinTo(button("Buy3", p, {}, "Buy", {220, 80}), kit::pin::Bottom, {0, kEdge});
    bind(menu_->Buy3, "Buy_Vehicle", {Value(2)});
    menu_->Buy3->setActive(false);

    auto* customise = button("CustomizeButton", p, {}, "Customise", {240, 72});
    bind(kit::pinTo(customise, kit::pin::BottomRight, {-kEdge, kEdge + 96}),
         "Open_CustomizationPannel");
    // Play drives the vehicle on show: on to the mode choice. Child 0 lights
    // up while it can be used.
    menu_->PlayButton = button("GaragePlay", p, {}, "", {240, 80});
    kit::pinTo(menu_->PlayButton, kit::pin::BottomRight, {-kEdge, kEdge});
    image("Ready", menu_->PlayButton, {-70, 0}, {44, 44}, "play", {0.3f, 0.95f, 0.3f});
    text("Caption", menu_->PlayButton, {20, 0}, "Play");
    bind(menu_->PlayButton, "OpenMode_4m_Garage");
}

void Builder::buildCustomizePanel(GameObject* garage) {
    auto* p = stretch("CustomizePanel", garage);
    menu_->Customize_Pannel = p;
    const char* options[] = {"Flags", "Wheels", "Suspension"};
    for (int k = 0; k < 3; ++k) {
        auto* b = button(std::string(options[k]) + "Option", p, {}, options[k], {220, 72});
        kit::pinTo(b, kit::pin::Left, {kEdge, 150.0f - 90.0f * static_cast<float>(k)});
        click(b);
        bind(b, "Open_Option_FWS", {Value(k)});
    }
    // Back to the vehicles: the model drops any preview for its saved choice.
    // Under the options, clear of the item tiles along the bottom edge.
    auto* back = button("CustomizeBack", p, {}, "Back", {220, 72});
    kit::pinTo(back, kit::pin::Left, {kEdge, -150});
    bindModel(back, "Default_Flag");
    bindModel(back, "Default_Wheels");
    bind(back, "Open_VehiclePannel");

    menu_->Wheel_Bar = stretch("WheelBar", p);
    buildItemBar(menu_->Wheel_Bar, true);
    menu_->Flag_Bar = stretch("FlagBar", p);
    buildItemBar(menu_->Flag_Bar, false);

    auto* susp = stretch("SuspensionBar", p);
    menu_->Suspension_Bar = susp;
    struct Side {
        const char* label;
        engine::Slider** slider;
        const char* menuOp;
        const char* modelOp;
        float y;
    };
    const Side sides[] = {{"Front", &menu_->FrontSusp_Slider, "SetFrontSuspensionDistancesBySlider",
                           "Set_FrontSusp_Pref", 36},
                          {"Rear", &menu_->RearSusp_Slider, "SetRearSuspensionDistancesBySlider",
                           "Set_RearSusp_Pref", -36}};
    // Labels and knobs on a dark plate: the turntable under them is white.
    auto* plate = image("SuspensionPlate", susp, {}, {660, 170});
    kit::pinTo(plate, kit::pin::Bottom, {0, kEdge});
    for (const Side& side : sides) {
        auto* label =
            text(std::string(side.label) + "Label", plate, {-240, side.y}, side.label, 28);
        label->gameObject().getComponent<engine::RectTransform>()->size = {120, 42};
        engine::Slider* sl = slider(std::string(side.label) + "Suspension", plate, {60, side.y},
                                    v_.suspension.min, v_.suspension.max);
        *side.slider = sl;
        // The vehicle takes the distance at once; the model stores it as its choice.
        engine::Operation apply = engine::findOperation(*menu_, side.menuOp);
        engine::Operation store = modelOperation(side.modelOp);
        sl->addListener([apply, store, sl](float x) {
            apply({Value(static_cast<engine::Component*>(sl))});
            store({Value(x)});
        });
    }

    p->setActive(false);
    menu_->Wheel_Bar->setActive(false);
    menu_->Flag_Bar->setActive(false);
    susp->setActive(false);
}

void Builder::buildItemBar(GameObject* bar, bool wheels) {
    const int count = wheels ? MianMenu::WheelCount : MianMenu::FlagCount;
    const auto& items = wheels ? v_.wheelSets : v_.flags;
    auto& buttons = wheels ? menu_->Wheel_Buttons : menu_->Flag_Buttons;
    const char* preview = wheels ? "Change_Wheel" : "Change_Flag";
    for (int n = 0; n < count; ++n) {
        const float x = 150.0f * (static_cast<float>(n) - static_cast<float>(count - 1) / 2);
        const std::string name = (wheels ? "Wheel" : "Flag") + std::to_string(n);
        // The slot draws the face; the button on it is the item's picture, so
        // its lock overlay (child 1) covers the picture.
        auto* slot =
            kit::pinTo(widget(name + "Slot", bar, {}, {130, 130}), kit::pin::Bottom, {x, kEdge});
        auto* face = slot->addComponent<engine::Image>();
        face->sprite = engine::textures::icon("rounded");
        face->color = {0.95f, 0.58f, 0.12f};
        const char* picture = wheels ? "wheel" : (n == 0 ? "close" : "flag");
        auto* b =
            image(name, slot, {0, 8}, {96, 96}, picture, items[static_cast<std::size_t>(n)].color);
        b->addComponent<engine::Button>();
        // Children by index: 0 the selection mark, 1 the lock overlay.
        image("Selected", b, {44, 44}, {44, 44}, "tick", {0.3f, 0.95f, 0.3f})->setActive(false);
        auto* lock = image("Lock", b, {0, -8}, {130, 130});
        lock->getComponent<engine::Image>()->alpha = 0.75f;
        image("LockIcon", lock, {0, 0}, {56, 56}, "lock");
        text("Caption", b, {0, -66}, items[static_cast<std::size_t>(n)].caption, 20);
        click(b);
        bindModel(b, preview, [n] { return std::vector<Value>{Value(n)}; });
        bind(b, preview, {Value(n)});
        buttons.push_back(b);
    }

    // The apply and buy controls live in their bar, so only the open bar's show.
    auto* apply = button("Apply", bar, {}, "", {200, 72});
    kit::pinTo(apply, kit::pin::BottomRight, {-kEdge, kEdge + 150});
    image("Tick", apply, {-60, 0}, {40, 40}, "tick");
    text("Caption", apply, {20, 0}, "Apply");
    MianMenu* menu = menu_;
    click(apply);
    bindModel(apply, wheels ? "Set_Wheel_Pref" : "Set_Flag_Pref", [menu, wheels] {
        return std::vector<Value>{Value(wheels ? menu->wheelNumber() : menu->flagNumber())};
    });
    bind(apply, wheels ? "Apply_WheelChange" : "Apply_FlagChange");
    apply->setActive(false);

    auto* buy =
        kit::pinTo(widget("BuyOption", bar, {}, {560, 90}), kit::pin::Bottom, {0, kEdge + 150});
    auto* coins = button("BuyWithCoins", buy, {-140, 0}, "", {260, 80});
    image("CoinIcon", coins, {-80, 0}, {40, 40}, "coin");
    text("Caption", coins, {20, 0}, std::to_string(MianMenu::ItemPrice));
    bind(coins, wheels ? "Buy_Wheels" : "Buy_Flag");
    auto* video = button("WatchVideo", buy, {140, 0}, "", {260, 80});
    image("Icon", video, {-80, 0}, {40, 40}, "video");
    text("Caption", video, {20, 0}, "Free");
    click(video);
    bind(video, wheels ? "WatchVideo_BuyWheels" : "WatchVideo_BuyFlag");
    buy->setActive(false);

    if (wheels) {
        menu_->Customization_WheelApply = apply;
        menu_->Buy_WheelOption = buy;
    } else {
        menu_->Customization_FlagApply = apply;
        menu_->Buy_FlagOption = buy;
    }
}

}  // namespace scenes::main_menu
