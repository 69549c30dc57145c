#pragma once
// Component: the unit of game behaviour. The engine calls the lifecycle hooks
// in the order written down in engine/README.md ("Lifecycle"); game code
// overrides the ones it needs.
#include <functional>
#include <string>
#include <string_view>

#include "engine/object/ref.h"
#include "engine/time/sequence.h"

namespace engine {

class GameObject;
class Transform;
class Collider;
struct Collision;
class FieldVisitor;
class OperationVisitor;

/// Declares the class name the runner and the debug dump use.
#define TRACTOR_COMPONENT(Name)                          \
  public:                                                \
    static constexpr std::string_view ClassName = #Name; \
    std::string_view className() const override {        \
        return ClassName;                                \
    }

class Component : public Object {
  public:
    ~Component() override;

    virtual std::string_view className() const = 0;

    // Lifecycle; engine/README.md ("Lifecycle") gives the order.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    // Contacts, dispatched after each physics step.
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerStay(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    virtual void OnCollisionEnter(Collision& /*collision*/) {}

    /// Scene-set fields by name (see fields.h).
    virtual void fields(FieldVisitor& /*v*/) {}
    /// Public operations by name, for controls, the runner and invoke().
    virtual void operations(OperationVisitor& /*v*/) {}

    GameObject& gameObject() const { return *object_; }
    Transform& transform() const;

    /// The behaviour's own switch; a disabled component gets no updates.
    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    /// Enabled and its object active in the hierarchy.
    bool isActiveAndEnabled() const;

    // Timed sequences, by name. Starting runs the body at once up to its first
    // wait; stop ends every run of that name on this component.
    void start(std::string name, Sequence seq);
    template <class C>
    void start(std::string name, Sequence (C::*body)()) {
        start(std::move(name), (static_cast<C*>(this)->*body)());
    }
    void stop(std::string_view name);
    void stopAll();
    bool isRunning(std::string_view name) const;

    /// Runs the public operation `name` after `seconds` of game time.
    void invoke(std::string name, float seconds);
    /// Runs fn after `seconds` of game time, as a one-step sequence called `name`.
    void invoke(std::string name, float seconds, std::function<void()> fn);
    void cancelInvoke(std::string_view name) { stop(name); }

  private:
    friend class GameObject;
    friend class Engine;
    GameObject* object_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool enableCalled_ = false;  // OnEnable delivered and not yet matched by OnDisable
    bool started_ = false;
    bool startQueued_ = false;
};

}  // namespace engine
