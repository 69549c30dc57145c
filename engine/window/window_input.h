#pragma once
// SDL's events as the game sees them: fingers and the mouse (touch 0) become
// engine touches and widget presses, keys and the gamepad drive and move the
// keyboard focus, the accelerometer (or on a desktop the mouse's horizontal
// position) is the tilt.
#include <functional>
#include <map>

#include <glm/glm.hpp>

#include "engine/input/input.h"
#include "engine/ui/focus.h"
#include "engine/ui/pointer.h"

union SDL_Event;
struct _SDL_GameController;
struct _SDL_Sensor;

namespace engine::window {

class Window;

/// Takes pointer input before the game's widgets (the ad overlays do).
class PointerFilter {
  public:
    virtual ~PointerFilter() = default;
    enum class Phase { Down, Move, Up };
    /// Returns true when it took the event and the game must not see it.
    virtual bool pointer(Phase phase, int finger, glm::vec2 p, glm::vec2 screen) = 0;
    /// Returns true when it took the key ("escape", "enter", "left", "right", "up", "down", "tab").
    virtual bool key(const char* /*name*/) { return false; }
};

class WindowInput {
  public:
    WindowInput(Window& window, Input& input);
    ~WindowInput();
    WindowInput(const WindowInput&) = delete;
    WindowInput& operator=(const WindowInput&) = delete;

    /// Handles every waiting event; returns false when the player asked to quit.
    bool poll();
    /// Handles one event; returns false when the player asked to quit.
    bool handle(const SDL_Event& e);
    /// After the frame's events: publishes touches and tilt for the next frame.
    void endEvents();
    void setFilter(PointerFilter* f) { filter_ = f; }
    /// A tilt reading from outside SDL (the browser's device motion), in g
    /// along the screen's axes; it stands in for the accelerometer from now on.
    static void setDeviceTilt(glm::vec3 g);

    ui::PointerRouter& router() { return router_; }
    ui::KeyboardFocus& focus() { return focus_; }
    /// Drawing-surface size the pointer positions are in.
    glm::vec2 screen() const;
    /// The focused widget while the keyboard or pad is being used, else nullptr.
    GameObject* shownFocus();
    /// The window is minimised or hidden: nobody sees the game.
    bool hidden() const { return hidden_; }

  private:
    struct Finger {
        glm::vec2 start{0}, at{0}, reported{0};
        bool began = true, ended = false, liftNow = false;
    };
    glm::vec2 toPixels(float x, float y) const;  // window points -> pixels, y up
    void fingerDown(int id, glm::vec2 p);
    void fingerMove(int id, glm::vec2 p);
    void fingerUp(int id, glm::vec2 p);
    // One kind of SDL event each.
    void mouseEvent(const SDL_Event& e);
    void fingerEvent(const SDL_Event& e);
    void padEvent(const SDL_Event& e);
    void windowEvent(const SDL_Event& e);
    int freeTouchId() const;
    void key(int sym, bool down, bool shift);
    void namedKey(const char* name, bool shift);
    void updateDriveKeys();
    void updatePad();
    bool driving() const;

    Window& window_;
    Input& input_;
    ui::PointerRouter router_;
    ui::KeyboardFocus focus_;
    PointerFilter* filter_ = nullptr;
    std::map<int, Finger> fingers_;
    std::map<long long, int> sdlFingers_;  // SDL finger ids -> our touch ids (1, 2, ...)
    std::map<int, bool> keys_;
    _SDL_GameController* pad_ = nullptr;
    _SDL_Sensor* accel_ = nullptr;
    glm::vec2 mouse_{0};
    bool keyboardUsed_ = false;
    bool padStickCentred_ = true;
    bool padsOn_ = false, sensorsOn_ = false;
    bool hidden_ = false;
};

}  // namespace engine::window
