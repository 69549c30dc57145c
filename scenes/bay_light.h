#pragma once
// On a parking bay's volume: its painted target lights while the player's
// vehicle is in the volume (the same contact the parking count runs on) and
// is dim otherwise.
#include <glm/glm.hpp>

#include "engine/engine.h"

class BayLight : public engine::Component {
    TRACTOR_COMPONENT(BayLight)
  public:
    engine::GameObject* Target = nullptr;  ///< drawn with the colour of the moment
    glm::vec3 Dim{0.3f}, Lit{0.3f, 1, 0.4f};

    void Start() override { show(); }
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
    bool lit() const { return inside_ > 0; }

    void fields(engine::FieldVisitor& v) override {
        TRACTOR_FIELDS(v, Target, Dim, Lit);
        v("inside", inside_);
    }

  private:
    void show();
    int inside_ = 0;  // the vehicle's colliders now in the volume
};
