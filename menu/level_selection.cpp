#include "menu/level_selection.h"

#include "core/keys.h"
#include "core/scene_table.h"
#include "engine/audio/audio.h"
#include "engine/services/log.h"
#include "engine/services/prefs.h"
#include "engine/services/system.h"
#include "engine/ui/widgets.h"

using engine::Audio;
using engine::GameObject;
using engine::Prefs;
using engine::Time;
using menu_util::show;

namespace {

// "MissionCheck" at which tractors 1 and 2 lose their lock; tractor 0 has none.
constexpr int kTractor1Opens = 4;
constexpr int kTractor2Opens = 9;

engine::Button* buttonOf(GameObject* o) {
    return o ? o->getComponent<engine::Button>() : nullptr;
}

}  // namespace

void levelSelection::Awake() {
    // Entry 0 is the first level, open from the start; the scene decides it.
    for (std::size_t k = 1; k < b.size(); ++k)
        if (auto* button = buttonOf(b[k])) button->setEnabled(false);

    Time::setTimeScale(1);

    if (Prefs::getInt(keys::S1) == 1) {
        const float v = Prefs::getFloat(keys::Sound);
        if (v == 1.0f) {
            Audio::setVolume(v);
            show(SoundOn, true);
            show(SoundOff, false);
        } else if (v == 0.0f) {
            Audio::setVolume(0.0f);
            show(SoundOn, false);
            show(SoundOff, true);
        }
        // Any other stored volume leaves the volume and both icons as they are.
    } else {
        Audio::setVolume(1.0f);
        Prefs::setFloat(keys::Sound, 1.0f);
        Prefs::setInt(keys::S1, 1);
        show(SoundOn, true);
        show(SoundOff, false);
    }
}

void levelSelection::Start() {
    Time::setTimeScale(1);
    // Set once: progress made elsewhere reaches these buttons on the next visit.
    const int open = Prefs::getInt(keys::MissionCheck);
    for (std::size_t k = 1; k < b.size(); ++k) {
        if (static_cast<int>(k) > open) continue;
        if (auto* button = buttonOf(b[k])) button->setEnabled(true);
        if (b[k]) show(b[k]->child(0), false);
    }
}

// Panels ------------------------------------------------------------------------

GameObject* levelSelection::tractorModel() const {
    switch (num) {
        case 1:
            return Tractor2;
        case 2:
            return Tractor3;
        default:
            return Tractor1;
    }
}

void levelSelection::setlevel(int level) {
    Prefs::setInt(keys::Level, level);
    show(levelsel, false);
    show(VechilePannel, true);
    // The panel remembers the tractor browsed last; showing the first model
    // over it would put two tractors on screen.
    show(tractorModel(), true);
}

void levelSelection::BackVechile() {
    show(VechilePannel, false);
    show(Tractor1, false);
    show(tractorModel(), false);  // a browsed tractor must not stay over the level panel
    show(levelsel, true);
}

// Level pages --------------------------------------------------------------------

// Page 0, 1 or 2, with the arrows that lead to its neighbours: page one's
// forward arrow, page two's back and forward arrows, page three's back arrow.
void levelSelection::showPage(int page) {
    show(one, page == 0);
    show(two, page == 1);
    show(three, page == 2);
    show(Lnext1, page == 0);
    show(Lback1, page == 1);
    show(Lnext2, page == 1);
    show(Lback2, page == 2);
}

// Tractors -------------------------------------------------------------------------

void levelSelection::NextCar() {
    if (num != 2) {
        const int was = num++;
        if (was == 0) {
            show(LockedButton, Prefs::getInt(keys::MissionCheck) < kTractor1Opens);
            show(Tractor2, true);
            show(Tractor1, false);
            Prefs::setInt(keys::CarNo, 1);
            show(Back, true);
            return;
        }
    }
    // From tractor 1, or already on the last one: (re)show tractor 2.
    show(LockedButton2, Prefs::getInt(keys::MissionCheck) < kTractor2Opens);
    show(LockedButton, false);
    show(Tractor3, true);
    show(Tractor2, false);
    Prefs::setInt(keys::CarNo, 2);
    show(Next, false);
}

void levelSelection::BackCar() {
    if (num != 0) {
        const int was = num--;
        if (was == 2) {
            show(LockedButton, Prefs::getInt(keys::MissionCheck) < kTractor1Opens);
            show(LockedButton2, false);
            show(Tractor2, true);
            show(Tractor3, false);
            Prefs::setInt(keys::CarNo, 1);
            show(Next, true);
            return;
        }
    }
    // From tractor 1, or already on the first one: (re)show tractor 0.
    show(LockedButton, false);
    show(LockedButton2, false);
    show(Tractor2, false);
    show(Tractor1, true);
    Prefs::setInt(keys::CarNo, 0);
    show(Next, true);
    show(Back, false);
}

void levelSelection::SetTractorTexture(int index) {
    if (!Tractor1_M) return;
    if (index < 0 || static_cast<std::size_t>(index) >= Tractor1_T.size()) {
        // A paint button bound to a texture the scene does not have: keep the paint.
        engine::Log::error("levelSelection: no tractor texture " + std::to_string(index));
        return;
    }
    Tractor1_M->mainTexture = Tractor1_T[static_cast<std::size_t>(index)];
}

// Sound ------------------------------------------------------------------------------

void levelSelection::Sound(float volume) {
    Audio::setVolume(volume);
    Prefs::setFloat(keys::Sound, volume);
}

void levelSelection::SetSound() {
    const float v = Audio::volume();
    if (v == 1.0f) {
        Audio::setVolume(0.0f);
        show(SoundOff, true);
        show(SoundOn, false);
        Prefs::setFloat(keys::Sound, 0.0f);
    } else if (v == 0.0f) {
        Audio::setVolume(1.0f);
        show(SoundOff, false);
        show(SoundOn, true);
        Prefs::setFloat(keys::Sound, 1.0f);
    }
}

void levelSelection::PlayAudio() {
    if (aud) aud->PlayOneShot(clip);
}

// Leaving --------------------------------------------------------------------------------

void levelSelection::OpenUrl(std::string link) {
    engine::App::openURL(link);
}

void levelSelection::Quit() {
    engine::App::quit();
}

void levelSelection::PlayGame() {
    show(VechilePannel, false);
    show(Tractor1, false);
    show(tractorModel(), false);
    start("Loadding", &levelSelection::Loadding);
}

void levelSelection::AdShow() {
    start("LoaddingAD", &levelSelection::LoaddingAD);
}

engine::Sequence levelSelection::Loadding() {
    engine::Log::info("Loading");
    show(loding, true);
    co_await engine::wait(1);
    co_await engine::wait(2);
    engine::Log::info("loading main scene");
    engine::Engine::current().loadScene(scene::Gameplay.name);
}

engine::Sequence levelSelection::LoaddingAD() {
    engine::Log::info("Loading");
    show(loding, true);
    co_await engine::wait(0.5);
    co_await engine::wait(1);
    show(loding, false);
}
