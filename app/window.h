#pragma once
// The game in a window: the frame loop with vsync and a 60 fps cap, input,
// drawing, sound and the ad overlays; or, with a screenshot file, a fixed
// number of frames drawn off screen and written as a PNG.
#include <functional>
#include <string>

#include "engine/engine.h"

namespace app {

struct WindowRun {
    int scene = 0;
    int width = 1280, height = 720;
    bool fullscreen = false;
    std::string screenshot;  ///< when set: draw `frames` frames hidden, write this PNG, quit
    int frames = 90;
    bool sound = true;
    /// Samples per pixel; -1 picks (4 with a GPU, none in software; 4 for pictures).
    int multisample = -1;
    /// Called after each frame is shown (swapped), with its number from 0;
    /// returning false ends the run. Benchmarks time start-up and loads by it.
    std::function<bool(long frame)> afterFrame;
};

/// Plays `run.scene` in a window until the player quits (the game's Quit or
/// the window's close); returns the exit code (1 with an error line when no
/// window can be opened).
int runWindow(engine::Engine& engine, const WindowRun& run);

/// Parses "WxH"; false when it is not two positive numbers.
bool parseSize(const std::string& text, int& width, int& height);

}  // namespace app
