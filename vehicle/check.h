#pragma once
// Replaces a terrain's texture layers with a list of textures when its scene
// starts.
#include <memory>
#include <vector>

#include "engine/engine.h"
#include "engine/render/material.h"

class check : public engine::Component {
    TRACTOR_COMPONENT(check)
  public:
    std::vector<std::shared_ptr<const engine::Texture>> tex2;
    engine::Terrain* Terrainn = nullptr;

    /// One default layer per texture of tex2, in order, replacing the old ones.
    void Start() override;
    void fields(engine::FieldVisitor& v) override;
};
