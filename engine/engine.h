#pragma once
// The engine: the scene table, the running scene and the objects kept across
// loads, and the frame. One Engine exists at a time (Engine::current()).
//
// Frame order: main-thread queue -> systems' input -> pending Start ->
// fixed steps (FixedUpdate, then each system's fixed step: physics and its
// contacts) -> Update -> sequences and delayed calls -> LateUpdate ->
// systems' after-update (drawing) -> deferred destroys -> pending scene load.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/object/component.h"
#include "engine/object/fields.h"
#include "engine/object/game_object.h"
#include "engine/object/scene.h"
#include "engine/object/value.h"
#include "engine/time/sequence.h"
#include "engine/time/time.h"

namespace engine {

/// An engine service with a say in the frame (input, physics, drawing).
class System {
  public:
    virtual ~System() = default;
    virtual void beforeFrame() {}
    virtual void fixedStep(double /*dt*/) {}
    virtual void afterUpdate() {}
    virtual void sceneUnloading(Scene& /*scene*/) {}
    virtual void sceneLoaded(Scene& /*scene*/) {}
};

class Engine {
  public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    /// The live engine; there must be one.
    static Engine& current();
    static bool exists();

    // Scenes -----------------------------------------------------------------
    /// Adds a scene to the table under its build index and name.
    void registerScene(int index, std::string name, SceneBuilder build);
    /// Asks for a load by build index or name; it happens at the end of the frame.
    void loadScene(int index);
    void loadScene(const std::string& name);
    /// Loads at once; for start-up, outside a frame.
    void loadSceneNow(int index);
    Scene* scene() const { return scene_.get(); }
    int sceneIndex() const { return scene_ ? scene_->index() : -1; }
    std::string sceneName() const { return scene_ ? scene_->name() : std::string(); }
    /// Build index of a scene name, or -1.
    int sceneIndexOf(const std::string& name) const;
    /// Whether a scene has that build index.
    bool hasScene(int index) const { return table_.count(index) > 0; }
    /// Called after each load, once the new scene's objects are awake.
    std::function<void(Scene&)> onSceneLoaded;

    // Objects ----------------------------------------------------------------
    /// Makes an object in the scene being built, else in the running scene.
    GameObject* create(std::string name, GameObject* parent = nullptr);
    /// Destroys an object (and its children) at the end of the frame.
    void destroy(GameObject* object);
    /// Removes a component at the end of the frame.
    void destroy(Component* component);
    /// Keeps a root object (and its children) alive across scene loads.
    void keepAcrossLoads(GameObject* object);
    /// Every object: kept ones first, then the running scene's, in creation order.
    std::vector<GameObject*> objects() const;
    GameObject* find(std::string_view name) const;
    /// Every component of type T (live or not), in object order.
    template <class T>
    std::vector<T*> all() const {
        const std::vector<void*>& found = ofType(typeid(T), &castTo<T>);
        std::vector<T*> out;
        out.reserve(found.size());
        for (void* p : found) out.push_back(static_cast<T*>(p));
        return out;
    }
    /// Changes whenever an object or component comes or goes; a list of
    /// components made while it had one value is still whole while it has it.
    std::uint64_t componentsVersion() const;
    /// The first T whose object is active in the hierarchy, or nullptr.
    template <class T>
    T* findLive() const {
        for (void* p : ofType(typeid(T), &castTo<T>))
            if (T* t = static_cast<T*>(p); t->gameObject().activeInHierarchy()) return t;
        return nullptr;
    }

    // Frame ------------------------------------------------------------------
    /// Runs one frame of `realSeconds` of real time (capped at Time::maxDelta).
    void frame(double realSeconds);
    /// While held, frames run with no game time passing: no countdown, no
    /// physics, no timed step (the time scale is left as the game set it).
    /// What covers the app does this (a full-screen ad, a hidden window or
    /// page), as a phone pauses an app meanwhile. Real time goes on.
    void setHeld(bool held) { held_ = held; }
    bool held() const { return held_; }
    Scheduler& scheduler() { return scheduler_; }
    void addSystem(System* s);
    void removeSystem(System* s);
    /// This engine's own system of type T (default-constructed), made and
    /// added on first use; it lives as long as the engine.
    template <class T>
    T& system() {
        auto& slot = ownedSystems_[std::type_index(typeid(T))];
        if (!slot) {
            slot = std::make_unique<T>();
            addSystem(slot.get());
        }
        return static_cast<T&>(*slot);
    }

    /// The one random generator (seeded 0 at start; runner's `seed N`).
    std::mt19937& random() { return random_; }
    void seed(std::uint32_t s) { random_.seed(s); }

    /// Whether `what` is met for the first time this run: a fault seen every
    /// frame (a mesh that is not there) is told once, and again in a new run.
    bool firstWarning(const std::string& what) { return warned_.insert(what).second; }

    /// Scene values applied to every component of a class when it is made.
    void preset(std::string className, std::string field, Value value);

    /// Local wall clock, seconds since the Unix epoch. Headless runs start it at
    /// 2026-01-01 12:00:00 and move it with real time.
    double wallClock() const;
    void setWallClockBase(double secondsSinceEpoch) { wallBase_ = secondsSinceEpoch; }
    void advanceWallClock(double seconds) { wallOffset_ += seconds; }
    /// Use the machine's clock for wallClock() (the windowed game).
    void useRealWallClock(bool on) { realWallClock_ = on; }

    // Component plumbing (used by GameObject and Component) -------------------
    void componentAttached(Component& c);
    void objectActivated(GameObject& o, bool active);
    void componentEnabled(Component& c, bool enabled);

  private:
    template <class T>
    static void* castTo(Component* c) {
        return dynamic_cast<T*>(c);
    }
    /// The components `cast` accepts, in object order, as `cast` returned
    /// them. Kept per type until an object or component comes or goes, so a
    /// search by type costs a walk over every component only once per change
    /// (the frame searches by type many times: cameras, bodies, the sound).
    const std::vector<void*>& ofType(std::type_index type, void* (*cast)(Component*)) const;
    void awaken(Component& c);
    void enable(Component& c);
    void disable(Component& c);
    void runPendingStarts();
    void forEachLive(const std::function<void(Component&)>& fn);
    template <class Fn>
    void eachSystem(Fn fn);
    void flushDestroys();
    void doLoad(int index);
    void teardown(GameObject& o);
    void applyPresets(Component& c);

    struct Entry {
        std::string name;
        SceneBuilder build;
    };
    std::map<int, Entry> table_;
    std::unique_ptr<Scene> scene_;
    std::unique_ptr<Scene> kept_;
    Scene* building_ = nullptr;
    std::optional<int> pendingLoad_;
    std::vector<Ref<GameObject>> destroyQueue_;
    std::vector<Ref<Component>> destroyComponents_;
    std::vector<Ref<Component>> startQueue_;
    std::vector<System*> systems_;
    std::vector<Ref<Component>> liveScratch_;  // forEachLive's snapshot, reused
    std::vector<System*> systemScratch_;       // eachSystem's copy, reused
    Scheduler scheduler_;
    std::mt19937 random_{0};
    std::map<std::string, std::vector<std::pair<std::string, Value>>, std::less<>> presets_;
    double fixedAccumulator_ = 0;
    double wallBase_ = 1767268800.0;  // 2026-01-01 12:00:00 as the local clock reads it
    double wallOffset_ = 0;
    bool realWallClock_ = false;
    bool held_ = false;
    std::map<std::type_index, std::unique_ptr<System>> ownedSystems_;
    std::set<std::string, std::less<>> warned_;
    struct TypeList {
        std::uint64_t version = 0;  // of the objects and components it was made from
        std::vector<void*> found;
    };
    mutable std::map<std::type_index, TypeList> byType_;
};

}  // namespace engine
