#pragma once
// Copies of object trees (a list row made from a template). Each component
// class that may be copied registers a copier; the engine's widgets and
// layout components have theirs already. References between objects of the
// copied tree are re-aimed at the copies with CloneMap.
#include <functional>
#include <map>
#include <typeindex>

#include "engine/object/game_object.h"

namespace engine {

/// From originals to their copies, for one instantiate() call.
class CloneMap {
  public:
    /// The copy of o if o is part of the copied tree, else o itself.
    GameObject* operator()(GameObject* o) const;
    /// The same component on the copy if c sits on the copied tree, else c itself.
    template <class T>
    T* operator()(T* c) const {
        if (!c) return nullptr;
        GameObject* from = &c->gameObject();
        GameObject* to = (*this)(from);
        if (to == from) return c;
        int k = 0;
        for (auto& own : from->components()) {
            if (own.get() == c) break;
            if (dynamic_cast<T*>(own.get())) ++k;
        }
        for (auto& mine : to->components())
            if (auto* t = dynamic_cast<T*>(mine.get()); t && k-- == 0) return t;
        return nullptr;
    }

  private:
    friend GameObject* instantiate(const GameObject&, GameObject*);
    std::map<const GameObject*, GameObject*> copies_;
};

/// How to copy one component class: make an empty one on the copy, then,
/// once every component of the tree exists, fill it from the original.
struct Copier {
    std::function<Component*(GameObject& to)> create;
    std::function<void(const Component& from, Component& to, const CloneMap& map)> fill;
};
void registerCopier(std::type_index type, Copier copier);

/// Registers how to copy a T: `fill(from, to, map)` on a freshly added T.
template <class T>
void registerCopier(std::function<void(const T&, T&, const CloneMap&)> fill) {
    Copier c;
    c.create = [](GameObject& to) -> Component* { return to.addComponent<T>(); };
    c.fill = [fill](const Component& from, Component& to, const CloneMap& map) {
        fill(static_cast<const T&>(from), static_cast<T&>(to), map);
    };
    registerCopier(std::type_index(typeid(T)), std::move(c));
}

/// Copies original and its children (names, tags, active flags, transforms,
/// components with a copier) into the running scene, under parent if given.
/// The copies wake as one tree, after every component is in place. A
/// component class without a copier is left out, with an error line.
GameObject* instantiate(const GameObject& original, GameObject* parent = nullptr);

}  // namespace engine
