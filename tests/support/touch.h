#pragma once
// A finger on the screen as the input backend reports it, for tests that
// hold touches down through engine::Input.
#include <glm/glm.hpp>

#include "engine/input/input.h"

namespace test_support {

/// Finger `id` in `phase`, moved by `delta` pixels since the last frame,
/// and whether the backend found it on a widget.
inline engine::Touch finger(int id, engine::TouchPhase phase, glm::vec2 delta = {},
                            bool overWidget = false) {
    engine::Touch t;
    t.fingerId = id;
    t.phase = phase;
    t.deltaPosition = delta;
    t.overWidget = overWidget;
    return t;
}

}  // namespace test_support
