#pragma once
// GameObject: a named, tagged node of a scene with a transform and components.
// Objects are made and destroyed through the Engine; destroy takes effect at
// the end of the frame.
#include <memory>
#include <string>
#include <vector>

#include "engine/object/component.h"
#include "engine/object/ref.h"
#include "engine/object/transform.h"

namespace engine {

class Scene;

class GameObject : public Object {
  public:
    GameObject(std::string name, Scene* scene);
    ~GameObject() override;

    std::string name;
    std::string tag = "Untagged";  ///< compared exactly

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    bool activeSelf() const { return activeSelf_; }
    /// Active itself and every parent active.
    bool activeInHierarchy() const;
    /// Shows or hides the object; components get OnEnable / OnDisable as
    /// their active-in-hierarchy state changes (Awake first, the first time).
    void setActive(bool on);

    /// Adds a component; on a live active object it wakes at once.
    template <class T, class... A>
    T* addComponent(A&&... args) {
        auto c = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = c.get();
        attach(std::move(c));
        return raw;
    }
    template <class T>
    T* getComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    /// The first T on this object or its descendants (active or not).
    template <class T>
    T* getComponentInChildren() const {
        if (auto* t = getComponent<T>()) return t;
        for (auto* ch : transform_.children())
            if (auto* t = ch->gameObject().template getComponentInChildren<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    /// Child object by index (nullptr when out of range).
    GameObject* child(int index) const;
    GameObject* parent() const;
    Scene* scene() const { return scene_; }
    bool destroyed() const { return destroyQueued_; }

  private:
    friend class Engine;
    friend class Scene;
    void attach(std::unique_ptr<Component> c);

    Transform transform_{*this};
    std::vector<std::unique_ptr<Component>> components_;
    Scene* scene_;
    bool activeSelf_ = true;
    bool destroyQueued_ = false;
    bool keepAcrossLoads_ = false;
};

/// Finds the object named `name` among the active objects of the running
/// scenes (objects kept across loads included); nullptr if none.
GameObject* find(std::string_view name);

}  // namespace engine
