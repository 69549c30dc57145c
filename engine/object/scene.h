#pragma once
// A scene: the objects one build index owns. Scenes are built by code
// registered with the engine (SceneTable) and replaced whole on a load.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/object/game_object.h"

namespace engine {

class Scene {
  public:
    Scene(int index, std::string name) : index_(index), name_(std::move(name)) {}
    ~Scene();

    int index() const { return index_; }
    const std::string& name() const { return name_; }

    /// Makes an object in this scene, under `parent` if given (active by default).
    GameObject* create(std::string name, GameObject* parent = nullptr);
    /// Every object in creation order, destroyed ones not yet removed included.
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }

  private:
    friend class Engine;
    int index_;
    std::string name_;
    std::vector<std::unique_ptr<GameObject>> objects_;
};

using SceneBuilder = std::function<void(Scene&)>;

}  // namespace engine
