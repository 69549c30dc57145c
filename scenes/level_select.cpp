// Scene 3, "LevelSelect": the alternate menu. The object tree is built here;
// everything a designer tunes (level pages, links, paints, lock texts, the
// volume range) comes from assets/level_select/scene.json.
#include <nlohmann/json.hpp>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/render/material.h"
#include "engine/services/assets.h"
#include "engine/ui/widgets.h"
#include "menu/level_selection.h"
#include "scenes/scenes.h"

namespace scenes {
namespace {

using engine::GameObject;
using engine::Scene;
using engine::Value;
using json = nlohmann::json;

constexpr const char* kValuesFile = "level_select/scene.json";

struct TractorModel {
    std::string name, material, mesh;
    glm::vec3 color{1, 1, 1};
};

struct Paint {
    std::string name;
    glm::vec3 rgb{255, 255, 255};
};

struct Values {
    std::string title, loadingText, rateLink, moreGamesLink;
    std::vector<int> levelPages;  // buttons on each page, in level order
    std::string clipName;
    float clipSeconds = 0.1f;
    float volumeMin = 0, volumeMax = 1;
    std::vector<TractorModel> tractors;
    std::vector<Paint> paints;
    std::string lock1Text, lock2Text;
};

glm::vec3 rgbOf(const json& j) {
    const auto& a = j.at("rgb");
    if (!a.is_array() || a.size() != 3) throw std::runtime_error("an rgb needs three numbers");
    return {a[0].get<float>(), a[1].get<float>(), a[2].get<float>()};
}

// Reads every value before a single object is made, so a bad file leaves an
// empty scene and a clear error rather than half a menu.
Values readValues() {
    auto text = engine::readAsset(kValuesFile);
    if (!text) throw std::runtime_error(std::string("cannot read assets/") + kValuesFile);
    try {
        const json j = json::parse(*text);
        Values v;
        v.title = j.at("title").get<std::string>();
        v.loadingText = j.at("loadingText").get<std::string>();
        v.rateLink = j.at("links").at("rate").get<std::string>();
        v.moreGamesLink = j.at("links").at("moreGames").get<std::string>();
        v.levelPages = j.at("levelPages").get<std::vector<int>>();
        if (v.levelPages.size() != 3) throw std::runtime_error("levelPages needs three pages");
        for (int n : v.levelPages)
            if (n < 1 || n > 12) throw std::runtime_error("a level page holds 1 to 12 buttons");
        v.clipName = j.at("buttonClip").at("name").get<std::string>();
        v.clipSeconds = j.at("buttonClip").at("seconds").get<float>();
        v.volumeMin = j.at("volume").at("min").get<float>();
        v.volumeMax = j.at("volume").at("max").get<float>();
        for (const auto& t : j.at("tractors")) {
            TractorModel m{t.at("name").get<std::string>(), t.at("material").get<std::string>(),
                           t.at("mesh").get<std::string>()};
            if (t.contains("rgb")) m.color = rgbOf(t) / 255.0f;
            v.tractors.push_back(std::move(m));
        }
        if (v.tractors.size() != 3) throw std::runtime_error("tractors needs three models");
        for (const auto& p : j.at("paints"))
            v.paints.push_back({p.at("name").get<std::string>(), rgbOf(p)});
        if (v.paints.empty()) throw std::runtime_error("paints needs at least one texture");
        v.lock1Text = j.at("locks").at("tractor1").get<std::string>();
        v.lock2Text = j.at("locks").at("tractor2").get<std::string>();
        return v;
    } catch (const json::exception& e) {
        throw std::runtime_error(std::string("assets/") + kValuesFile + ": " + e.what());
    } catch (const std::runtime_error& e) {
        throw std::runtime_error(std::string("assets/") + kValuesFile + ": " + e.what());
    }
}

/// A flat-coloured paint texture (small: the model samples one colour).
std::shared_ptr<const engine::Texture> paintTexture(const Paint& p) {
    auto pic = std::make_shared<engine::Picture>();
    pic->width = pic->height = 4;
    pic->name = p.name;
    for (int k = 0; k < 16; ++k) {
        pic->rgba.push_back(static_cast<std::uint8_t>(p.rgb.r));
        pic->rgba.push_back(static_cast<std::uint8_t>(p.rgb.g));
        pic->rgba.push_back(static_cast<std::uint8_t>(p.rgb.b));
        pic->rgba.push_back(255);
    }
    return std::make_shared<engine::Texture>(engine::Texture{p.name, std::move(pic)});
}

/// Keeps the volume slider on the global volume, which the toggle and the
/// saved setting also move.
class VolumeSliderSync : public engine::Component {
    TRACTOR_COMPONENT(VolumeSliderSync)
  public:
    void OnEnable() override { sync(); }
    void LateUpdate() override { sync(); }

  private:
    void sync() {
        if (auto* s = gameObject().getComponent<engine::Slider>())
            s->setValueWithoutNotify(engine::Audio::volume());
    }
};

class Builder {
  public:
    Builder(Scene& scene, Values values) : s_(scene), v_(std::move(values)) {}

    void build() {
        auto* root = s_.create("LevelSelection");
        menu_ = root->addComponent<levelSelection>();
        menu_->aud = root->addComponent<engine::AudioSource>();
        menu_->clip =
            std::make_shared<engine::AudioClip>(engine::AudioClip{v_.clipName, v_.clipSeconds});

        buildTractors();
        auto* canvas = stretch("Canvas", nullptr);
        buildMain(canvas);
        buildMission(canvas);
        buildLevels(canvas);
        buildVehicle(canvas);

        menu_->loding = stretch("Loading", canvas);
        menu_->loding->addComponent<engine::Image>()->color = {0.05f, 0.05f, 0.05f};
        text("LoadingText", menu_->loding, {0, 0}, v_.loadingText, 40);
        menu_->loding->setActive(false);
    }

  private:
    GameObject* widget(const std::string& name, GameObject* parent, glm::vec2 pos, glm::vec2 size) {
        auto* o = s_.create(name, parent);
        auto* rt = o->addComponent<engine::RectTransform>();
        rt->anchoredPosition = pos;
        rt->size = size;
        return o;
    }

    GameObject* stretch(const std::string& name, GameObject* parent) {
        auto* o = s_.create(name, parent);
        auto* rt = o->addComponent<engine::RectTransform>();
        rt->anchorMin = {0, 0};
        rt->anchorMax = {1, 1};
        rt->size = {0, 0};
        return o;
    }

    GameObject* text(const std::string& name, GameObject* parent, glm::vec2 pos,
                     const std::string& t, float fontSize = 28) {
        auto* o = widget(name, parent, pos, {600, fontSize * 1.5f});
        auto* tx = o->addComponent<engine::Text>();
        tx->text = t;
        tx->fontSize = fontSize;
        return o;
    }

    // Binds a click to an operation of the menu by name, as a scene's saved
    // click list does; a name the menu lacks is a broken scene.
    void bind(GameObject* o, const char* op, std::vector<Value> args = {}) {
        int arity = 0;
        engine::Operation fn = engine::findOperation(*menu_, op, &arity);
        if (!fn || arity != static_cast<int>(args.size()))
            throw std::logic_error(std::string("levelSelection has no operation ") + op);
        o->getComponent<engine::Button>()->addListener([fn, args] { fn(args); });
    }

    /// A button with a caption; every click plays the button sound first.
    GameObject* button(const std::string& name, GameObject* parent, glm::vec2 pos,
                       const std::string& caption, glm::vec2 size = {240, 72}) {
        auto* o = widget(name, parent, pos, size);
        o->addComponent<engine::Image>();
        o->addComponent<engine::Button>();
        if (!caption.empty()) text(name + "Text", o, {0, 0}, caption);
        return o;
    }

    GameObject* soundButton(const std::string& name, GameObject* parent, glm::vec2 pos,
                            const std::string& caption, glm::vec2 size = {240, 72}) {
        auto* o = button(name, parent, pos, caption, size);
        bind(o, "PlayAudio");
        return o;
    }

    void buildTractors() {
        GameObject** slots[] = {&menu_->Tractor1, &menu_->Tractor2, &menu_->Tractor3};
        for (std::size_t k = 0; k < 3; ++k) {
            const TractorModel& m = v_.tractors[k];
            auto* o = s_.create(m.name);
            o->transform().setPosition({0, 0, 6});
            o->transform().setEulerAngles({0, 150, 0});
            auto* r = o->addComponent<engine::Renderer>();
            r->mesh = m.mesh;
            auto mat = std::make_shared<engine::Material>();
            mat->name = m.material;
            mat->color = m.color;
            r->materials.push_back(mat);
            if (k == 0) {
                for (const auto& p : v_.paints) menu_->Tractor1_T.push_back(paintTexture(p));
                mat->mainTexture = menu_->Tractor1_T.front();
                menu_->Tractor1_M = mat;
            }
            o->setActive(false);
            *slots[k] = o;
        }
    }

    void buildMain(GameObject* canvas) {
        auto* p = stretch("MainPanel", canvas);
        menu_->main = p;
        text("Title", p, {0, 250}, v_.title, 56);
        bind(soundButton("PlayButton", p, {0, 60}, "Play", {320, 96}), "ActiveMissionFromMain");

        auto* sound = soundButton("SoundButton", p, {-420, -260}, "", {96, 96});
        bind(sound, "SetSound");
        menu_->SoundOn = widget("SoundOn", sound, {0, 0}, {80, 80});
        menu_->SoundOn->addComponent<engine::Image>();
        menu_->SoundOff = widget("SoundOff", sound, {0, 0}, {80, 80});
        menu_->SoundOff->addComponent<engine::Image>()->color = {0.6f, 0.2f, 0.2f};
        menu_->SoundOff->setActive(false);

        auto* volume = widget("VolumeSlider", p, {-180, -260}, {280, 40});
        auto* slider = volume->addComponent<engine::Slider>();
        slider->setRange(v_.volumeMin, v_.volumeMax);
        engine::Operation setVolume = engine::findOperation(*menu_, "Sound");
        if (!setVolume) throw std::logic_error("levelSelection has no operation Sound");
        slider->addListener([setVolume](float x) { setVolume({Value(x)}); });
        volume->addComponent<VolumeSliderSync>();

        bind(button("RateButton", p, {180, -260}, "Rate us"), "OpenUrl", {Value(v_.rateLink)});
        bind(button("MoreGamesButton", p, {440, -260}, "More games"), "OpenUrl",
             {Value(v_.moreGamesLink)});
        bind(button("QuitButton", p, {540, 300}, "Quit", {160, 64}), "Quit");
    }

    void buildMission(GameObject* canvas) {
        auto* p = stretch("MissionPanel", canvas);
        menu_->mission = p;
        text("MissionTitle", p, {0, 250}, "Missions", 48);
        // The one mission: a short loading pause, then the level panel.
        auto* career = soundButton("CareerButton", p, {0, 40}, "Farm missions", {360, 120});
        bind(career, "AdShow");
        bind(career, "BackMainFromMission");
        bind(career, "ActiveLevelFromMain");
        bind(soundButton("MissionBack", p, {-500, 300}, "Back", {160, 64}), "BackMainFromMission");
        p->setActive(false);
    }

    void buildLevels(GameObject* canvas) {
        auto* p = stretch("LevelPanel", canvas);
        menu_->levelsel = p;
        text("LevelTitle", p, {0, 290}, "Select level", 48);
        GameObject** pages[] = {&menu_->one, &menu_->two, &menu_->three};
        const char* pageNames[] = {"PageOne", "PageTwo", "PageThree"};
        int level = 0;
        for (int page = 0; page < 3; ++page) {
            auto* pg = stretch(pageNames[page], p);
            *pages[page] = pg;
            for (int slot = 0; slot < v_.levelPages[static_cast<std::size_t>(page)];
                 ++slot, ++level) {
                const glm::vec2 pos{-330.0f + 220.0f * static_cast<float>(slot % 4),
                                    120.0f - 170.0f * static_cast<float>(slot / 4)};
                auto* b =
                    soundButton("LevelButton" + std::to_string(level), pg, pos, "", {180, 140});
                bind(b, "setlevel", {Value(level)});
                // Child 0 is the lock overlay, child 1 the number.
                auto* lock = widget("Lock", b, {0, 0}, {180, 140});
                lock->addComponent<engine::Image>()->alpha = 0.7f;
                text("Number", b, {0, 0}, std::to_string(level + 1), 44);
                lock->setActive(level != 0);
                menu_->b.push_back(b);
            }
            pg->setActive(page == 0);
        }
        menu_->Lnext1 = soundButton("NextPage1", p, {560, 0}, ">", {96, 96});
        bind(menu_->Lnext1, "Back2");
        menu_->Lback1 = soundButton("PrevPage1", p, {-560, 0}, "<", {96, 96});
        bind(menu_->Lback1, "Back1");
        menu_->Lnext2 = soundButton("NextPage2", p, {560, 0}, ">", {96, 96});
        bind(menu_->Lnext2, "next2");
        menu_->Lback2 = soundButton("PrevPage2", p, {-560, 0}, "<", {96, 96});
        bind(menu_->Lback2, "Back2");
        menu_->Lback1->setActive(false);
        menu_->Lnext2->setActive(false);
        menu_->Lback2->setActive(false);
        bind(soundButton("LevelBack", p, {-500, 300}, "Back", {160, 64}), "BackToMissionFromLevel");
        bind(soundButton("LevelHome", p, {500, 300}, "Home", {160, 64}), "BackMainFromLevel");
        p->setActive(false);
    }

    void buildVehicle(GameObject* canvas) {
        auto* p = stretch("VehiclePanel", canvas);
        menu_->VechilePannel = p;
        text("VehicleTitle", p, {0, 300}, "Select tractor", 48);
        menu_->Next = soundButton("NextTractor", p, {560, 0}, ">", {96, 96});
        bind(menu_->Next, "NextCar");
        menu_->Back = soundButton("PrevTractor", p, {-560, 0}, "<", {96, 96});
        bind(menu_->Back, "BackCar");
        menu_->Back->setActive(false);

        menu_->LockedButton = widget("Locked1", p, {0, 0}, {420, 120});
        menu_->LockedButton->addComponent<engine::Image>()->alpha = 0.8f;
        text("Locked1Text", menu_->LockedButton, {0, 0}, v_.lock1Text);
        menu_->LockedButton->setActive(false);
        menu_->LockedButton2 = widget("Locked2", p, {0, 0}, {420, 120});
        menu_->LockedButton2->addComponent<engine::Image>()->alpha = 0.8f;
        text("Locked2Text", menu_->LockedButton2, {0, 0}, v_.lock2Text);
        menu_->LockedButton2->setActive(false);

        for (std::size_t k = 0; k < v_.paints.size(); ++k) {
            const glm::vec2 pos{
                120.0f * (static_cast<float>(k) - static_cast<float>(v_.paints.size() - 1) / 2),
                -200};
            auto* paint = soundButton("Paint" + std::to_string(k), p, pos, "", {96, 96});
            paint->getComponent<engine::Image>()->color = v_.paints[k].rgb / 255.0f;
            bind(paint, "SetTractorTexture", {Value(static_cast<int>(k))});
        }
        bind(soundButton("VehiclePlay", p, {460, -290}, "Play", {260, 90}), "PlayGame");
        bind(soundButton("VehicleBack", p, {-500, 300}, "Back", {160, 64}), "BackVechile");
        p->setActive(false);
    }

    Scene& s_;
    Values v_;
    levelSelection* menu_ = nullptr;
};

}  // namespace

void buildLevelSelect(Scene& scene) {
    Builder(scene, readValues()).build();
}

}  // namespace scenes
