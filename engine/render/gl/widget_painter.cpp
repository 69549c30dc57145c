// How each retained widget looks. Widgets carry state, not looks, so an
// Image without a picture whose colour was left white takes the theme's
// colours: an accented face on a button, a dark glass panel elsewhere.
#include <algorithm>

#include "engine/render/gl/ui_painter.h"
#include "engine/render/textures.h"
#include "engine/ui/drive_widgets.h"
#include "engine/ui/pointer.h"
#include "engine/ui/widgets.h"

namespace engine::gl {

namespace {

// The three-part colours take their alpha where they are used; the panel carries its own, which
// the image's alpha then scales.
const glm::vec3 kAccent{0.95f, 0.58f, 0.12f};
const glm::vec4 kPanel{0.07f, 0.10f, 0.13f, 0.82f};
const glm::vec3 kTrack{0.12f, 0.14f, 0.17f};
const glm::vec3 kTrackRim{0.78f, 0.8f, 0.84f};

// The comparison is exact and ignores alpha, so 0.99 white counts as a chosen colour while pure
// white yields to the theme.
bool leftWhite(glm::vec3 c) {
    return c == glm::vec3(1);
}

// A disabled component comes back as null, just like a missing one, so the painting code tests a
// single pointer for both.
template <class T>
T* live(const GameObject& o) {
    auto* c = o.getComponent<T>();
    return c && c->enabled() ? c : nullptr;
}

// The button a caption belongs to: its own, or its parent's.
const Button* captionButton(const GameObject& o) {
    if (auto* b = live<Button>(o)) return b;
    if (auto* p = o.parent()) return live<Button>(*p);
    return nullptr;
}

// The names must be keys of the icon table, since icon() returns null for others. The last return
// covers a value outside the four cases.
const char* driveIcon(DriveButton::Action a) {
    switch (a) {
        case DriveButton::Action::Left:
            return "left";
        case DriveButton::Action::Right:
            return "right";
        case DriveButton::Action::Accelerate:
            return "gas";
        case DriveButton::Action::Brake:
            return "brake";
    }
    return "circle";
}

}  // namespace

void UiPainter::paintWidgets(const ui::PointerRouter* router) {
    for (GameObject* o : ui::widgetsInDrawOrder()) paintWidget(*o, router);
}

// One look is chosen by the first match: slider, then steering wheel, themed face, picture, bare
// button, panel. The caption comes last, so it lies on top of whichever was drawn.
void UiPainter::paintWidget(GameObject& o, const ui::PointerRouter* router) {
    const ui::Rect r = ui::screenRect(o, screen_);
    if (r.size().x <= 0 || r.size().y <= 0) return;
    auto* img = live<Image>(o);
    auto* btn = live<Button>(o);
    auto* slider = live<Slider>(o);
    auto* txt = live<Text>(o);
    auto* wheel = live<SteeringWheelControl>(o);
    auto* drive = live<DriveButton>(o);
    const bool held = (router && router->isHeld(o)) || (drive && drive->held());

    if (slider) {
        const float h = r.size().y;
        // A range with equal ends would divide by zero, so it counts as empty. With a range of 2
        // to 10, a value of 4 gives 0.25.
        const float t =
            slider->maxValue != slider->minValue
                ? (slider->value() - slider->minValue) / (slider->maxValue - slider->minValue)
                : 0;
        const ui::Rect track{{r.min.x, r.centre().y - h * 0.18f},
                             {r.max.x, r.centre().y + h * 0.18f}};
        // A light rim round a dark groove: the track reads on a dark plate
        // as well as over a light field.
        const float rim = std::max(1.5f, h * 0.06f);
        // The rim's corner radius grows by the rim's width, which keeps its curve parallel to the
        // groove's. At a height of 50 the groove is 18 tall and the rim 3 wide.
        rect({track.min - glm::vec2(rim), track.max + glm::vec2(rim)}, glm::vec4(kTrackRim, 0.9f),
             h * 0.18f + rim);
        rect(track, glm::vec4(kTrack, 0.95f), h * 0.18f);
        const glm::vec3 fillColour = img && !leftWhite(img->color) ? img->color : kAccent;
        ui::Rect fill = track;
        // Clamping keeps the fill and the knob's centre on the track even if the value lies
        // outside the range. At either end half the knob reaches past the widget's rectangle.
        fill.max.x = track.min.x + track.size().x * std::clamp(t, 0.0f, 1.0f);
        rect(fill, glm::vec4(slider->interactable ? fillColour : glm::vec3(0.5f), 1), h * 0.18f);
        const glm::vec2 knob{fill.max.x, r.centre().y};
        const float kr = h * (held ? 0.46f : 0.42f);
        // A corner radius of half the side turns these squares into discs. The white one is a
        // tenth smaller, leaving a faint dark ring round it.
        rect({knob - glm::vec2(kr), knob + glm::vec2(kr)}, {0, 0, 0, 0.3f}, kr);
        rect({knob - glm::vec2(kr * 0.9f), knob + glm::vec2(kr * 0.9f)}, {1, 1, 1, 1}, kr);
    } else if (img || btn) {
        const glm::vec4 tint = img ? glm::vec4(img->color, img->alpha) : glm::vec4(1);
        // Without a live button nothing can be disabled, so a plain image is never greyed.
        const bool usable = !btn || btn->interactable;
        std::shared_ptr<const Sprite> sprite = img ? img->sprite : nullptr;
        if (wheel) {
            if (!sprite) sprite = textures::icon("steering_wheel");
            const glm::vec4 t = held ? glm::vec4(glm::vec3(tint) * 0.85f, tint.a) : tint;
            picture(r, sprite, t, wheel->angle());
        } else if (sprite && btn &&
                   (sprite == textures::icon("rounded") || sprite == textures::icon("circle"))) {
            // A plain face shape on a button is drawn as a themed face with its states.
            const glm::vec3 face = leftWhite(glm::vec3(tint)) ? kAccent : glm::vec3(tint);
            // Sprites are matched by pointer, which relies on icon() handing back the same object
            // for the same name.
            if (sprite == textures::icon("circle")) {
                // The face stays round in an oblong widget: 200 by 80 gives a centred disc 80
                // across.
                const float side = std::min(r.size().x, r.size().y);
                buttonFace(
                    {r.centre() - glm::vec2(side * 0.5f), r.centre() + glm::vec2(side * 0.5f)},
                    glm::vec4(face, tint.a), held, usable, 0.5f);
            } else if (btn->option && !btn->interactable) {
                // An option that can't be pressed is the current choice, so it is lit rather than
                // greyed.
                chosenFace(r);
            } else {
                buttonFace(r, glm::vec4(face, tint.a), held, usable);
            }
        } else if (sprite) {
            // Disabled wins over held. The image needs no null check below, because a sprite can
            // only have come from it.
            glm::vec4 t = tint;
            if (!usable)
                t = glm::vec4(glm::vec3(0.55f), tint.a * 0.8f);
            else if (held)
                t = glm::vec4(glm::vec3(tint) * 0.75f, tint.a);
            picture(r, sprite, t, 0, img->fillAmount());
        } else if (btn || drive) {
            const glm::vec3 face = leftWhite(glm::vec3(tint)) ? kAccent : glm::vec3(tint);
            if (btn && btn->option && !btn->interactable)
                chosenFace(r);
            else
                buttonFace(r, glm::vec4(face, tint.a), held, usable);
            if (drive) {
                // This is half the icon's side, so the icon covers 60% of the shorter side.
                const float s = std::min(r.size().x, r.size().y) * 0.3f;
                picture({r.centre() - glm::vec2(s), r.centre() + glm::vec2(s)},
                        textures::icon(driveIcon(drive->action)), {1, 1, 1, 0.95f});
            }
        } else {
            // Only an image can reach this branch, so it is read unchecked. A white one at alpha
            // 0.5 gives a panel of alpha 0.41.
            glm::vec4 c =
                leftWhite(glm::vec3(tint)) ? glm::vec4(glm::vec3(kPanel), kPanel.a * tint.a) : tint;
            ui::Rect area = r;
            area.max.x = r.min.x + r.size().x * img->fillAmount();
            // Bands and full-screen panels run to the screen's edges square.
            const bool edgeToEdge =
                r.size().x >= screen_.x * 0.95f || r.size().y >= screen_.y * 0.95f;
            // The limit of 24 is in real pixels, while the radius of 10 follows the canvas scale.
            const float round =
                std::min(r.size().x, r.size().y) < 24 || edgeToEdge ? 0 : 10 * scale();
            rect(area, c, round);
        }
    }

    if (txt && !txt->text.empty()) {
        const Button* owner = captionButton(o);
        glm::vec4 c(txt->color, 1);
        if (owner && !owner->interactable && !owner->option) c = glm::vec4(glm::vec3(0.78f), 0.9f);
        // Boldness is decided by the unscaled font size, so a caption keeps its weight on every
        // screen.
        const float size = txt->fontSize * scale();
        if (txt->oneLine)
            textOneLine(r, txt->text, size, c, txt->fontSize >= 36);
        else
            text(r, txt->text, size, c, txt->fontSize >= 36);
    }
}

}  // namespace engine::gl
