/*
 * Buffers what backends feed and publishes it once per frame: holding and lifting edit the pending
 * list, beforeFrame copies it to the current one, and the static readers look only at that copy,
 * through the installed pointer. With no instance they return rest values.
 */
#include "engine/input/input.h"

#include <algorithm>

namespace engine {

Input*& Input::installed() {
    static Input* in = nullptr;
    return in;
}

Input::Input() {
    installed() = this;
}

Input::~Input() {
    // A newer Input may have taken the pointer over; destroying an older one must not unhook it.
    if (installed() == this) installed() = nullptr;
}

void Input::hold(const Touch& t) {
    auto it = std::find_if(pending_.begin(), pending_.end(),
                           [&](const Touch& p) { return p.fingerId == t.fingerId; });
    if (it == pending_.end()) {
        pending_.push_back(t);
        return;
    }
    // A finger already down keeps where it is; the backend gives its movement.
    const glm::vec2 at = it->position;
    *it = t;
    it->position = at;
}

void Input::lift(int fingerId) {
    std::erase_if(pending_, [&](const Touch& p) { return p.fingerId == fingerId; });
}

void Input::liftAll() {
    pending_.clear();
}

void Input::beforeFrame() {
    // Pending touches keep their delta, so a finger held once at x 100 with delta 5 reads 105 this
    // frame and 110 the next if nothing new is fed.
    for (auto& t : pending_) t.position += t.deltaPosition;
    current_ = pending_;
    acceleration_ = pendingAcceleration_;
}

int Input::touchCount() {
    const Input* in = installed();
    return in ? static_cast<int>(in->current_.size()) : 0;
}

Touch Input::touch(int index) {
    const Input* in = installed();
    if (!in || index < 0 || index >= static_cast<int>(in->current_.size())) return {};
    return in->current_[static_cast<size_t>(index)];
}

std::vector<Touch> Input::touches() {
    const Input* in = installed();
    return in ? in->current_ : std::vector<Touch>{};
}

bool Input::isOverWidget(int fingerId) {
    const Input* in = installed();
    if (!in) return false;
    for (const auto& t : in->current_)
        if (t.fingerId == fingerId) return t.overWidget;
    return false;
}

glm::vec3 Input::acceleration() {
    const Input* in = installed();
    return in ? in->acceleration_ : glm::vec3(0, -1, 0);
}

}  // namespace engine
