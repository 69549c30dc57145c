#pragma once
// Watches a piece of cargo on the vehicle's bed. Once it is off the bed,
// wherever it comes down (the ground, a road, a fence, a ditch, water), the
// level is lost by the cargo-drop detector's rule, not only where a LevelFail
// stands; and how far it has slid from its seat is there for the driver's
// warning. The piece is a child of the vehicle that carries it; the
// vehicle's collider is the bed.
#include <string>

#include <glm/glm.hpp>

#include "engine/engine.h"

class CargoWatch : public engine::Component {
    TRACTOR_COMPONENT(CargoWatch)
  public:
    /// Slid this far (metres, across the bed) from its seat, it is slipping.
    float slipAt = 0.3f;
    /// This far below its seat (metres) it has left the bed, wherever it is.
    float dropBelow = 0.6f;

    /// Metres the piece has slid across the bed from where it was seated.
    float slid() const;
    /// Whether it has slid far enough that the driver should be told.
    bool slipping() const { return slid() >= slipAt && !dropped_ && !held_; }
    bool dropped() const { return dropped_; }
    /// The watch of the piece on show, or nullptr.
    static CargoWatch* active();

    void OnEnable() override;
    void FixedUpdate() override;
    void fields(engine::FieldVisitor& v) override;

  private:
    bool onBed() const;
    glm::vec3 seat_{0};
    bool dropped_ = false;
    bool held_ = false;  // the vehicle was stopped dead, the piece with it
};

/// A line of the driver's display (a Text on the same object) that reads
/// `message` while the cargo on show is slipping, and nothing otherwise.
class CargoWarning : public engine::Component {
    TRACTOR_COMPONENT(CargoWarning)
  public:
    std::string message = "CARGO SLIPPING!";
    void Update() override;
    void fields(engine::FieldVisitor& v) override { TRACTOR_FIELDS(v, message); }

  private:
    std::string empty_;
};
