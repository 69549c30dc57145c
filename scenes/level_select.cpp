// Scene 3, "LevelSelect": the alternate menu. The object tree is built here;
// everything a designer tunes (level pages, links, paints, lock texts, the
// volume range) comes from assets/level_select/scene.json.
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/scene_table.h"
#include "engine/audio/audio_source.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/meshes.h"
#include "engine/render/textures.h"
#include "engine/services/log.h"
#include "engine/services/value_file.h"
#include "engine/ui/focus.h"
#include "engine/ui/widgets.h"
#include "menu/level_selection.h"
#include "scenes/scenes.h"
#include "scenes/unplayable.h"
#include "scenes/value_kit.h"
#include "scenes/widget_kit.h"

namespace scenes {
namespace {

using engine::GameObject;
using engine::Scene;
using engine::Value;

// Builds the alternate menu in two stages: the scene file is read and checked into Values, then
// Builder turns those values into the showroom and the UI panels. Builder first creates the
// levelSelection component; the panel methods store the objects they make in its fields and bind
// button clicks to its operations by name, so it has to exist before them. After building, the
// main panel is up while the other panels, the tractors and the loading cover are hidden. A fault
// in the values leads to a fallback screen with a Home button instead.
constexpr const char* kValuesFile = "level_select/scene.json";

using engine::FieldVisitor;
using engine::ValueNode;

// Turns a texture name from the file into the texture itself. An unknown name is reported on the
// node that holds it, so the error points at the place in the file and the builder can use the
// result without a null check.
std::shared_ptr<const engine::Texture> texture(const ValueNode& name) {
    const auto n = name.as<std::string>();
    auto t = engine::textures::get(n);
    if (!t) name.fault("names no texture (" + n + ")");
    return t;
}

// One showroom tractor as described in the file. The name goes to the scene object, the material
// name to the material made for it, and the scale applies to the whole model, wheels included.
struct TractorModel {
    std::string name, material, mesh;
    float scale = 1;
    // Stays null when the file gives none. The first tractor's value is overwritten by the first
    // paint in buildTractors.
    std::shared_ptr<const engine::Texture> texture;  // tractors 1 and 2: their fixed paint
    void fields(FieldVisitor& v) {
        TRACTOR_FIELDS(v, name, material);
        v.visit("mesh", engine::readWith([this](const ValueNode& n) {
                    mesh = n.as<std::string>();
                    // Checked while the node is at hand, so a misspelt mesh stops the menu with a
                    // clear error instead of surfacing later in the showroom.
                    if (!engine::meshes::known(mesh)) n.fault("names no mesh (" + mesh + ")");
                }));
        TRACTOR_FIELDS(v, scale);
        // Inside this struct the plain name texture means the member, which is why the lambda
        // calls the function as scenes::texture.
        v.optional("texture",
                   engine::readWith([this](const ValueNode& n) { texture = scenes::texture(n); }));
    }
};

// Everything the scene file supplies. The fields method checks single values and the page list,
// while readValues checks the number of tractors and paints once the whole file is read.
struct Values {
    std::string title, loadingText, rateLink, moreGamesLink;
    std::vector<int> levelPages;  // buttons on each page, in level order
    engine::AudioClip buttonClip{{}, 0.1f};
    kit::Range volume;
    std::vector<TractorModel> tractors;
    std::vector<std::shared_ptr<const engine::Texture>> paints;
    std::string lock1Text, lock2Text;

    void fields(FieldVisitor& v) {
        using engine::group;
        TRACTOR_FIELDS(v, title, loadingText);
        // The file's names differ from the members here and in the locks group below, so each pair
        // is spelled out by hand.
        v.visit("links", group([this](FieldVisitor& l) {
                    l("rate", rateLink);
                    l("moreGames", moreGamesLink);
                }));
        v.visit("levelPages", engine::readWith([this](const ValueNode& n) {
                    levelPages = n.as<std::vector<int>>();
                    // buildLevels has exactly three page objects and reads one count for each by
                    // index, so a shorter list would be read past its end.
                    if (levelPages.size() != 3) n.fault("needs three pages");
                    // Twelve is what the grid in buildLevels holds, four columns by three rows. A
                    // thirteenth button would start a fourth row at y = 120 - 3 * 170 = -390.
                    for (int k : levelPages)
                        if (k < 1 || k > 12) n.fault("holds 1 to 12 buttons a page");
                }));
        v.visit("buttonClip", kit::clip(buttonClip));
        TRACTOR_FIELDS(v, volume, tractors);
        v.visit("paints", engine::readWith([this](const ValueNode& n) {
                    // File order is kept, because a paint's place in this list is also the number
                    // its swatch passes to SetTractorTexture.
                    for (const ValueNode& p : n.list()) paints.push_back(texture(p));
                }));
        v.visit("locks", group([this](FieldVisitor& l) {
                    l("tractor1", lock1Text);
                    l("tractor2", lock2Text);
                }));
    }
};

// Reads every value before a single object is made, so a bad file leaves a
// clear error rather than half a menu.
Values readValues() {
    const engine::ValueFile file(kValuesFile);
    const ValueNode j = file.root();
    Values v = j.read<Values>();
    // buildTractors indexes three models without a bounds check, so any other count has to be
    // refused here.
    if (v.tractors.size() != 3) j.at("tractors").fault("needs three models");
    // The builder takes the first paint for the first tractor and computes size() - 1 for the
    // swatch row, which would wrap round on an empty list.
    if (v.paints.empty()) j.at("paints").fault("needs at least one texture");
    return v;
}

/// Keeps the volume slider on the global volume, which the toggle and the
/// saved setting also move.
class VolumeSliderSync : public engine::Component {
    TRACTOR_COMPONENT(VolumeSliderSync)
  public:
    void OnEnable() override { sync(); }
    // Runs every frame after the updates, so a volume changed elsewhere shows on the slider in the
    // same frame.
    void LateUpdate() override { sync(); }

  private:
    void sync() {
        // Setting the value without notifying keeps the slider's listener quiet. Otherwise each
        // sync would call the menu's Sound operation with the volume it has just read.
        if (auto* s = gameObject().getComponent<engine::Slider>())
            s->setValueWithoutNotify(engine::Audio::volume());
    }
};

constexpr glm::vec3 kPlate{0.22f, 0.45f, 0.16f};  // button faces: farm green
constexpr glm::vec3 kShade{0.08f, 0.08f, 0.08f};  // locks over what they cover
constexpr glm::vec3 kWarn{0.85f, 0.25f, 0.2f};    // the muted-sound icon
constexpr float kEdge = 24;  // reference units between a pinned widget and the safe area's edge

// Lives only for the length of buildLevelSelect, so nothing it registers may hold on to it: the
// listeners capture copies of the operation and its arguments, never this.
class Builder {
  public:
    Builder(Scene& scene, Values values) : s_(scene), v_(std::move(values)) {}

    void build() {
        auto* root = s_.create("LevelSelection");
        // Set before anything else, since the methods below write into menu_ and look up
        // operations on it.
        menu_ = root->addComponent<levelSelection>();
        menu_->aud = root->addComponent<engine::AudioSource>();
        // The clip is copied into its own shared object, so it outlives the builder and its
        // values.
        menu_->clip = std::make_shared<engine::AudioClip>(v_.buttonClip);

        buildTractors();
        auto* canvas = stretch("Canvas", nullptr);
        buildMain(canvas);
        buildMission(canvas);
        buildLevels(canvas);
        buildVehicle(canvas);

        // Made after the panels, so it is the canvas's last child and lies over them when the menu
        // turns it on.
        menu_->loding = stretch("Loading", canvas);
        auto* cover = menu_->loding->addComponent<engine::Image>();
        cover->color = kShade;
        // Right of centre: the large banner shown with the cover takes the
        // bottom-left corner.
        pinned(text("LoadingText", menu_->loding, {}, v_.loadingText, 40), kit::pin::Right,
               {-60, 0});
        menu_->loding->setActive(false);
    }

  private:
    GameObject* widget(const std::string& name, GameObject* parent, glm::vec2 pos, glm::vec2 size) {
        return kit::widget(s_, name, parent, pos, size);
    }

    GameObject* stretch(const std::string& name, GameObject* parent) {
        return kit::stretch(s_, name, parent);
    }

    GameObject* text(const std::string& name, GameObject* parent, glm::vec2 pos,
                     const std::string& t, float fontSize = 28) {
        // The box is 600 wide and one and a half times the font size high, so the default size of
        // 28 gets a height of 42.
        return &kit::text(s_, name, parent, pos, t, fontSize, {600, fontSize * 1.5f})->gameObject();
    }

    // Binds a click to an operation of the menu by name, as a scene's saved
    // click list does; a name the menu lacks is a broken scene.
    void bind(GameObject* o, const char* op, std::vector<Value> args = {}) {
        // The argument count must match as well as the name: setlevel is bound with one value,
        // Quit with none. A mismatch throws here, while the scene is built, and not at the first
        // click. It is a logic_error, which the handler for bad values in buildLevelSelect does
        // not catch.
        int arity = 0;
        engine::Operation fn = engine::findOperation(*menu_, op, &arity);
        if (!fn || arity != static_cast<int>(args.size()))
            throw std::logic_error(std::string("levelSelection has no operation ") + op);
        // The object must already carry a Button. Binding again adds a listener instead of
        // replacing the earlier one, which is how the sound and an action share one click.
        o->getComponent<engine::Button>()->addListener([fn, args] { fn(args); });
    }

    GameObject* image(const std::string& name, GameObject* parent, glm::vec2 pos, glm::vec2 size,
                      std::string_view icon, glm::vec3 color = {1, 1, 1}) {
        auto* o = widget(name, parent, pos, size);
        auto* im = o->addComponent<engine::Image>();
        im->sprite = engine::textures::icon(icon);
        im->color = color;
        return o;
    }

    /// A button: a face (an icon, or a rounded plate under a caption).
    GameObject* button(const std::string& name, GameObject* parent, glm::vec2 pos,
                       const std::string& caption, glm::vec2 size = {240, 72},
                       std::string_view icon = "rounded") {
        auto* o = image(name, parent, pos, size, icon, kPlate);
        o->addComponent<engine::Button>();
        // With an empty caption no text child is made. The level buttons rely on this: their lock
        // overlay has to be child 0.
        if (!caption.empty()) text(name + "Text", o, {0, 0}, caption);
        return o;
    }

    /// A panel's way back, in its top-left corner.
    GameObject* back(const std::string& name, GameObject* p) {
        return pinned(soundButton(name, p, {}, "", {80, 80}, "back"), kit::pin::TopLeft,
                      {kEdge, -kEdge});
    }
    /// A page or tractor arrow on the left or right edge.
    GameObject* edge(GameObject* o, bool right) {
        return right ? pinned(o, kit::pin::Right, {-kEdge, 0})
                     : pinned(o, kit::pin::Left, {kEdge, 0});
    }
    // Returns the object it was given, so pinning can be nested inside bind or an assignment.
    // Offsets count right and up, so a widget at the top or right edge needs a negative value to
    // move inwards.
    GameObject* pinned(GameObject* o, glm::vec2 point, glm::vec2 offset) {
        return kit::pinTo(o, point, offset);
    }
    /// A title along the top edge of its panel.
    void title(const std::string& name, GameObject* p, const std::string& t) {
        // The object's name picks the size: only the one called "Title" gets 56, every other panel
        // title 48.
        pinned(text(name, p, {}, t, name == "Title" ? 56 : 48), kit::pin::Top, {0, -16});
    }

    /// A button whose every click plays the button sound first.
    GameObject* soundButton(const std::string& name, GameObject* parent, glm::vec2 pos,
                            const std::string& caption, glm::vec2 size = {240, 72},
                            std::string_view icon = "rounded") {
        auto* o = button(name, parent, pos, caption, size, icon);
        // Bound at creation, so it comes ahead of whatever the caller binds afterwards.
        bind(o, "PlayAudio");
        return o;
    }

    static std::shared_ptr<engine::Material> material(std::string name, std::string_view texture) {
        auto m = std::make_shared<engine::Material>();
        m->name = std::move(name);
        m->mainTexture = engine::textures::get(texture);
        return m;
    }

    void prop(const std::string& name, std::string_view mesh, glm::vec3 at, float yaw,
              float scale) {
        auto* o = s_.create(name);
        o->transform().setPosition(at);
        o->transform().setEulerAngles({0, yaw, 0});
        o->transform().setLocalScale(glm::vec3(scale));
        o->addComponent<engine::Renderer>()->mesh = mesh;
    }

    // Big rear wheels and small front ones: the tractor mesh comes without.
    void addWheels(GameObject* tractor) {
        struct At {
            const char* name;
            glm::vec3 pos;
            float size;
        };
        // Positions and sizes are local to the tractor, so they follow its scale and turn: at
        // scale 2 a rear wheel is 3 in size and sits 2.1 from the middle. Each height is half the
        // wheel's size (0.75 for 1.5, 0.45 for 0.9), so changing one means changing the other.
        const At wheels[] = {{"WheelRL", {-1.05f, 0.75f, -1.2f}, 1.5f},
                             {"WheelRR", {1.05f, 0.75f, -1.2f}, 1.5f},
                             {"WheelFL", {-0.9f, 0.45f, 1.45f}, 0.9f},
                             {"WheelFR", {0.9f, 0.45f, 1.45f}, 0.9f}};
        for (const At& w : wheels) {
            auto* o = s_.create(w.name, tractor);
            o->transform().setLocalPosition(w.pos);
            o->transform().setLocalScale(glm::vec3(w.size));
            o->addComponent<engine::Renderer>()->mesh = engine::meshes::Wheel;
        }
    }

    // The showroom behind the vehicle panel: a turntable, the three tractors
    // on it (shown one at a time by the menu) and a camera looking at them.
    void buildTractors() {
        auto* camera = s_.create("MenuCamera");
        camera->transform().setPosition({0, 2.6f, -8.5f});
        camera->transform().lookAt({0, 1.0f, 0});
        camera->addComponent<engine::Camera>();

        // A farmyard behind the turntable, so the tractors stand somewhere.
        auto* ground = s_.create("Ground");
        ground->transform().setLocalScale({400, 1, 400});
        auto* groundLook = ground->addComponent<engine::Renderer>();
        groundLook->mesh = engine::meshes::Ground;
        groundLook->materials.push_back(material("Ground", engine::textures::Grass));
        prop("Barn", engine::meshes::Barn, {-14, 0, 22}, 200, 1);
        prop("Silo", engine::meshes::Silo, {-2, 0, 30}, 0, 1);
        prop("House", engine::meshes::House, {16, 0, 26}, 160, 1);
        prop("Tree1", engine::meshes::Tree, {8, 0, 14}, 0, 1);
        prop("Tree2", engine::meshes::Pine, {-24, 0, 8}, 0, 1.2f);
        prop("Fence", engine::meshes::Fence, {4, 0, 9}, 0, 1);

        auto* podium = s_.create("Podium");
        podium->transform().setLocalScale({6, 1, 6});
        auto* podiumLook = podium->addComponent<engine::Renderer>();
        podiumLook->mesh = engine::meshes::Podium;
        podiumLook->materials.push_back(material("Podium", engine::textures::Metal));

        // Pointers to the menu's own fields, so that one loop can fill all three in the file's
        // order.
        GameObject** slots[] = {&menu_->Tractor1, &menu_->Tractor2, &menu_->Tractor3};
        for (std::size_t k = 0; k < 3; ++k) {
            const TractorModel& m = v_.tractors[k];
            auto* o = s_.create(m.name);
            // All three tractors stand at the same spot with the same turn, so no more than one
            // may be active at a time.
            o->transform().setPosition({0, 0.1f, 0});
            o->transform().setEulerAngles({0, 215, 0});
            o->transform().setLocalScale(glm::vec3(m.scale));
            auto* r = o->addComponent<engine::Renderer>();
            r->mesh = m.mesh;
            auto mat = std::make_shared<engine::Material>();
            mat->name = m.material;
            mat->mainTexture = m.texture;
            r->materials.push_back(mat);
            if (k == 0) {
                // The menu gets the full paint list and the very material the renderer uses, so a
                // new texture on that material repaints the tractor. The first paint is set here,
                // so the tractor starts with the one its first swatch stands for.
                menu_->Tractor1_T = v_.paints;
                mat->mainTexture = v_.paints.front();
                menu_->Tractor1_M = mat;
            }
            addWheels(o);
            // Every tractor starts hidden, the first one too; showing one is left to the menu.
            o->setActive(false);
            *slots[k] = o;
        }
    }

    void buildMain(GameObject* canvas) {
        auto* p = stretch("MainPanel", canvas);
        menu_->main = p;
        title("Title", p, v_.title);
        bind(soundButton("PlayButton", p, {0, 60}, "Play", {320, 96}), "ActiveMissionFromMain");

        auto* sound = pinned(soundButton("SoundButton", p, {}, "", {96, 96}), kit::pin::BottomLeft,
                             {kEdge, kEdge});
        bind(sound, "SetSound");
        menu_->SoundOn = image("SoundOn", sound, {0, 0}, {72, 72}, "sound_on");
        menu_->SoundOff = image("SoundOff", sound, {0, 0}, {72, 72}, "sound_off", kWarn);
        // Both icons lie on the same spot of the button, so one has to be hidden. The menu starts
        // with the sound-on icon.
        menu_->SoundOff->setActive(false);

        // Sits beside the sound button: that one spans 24 to 120 from the left, and the slider
        // begins at 154. The extra 28 upwards lines up their middles, 52 + 20 and 24 + 48 both
        // being 72.
        auto* volume = pinned(widget("VolumeSlider", p, {}, {300, 40}), kit::pin::BottomLeft,
                              {kEdge + 130, kEdge + 28});
        auto* slider = volume->addComponent<engine::Slider>();
        // The range is set before the listener is added, so setting it cannot call Sound.
        slider->setRange(v_.volume.min, v_.volume.max);
        engine::Operation setVolume = engine::findOperation(*menu_, "Sound");
        if (!setVolume) throw std::logic_error("levelSelection has no operation Sound");
        // The value is known only when the slider moves, so this cannot go through bind, which
        // fixes its arguments in advance.
        slider->addListener([setVolume](float x) { setVolume({Value(x)}); });
        // Added after the Slider, which the sync looks up on the same object.
        volume->addComponent<VolumeSliderSync>();

        // Leaving the game: no button sound, the app is going away.
        auto* rate = button("RateButton", p, {}, "", {96, 96}, "rate");
        // The extra 120 clears the more-games button in the same corner: 96 wide plus a gap of 24.
        bind(pinned(rate, kit::pin::BottomRight, {-kEdge - 120, kEdge}), "OpenUrl",
             {Value(v_.rateLink)});
        auto* more = button("MoreGamesButton", p, {}, "", {96, 96}, "more");
        bind(pinned(more, kit::pin::BottomRight, {-kEdge, kEdge}), "OpenUrl",
             {Value(v_.moreGamesLink)});
        auto* quit = button("QuitButton", p, {}, "", {80, 80}, "close");
        bind(pinned(quit, kit::pin::TopRight, {-kEdge, -kEdge}), "Quit");

        // The way back to the main menu this menu was opened from (Esc too).
        auto* back = pinned(soundButton("MainMenuBack", p, {}, "Menu", {160, 72}),
                            kit::pin::TopLeft, {kEdge, -kEdge});
        // Loading a scene is not an operation of the menu, so this listener is added directly,
        // after the one for the button sound.
        back->getComponent<engine::Button>()->addListener(
            [] { engine::Engine::current().loadScene(scene::MainMenu.index); });
        back->addComponent<engine::KeyShortcut>();
    }

    void buildMission(GameObject* canvas) {
        auto* p = stretch("MissionPanel", canvas);
        menu_->mission = p;
        title("MissionTitle", p, "Missions");
        // The farm missions: a short loading pause, then the level panel.
        auto* career = soundButton("CareerButton", p, {0, 40}, "Farm missions", {360, 120});
        // One click runs these three operations after the button sound, in the order they are
        // bound. BackMainFromMission is also what the back button below calls, so the click leaves
        // this panel the same way before ActiveLevelFromMain runs.
        bind(career, "AdShow");
        bind(career, "BackMainFromMission");
        bind(career, "ActiveLevelFromMain");
        bind(back("MissionBack", p), "BackMainFromMission");
        p->setActive(false);
    }

    void buildLevels(GameObject* canvas) {
        auto* p = stretch("LevelPanel", canvas);
        menu_->levelsel = p;
        title("LevelTitle", p, "Select level");
        GameObject** pages[] = {&menu_->one, &menu_->two, &menu_->three};
        const char* pageNames[] = {"PageOne", "PageTwo", "PageThree"};
        // Counts on across the pages instead of restarting on each. With pages of 5, 5 and 4
        // buttons the second page begins at level 5, captioned 6, and the last button is level 13,
        // captioned 14.
        int level = 0;
        for (int page = 0; page < 3; ++page) {
            auto* pg = stretch(pageNames[page], p);
            *pages[page] = pg;
            const int count = v_.levelPages[static_cast<std::size_t>(page)];
            for (int slot = 0; slot < count; ++slot, ++level) {
                // Four to a row, filled left to right and then downwards. Slot 5 is column 1 of
                // row 1, so it lands at x = -330 + 220 = -110 and y = 120 - 170 = -50.
                const glm::vec2 pos{-330.0f + 220.0f * static_cast<float>(slot % 4),
                                    120.0f - 170.0f * static_cast<float>(slot / 4)};
                auto* b =
                    soundButton("LevelButton" + std::to_string(level), pg, pos, "", {180, 140});
                // The menu gets the level counted from zero, while the caption shows it counted
                // from one.
                bind(b, "setlevel", {Value(level)});
                // Child 0 is the lock overlay; the first level never has one.
                // The number is the button's own caption, so the overlay,
                // drawn after it, hides it whole.
                auto* number = b->addComponent<engine::Text>();
                number->text = std::to_string(level + 1);
                number->fontSize = 44;
                auto* lock = image("Lock", b, {0, 0}, {180, 140}, "rounded", kShade);
                image("LockIcon", lock, {0, 0}, {72, 72}, "lock");
                lock->setActive(level != 0);
                // Pushed in level order over all pages, so a button's index in this list equals
                // the number it passes to setlevel.
                menu_->b.push_back(b);
            }
            pg->setActive(page == 0);
        }
        // The two next arrows share one place on the right edge and the two back arrows one on the
        // left, so at most one of each pair should show at a time.
        menu_->Lnext1 = edge(soundButton("NextPage1", p, {}, "", {96, 96}, "right"), true);
        bind(menu_->Lnext1, "Back2");
        menu_->Lback1 = edge(soundButton("PrevPage1", p, {}, "", {96, 96}, "left"), false);
        bind(menu_->Lback1, "Back1");
        menu_->Lnext2 = edge(soundButton("NextPage2", p, {}, "", {96, 96}, "right"), true);
        bind(menu_->Lnext2, "next2");
        menu_->Lback2 = edge(soundButton("PrevPage2", p, {}, "", {96, 96}, "left"), false);
        bind(menu_->Lback2, "Back2");
        // Only the first next arrow stays visible, to match page one being the page shown at the
        // start.
        menu_->Lback1->setActive(false);
        menu_->Lnext2->setActive(false);
        menu_->Lback2->setActive(false);
        bind(back("LevelBack", p), "BackToMissionFromLevel");
        auto* home = soundButton("LevelHome", p, {}, "", {80, 80}, "home");
        bind(pinned(home, kit::pin::TopRight, {-kEdge, -kEdge}), "BackMainFromLevel");
        p->setActive(false);
    }

    void buildVehicle(GameObject* canvas) {
        auto* p = stretch("VehiclePanel", canvas);
        menu_->VechilePannel = p;
        title("VehicleTitle", p, "Select tractor");
        menu_->Next = edge(soundButton("NextTractor", p, {}, "", {96, 96}, "right"), true);
        bind(menu_->Next, "NextCar");
        menu_->Back = edge(soundButton("PrevTractor", p, {}, "", {96, 96}, "left"), false);
        bind(menu_->Back, "BackCar");
        // The row of tractors starts at its first one, so there is nothing to go back to yet.
        menu_->Back->setActive(false);

        // Lock signs over a locked tractor: shown, never in the way of play.
        menu_->LockedButton = pinned(image("Locked1", p, {}, {420, 110}, "rounded", kShade),
                                     kit::pin::BottomLeft, {kEdge, kEdge});
        image("Locked1Icon", menu_->LockedButton, {-165, 0}, {64, 64}, "lock");
        text("Locked1Text", menu_->LockedButton, {35, 0}, v_.lock1Text, 24);
        menu_->LockedButton->setActive(false);
        menu_->LockedButton2 = pinned(image("Locked2", p, {}, {420, 110}, "rounded", kShade),
                                      kit::pin::BottomLeft, {kEdge, kEdge});
        image("Locked2Icon", menu_->LockedButton2, {-165, 0}, {64, 64}, "lock");
        text("Locked2Text", menu_->LockedButton2, {35, 0}, v_.lock2Text, 24);
        menu_->LockedButton2->setActive(false);

        // One swatch per paint of the first tractor, showing that paint.
        const float mid = static_cast<float>(v_.paints.size() - 1) / 2;
        for (std::size_t k = 0; k < v_.paints.size(); ++k) {
            const glm::vec2 pos{120.0f * (static_cast<float>(k) - mid), -190};
            auto* paint = soundButton("Paint" + std::to_string(k), p, pos, "", {96, 96});
            // The button's rounded plate is replaced by a sprite made from the paint's own
            // picture. Its colour goes back to white, since the green of the plate would tint the
            // paint.
            auto swatch = std::make_shared<engine::Sprite>();
            swatch->picture = v_.paints[k]->picture;
            swatch->name = v_.paints[k]->name;
            auto* im = paint->getComponent<engine::Image>();
            im->sprite = swatch;
            im->color = {1, 1, 1};
            // The index matches the paint list handed to the menu in buildTractors, as both come
            // from the same vector.
            bind(paint, "SetTractorTexture", {Value(static_cast<int>(k))});
        }
        auto* play = soundButton("VehiclePlay", p, {}, "Play", {260, 90});
        bind(pinned(play, kit::pin::BottomRight, {-kEdge, kEdge}), "PlayGame");
        bind(back("VehicleBack", p), "BackVechile");
        p->setActive(false);
    }

    Scene& s_;
    Values v_;
    levelSelection* menu_ = nullptr;
};

}  // namespace

void buildLevelSelect(Scene& scene) {
    std::optional<Values> values;
    try {
        // Only the reading is guarded. The values are complete before Builder exists, so the
        // fallback screen is always built into a scene this function has not yet touched.
        values = readValues();
    } catch (const engine::ValueFault& e) {
        engine::Log::error(std::string(e.what()) + "; the level menu cannot be built");
        buildUnplayable(scene, "This menu could not be loaded.", "Home",
                        [] { engine::Engine::current().loadScene(scene::MainMenu.index); });
        // Leaves before the optional is dereferenced below, which would be invalid while it is
        // empty.
        return;
    }
    Builder(scene, std::move(*values)).build();
}

}  // namespace scenes
