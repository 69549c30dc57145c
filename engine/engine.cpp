/*
 * Drives the life of scenes, objects and components: it wakes them, runs them each frame and takes
 * them down. Changes made by game code reach the engine through componentAttached, objectActivated
 * and componentEnabled, which stay quiet for a scene still being built, since doLoad wakes it as a
 * whole. Destroys and scene loads are queued and carried out at the end of frame(), so callbacks
 * don't pull objects from under a running pass. Queues hold Ref handles that are checked before
 * use, because a callback may end what a later entry points to.
 */
#include "engine/engine.h"

#include <algorithm>
#include <chrono>

#include "engine/assert.h"
#include "engine/input/drive_controls.h"
#include "engine/services/log.h"
#include "engine/services/main_thread.h"
#include "engine/services/prefs.h"
#include "engine/services/system.h"
#include "engine/ui/layout.h"

namespace engine {
namespace {
Engine* currentEngine = nullptr;
// Slack for the fixed-step loop, so a sum of deltas that rounds just short of a step still counts
// as one.
constexpr double kEpsilon = 1e-9;

// Counts every change to which objects and components exist (or which scene
// list an object is on), so the engine's lists by type know when to redo.
std::uint64_t structureVersion = 1;
// Call this after any change to an object or component list; ofType compares the number with the
// one its cached list was made from, and a missed call would leave dangling pointers in that list.
void structureChanged() {
    ++structureVersion;
}

// Lists parents before their children. setActive wakes in this order, and flushDestroys walks the
// list backwards to delete children first.
void collect(GameObject& o, std::vector<GameObject*>& out) {
    out.push_back(&o);
    for (auto* t : o.transform().children()) collect(t->gameObject(), out);
}

/// Calls `each` on every target still alive in `queue`, and on those that
/// calling it queues meanwhile (an OnDestroy may destroy more).
template <class T, class Each>
void drain(std::vector<Ref<T>>& queue, Each each) {
    while (!queue.empty()) {
        // The batch is moved out first, so entries added by `each` land in the emptied queue and
        // are handled by the next round instead of growing the list being walked.
        auto list = std::move(queue);
        queue.clear();
        for (auto& ref : list)
            if (T* target = ref.get()) each(*target);
    }
}
}  // namespace

// ---------------------------------------------------------------- Component

Component::~Component() = default;

Transform& Component::transform() const {
    return object_->transform();
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && object_ && !object_->destroyed() && object_->activeInHierarchy();
}

void Component::setEnabled(bool on) {
    if (on == enabled_) return;
    enabled_ = on;
    // The flag is set before the engine hears of it, because enable() reads enabled_. Without an
    // engine just the flag changes.
    if (Engine::exists()) Engine::current().componentEnabled(*this, on);
}

void Component::start(std::string name, Sequence seq) {
    // Tested on the object alone: a disabled component on an active object may still start a
    // sequence.
    if (!object_ || !object_->activeInHierarchy()) {
        Log::error("Sequence " + name + " not started: " + (object_ ? object_->name : "?") +
                   " is inactive");
        return;
    }
    Engine::current().scheduler().start(this, std::move(name), std::move(seq));
}

void Component::stop(std::string_view name) {
    Engine::current().scheduler().stop(this, name);
}
void Component::stopAll() {
    Engine::current().scheduler().stopAll(this);
}
bool Component::isRunning(std::string_view name) const {
    return Engine::current().scheduler().isRunning(this, name);
}

namespace {
// The parameters are taken by value so that they live in the coroutine's own frame; references
// could dangle by the time the wait ends.
Sequence delayed(double seconds, std::function<void()> fn) {
    co_await wait(seconds);
    fn();
}
}  // namespace

void Component::invoke(std::string name, float seconds, std::function<void()> fn) {
    start(std::move(name), delayed(seconds, std::move(fn)));
}

void Component::invoke(std::string name, float seconds) {
    // The operation is looked up now, not when the delay ends, so a wrong name is logged at the
    // call.
    Operation op = findOperation(*this, name);
    if (!op) {
        Log::error("invoke: " + std::string(className()) + " has no operation " + name);
        return;
    }
    invoke(name, seconds, [op] { op({}); });
}

// --------------------------------------------------------------- GameObject

GameObject::GameObject(std::string n, Scene* scene) : name(std::move(n)), scene_(scene) {}

GameObject::~GameObject() {
    // Components go first: their destructors may still look at the object.
    // (A search by type from a destructor must not find what is going.)
    structureChanged();
    components_.clear();
    structureChanged();
}

// An object counts as active when it and every ancestor have activeSelf_ set, so one inactive
// parent hides the whole subtree.
bool GameObject::activeInHierarchy() const {
    for (const Transform* t = &transform_; t; t = t->parent())
        if (!t->gameObject().activeSelf_) return false;
    return true;
}

void GameObject::setActive(bool on) {
    if (on == activeSelf_) return;
    std::vector<GameObject*> tree;
    collect(*this, tree);
    std::vector<bool> before;
    // Activity is recorded before the switch so that only objects whose effective state changes
    // are notified. If a child is itself switched off, turning its parent on leaves it at false
    // before and after, and it gets no call.
    for (auto* o : tree) before.push_back(o->activeInHierarchy());
    activeSelf_ = on;
    if (!Engine::exists()) return;
    for (size_t i = 0; i < tree.size(); ++i) {
        // Worked out afresh for each object, as a callback for an earlier one may have switched
        // this one again.
        const bool now = tree[i]->activeInHierarchy();
        if (now != before[i]) Engine::current().objectActivated(*tree[i], now);
    }
}

GameObject* GameObject::child(int index) const {
    auto* t = transform_.child(index);
    return t ? &t->gameObject() : nullptr;
}

GameObject* GameObject::parent() const {
    return transform_.parent() ? &transform_.parent()->gameObject() : nullptr;
}

void GameObject::attach(std::unique_ptr<Component> c) {
    // The owner must be set before the engine is told, since componentAttached asks the component
    // for its object and may run Awake at once.
    c->object_ = this;
    Component& ref = *c;
    components_.push_back(std::move(c));
    structureChanged();
    if (Engine::exists()) Engine::current().componentAttached(ref);
}

GameObject* find(std::string_view name) {
    return Engine::current().find(name);
}

// -------------------------------------------------------------------- Scene

Scene::~Scene() {
    // Children before parents keeps the transforms' back-pointers valid.
    while (!objects_.empty()) objects_.pop_back();
    structureChanged();
}

GameObject* Scene::create(std::string name, GameObject* parent) {
    auto o = std::make_unique<GameObject>(std::move(name), this);
    GameObject* raw = o.get();
    objects_.push_back(std::move(o));
    structureChanged();
    if (parent) raw->transform().setParent(&parent->transform(), false);
    return raw;
}

// ------------------------------------------------------------------- Engine

Engine::Engine() {
    if (currentEngine) throw std::logic_error("only one Engine at a time");
    currentEngine = this;
    // A new engine is a new run: nothing the last one left behind carries
    // over (the clocks, a held pedal, a banner's insets, a quit asked for).
    Time::s() = Time::State{};
    DriveControls::clearAll();
    ui::setSafeInsets({});
    MainThread::clear();
    App::clearQuit();
    kept_ = std::make_unique<Scene>(-1, "DontDestroyOnLoad");
}

// Sequences in both scenes are stopped before any object is freed, so none is left registered for
// a component that is gone. currentEngine is cleared last, because code run by the resets may call
// Engine::current().
Engine::~Engine() {
    // Tear down while the engine is still current: components' OnDestroy may use it.
    auto finish = [this](Scene* s) {
        if (!s) return;
        for (auto& o : s->objects_)
            for (auto& c : o->components_) scheduler_.stopAll(c.get());
    };
    finish(scene_.get());
    finish(kept_.get());
    scene_.reset();
    kept_.reset();
    MainThread::clear();
    currentEngine = nullptr;
}

Engine& Engine::current() {
    if (!currentEngine) throw std::logic_error("no Engine");
    return *currentEngine;
}

bool Engine::exists() {
    return currentEngine != nullptr;
}

void Engine::registerScene(int index, std::string name, SceneBuilder build) {
    // Registering an index a second time replaces its entry.
    table_[index] = Entry{std::move(name), std::move(build)};
}

int Engine::sceneIndexOf(const std::string& name) const {
    // The table is ordered by index, so if two scenes share a name the lower index wins.
    for (auto& [i, e] : table_)
        if (e.name == name) return i;
    return -1;
}

void Engine::loadScene(int index) {
    if (!table_.count(index)) {
        Log::error("Scene " + std::to_string(index) + " is not in the build");
        return;
    }
    // Just one request is held: a later call in the same frame replaces an earlier one.
    pendingLoad_ = index;
}

void Engine::loadScene(const std::string& name) {
    int index = sceneIndexOf(name);
    if (index < 0) {
        Log::error("Scene '" + name + "' is not in the build");
        return;
    }
    pendingLoad_ = index;
}

void Engine::loadSceneNow(int index) {
    if (!table_.count(index)) {
        Log::error("Scene " + std::to_string(index) + " is not in the build");
        return;
    }
    doLoad(index);
}

GameObject* Engine::create(std::string name, GameObject* parent) {
    // A parent's scene takes precedence, so a child lands on the same list as its parent.
    // Otherwise the scene under construction is used, then the running one, and the kept scene
    // when neither exists.
    Scene* target = building_ ? building_ : scene_.get();
    if (parent && parent->scene()) target = parent->scene();
    if (!target) target = kept_.get();
    return target->create(std::move(name), parent);
}

void Engine::destroy(GameObject* object) {
    if (!object || object->destroyQueued_) return;
    std::vector<GameObject*> tree;
    collect(*object, tree);
    // The whole subtree is marked, which hides it from find() and from later passes at once, but
    // only the root is queued. Destroying a child of a marked tree then returns early.
    for (auto* o : tree) o->destroyQueued_ = true;
    destroyQueue_.emplace_back(object);
}

void Engine::destroy(Component* component) {
    if (component) destroyComponents_.emplace_back(component);
}

void Engine::keepAcrossLoads(GameObject* object) {
    if (!object) return;
    if (object->parent()) {
        Log::error("keepAcrossLoads works on root objects only: " + object->name);
        return;
    }
    // Only a flag: the object stays on its scene's list until doLoad moves it.
    object->keepAcrossLoads_ = true;
}

std::vector<GameObject*> Engine::objects() const {
    std::vector<GameObject*> out;
    out.reserve((kept_ ? kept_->objects_.size() : 0) + (scene_ ? scene_->objects_.size() : 0));
    for (auto* s : {kept_.get(), scene_.get()})
        if (s)
            for (auto& o : s->objects_) out.push_back(o.get());
    return out;
}

std::uint64_t Engine::componentsVersion() const {
    return structureVersion;
}

const std::vector<void*>& Engine::ofType(std::type_index type, void* (*cast)(Component*)) const {
    TypeList& list = byType_[type];
    // A new list has version 0 while structureVersion starts at 1, so the first search for a type
    // fills it. A type with no matches is cached as an empty list too.
    if (list.version != structureVersion) {
        list.found.clear();
        for (auto* s : {kept_.get(), scene_.get()})
            if (s)
                for (auto& o : s->objects_)
                    for (auto& c : o->components_)
                        if (void* p = cast(c.get())) list.found.push_back(p);
        list.version = structureVersion;
    }
    return list.found;
}

GameObject* Engine::find(std::string_view name) const {
    // Kept objects are searched first, so they win over a scene object of the same name.
    for (auto* o : objects())
        if (!o->destroyQueued_ && o->name == name && o->activeInHierarchy()) return o;
    return nullptr;
}

void Engine::addSystem(System* s) {
    systems_.push_back(s);
}
void Engine::removeSystem(System* s) {
    std::erase(systems_, s);
}

void Engine::preset(std::string className, std::string field, Value value) {
    // Presets are applied in the order they were added, so a later one for the same field is set
    // last. Components that already exist are not touched.
    presets_[std::move(className)].emplace_back(std::move(field), std::move(value));
}

void Engine::applyPresets(Component& c) {
    auto it = presets_.find(c.className());
    if (it == presets_.end()) return;
    for (auto& [field, value] : it->second) {
        FieldRef f = findField(c, field);
        if (!f.set) {
            Log::error("preset: " + std::string(c.className()) + " has no field " + field);
            continue;
        }
        f.set(value);
    }
}

double Engine::wallClock() const {
    // The machine's clock ignores wallBase_, but wallOffset_ counts in both modes, so
    // advanceWallClock works with either.
    if (realWallClock_)
        return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch())
                   .count() +
               wallOffset_;
    return wallBase_ + Time::realtime() + wallOffset_;
}

// Lifecycle ------------------------------------------------------------------

void Engine::awaken(Component& c) {
    if (c.awoken_) return;
    // Set before the call, so an Awake that leads back here, say by switching its own object off
    // and on, does not run twice.
    c.awoken_ = true;
    c.Awake();
}

void Engine::enable(Component& c) {
    // enableCalled_ pairs OnEnable with OnDisable: neither runs twice in a row, whichever path
    // asks for it.
    if (c.enableCalled_ || !c.enabled_ || !c.awoken_) return;
    c.enableCalled_ = true;
    c.OnEnable();
    // Start comes once in a component's life. startQueued_ keeps a component that is hidden and
    // shown before its Start from being queued twice.
    if (!c.started_ && !c.startQueued_) {
        c.startQueued_ = true;
        startQueue_.emplace_back(&c);
    }
}

void Engine::disable(Component& c) {
    if (!c.enableCalled_) return;
    c.enableCalled_ = false;
    scheduler_.stopAll(&c);  // hiding an object ends its sequences
    c.OnDisable();
}

void Engine::componentAttached(Component& c) {
    GameObject& o = c.gameObject();
    if (building_ && o.scene() == building_) return;  // woken with its scene
    // Presets go in before Awake, so Awake already sees the scene's values; doLoad keeps the same
    // order.
    applyPresets(c);
    if (o.activeInHierarchy() && !o.destroyQueued_) {
        awaken(c);
        // Awake may have switched the object off, so its state is asked again before OnEnable.
        if (c.gameObject().activeInHierarchy()) enable(c);
    }
}

void Engine::objectActivated(GameObject& o, bool active) {
    if (building_ && o.scene() == building_) return;
    if (active) {
        // Walks by index because a callback may attach components to this object, which can
        // reallocate the vector and would break an iterator.
        for (size_t i = 0; i < o.components_.size(); ++i) {
            Component& c = *o.components_[i];
            awaken(c);
            if (o.activeInHierarchy()) enable(c);
        }
    } else {
        for (size_t i = 0; i < o.components_.size(); ++i) disable(*o.components_[i]);
    }
}

void Engine::componentEnabled(Component& c, bool on) {
    if (building_ && c.gameObject().scene() == building_) return;
    // On an inactive object only the flag changes; objectActivated picks it up when the object is
    // shown.
    if (!c.gameObject().activeInHierarchy()) return;
    if (on) {
        awaken(c);
        enable(c);
    } else {
        disable(c);
    }
}

void Engine::runPendingStarts() {
    if (startQueue_.empty()) return;
    // The queue is moved out, so components enabled by a Start call join a fresh queue and wait
    // for the next call of this method.
    auto queue = std::move(startQueue_);
    startQueue_.clear();
    for (auto& ref : queue) {
        Component* c = ref.get();
        if (!c || c->started_) continue;
        if (!c->isActiveAndEnabled()) {  // hidden again before it started: wait
            startQueue_.push_back(ref);
            continue;
        }
        // Marked before the call: forEachLive accepts started components only, and Start must not
        // be repeated if the component is disabled and enabled again inside it.
        c->started_ = true;
        c->startQueued_ = false;
        c->Start();
    }
}

void Engine::forEachLive(const std::function<void(Component&)>& fn) {
    // A snapshot: objects made during the pass join from the next pass. It
    // borrows the engine's buffer so a frame allocates nothing in the steady
    // state; a nested pass finds the buffer taken and makes its own.
    std::vector<Ref<Component>> live = std::move(liveScratch_);
    live.clear();
    for (auto* s : {kept_.get(), scene_.get()}) {
        if (!s) continue;
        for (auto& o : s->objects_) {
            if (o->destroyQueued_ || !o->activeInHierarchy()) continue;
            for (auto& c : o->components_)
                if (c->enabled_ && c->started_) live.emplace_back(c.get());
        }
    }
    // Checked again just before the call, since an earlier callback in this pass may have disabled
    // the component or hidden its object.
    for (auto& ref : live)
        if (Component* c = ref.get(); c && c->isActiveAndEnabled()) fn(*c);
    live.clear();
    liveScratch_ = std::move(live);
}

template <class Fn>
void Engine::eachSystem(Fn fn) {
    // A copy, so a system may add or remove systems from its call; kept in
    // the engine's buffer for the same reason as forEachLive's.
    std::vector<System*> list = std::move(systemScratch_);
    list.assign(systems_.begin(), systems_.end());
    for (auto* s : list) fn(*s);
    list.clear();
    systemScratch_ = std::move(list);
}

// Frame ----------------------------------------------------------------------

void Engine::frame(double realSeconds) {
    auto& t = Time::s();
    const double real = std::max(0.0, realSeconds);
    // Only the step is capped; realTime takes the full amount. With a cap of 0.1, a 3-second stall
    // adds 3 to realTime but at most 0.1 times the time scale to game time.
    const double capped = std::min(real, Time::maxDelta);
    t.frame += 1;
    t.realDelta = capped;
    t.realTime += real;
    t.delta = held_ ? 0.0 : capped * t.timeScale;
    t.gameTime += t.delta;

    MainThread::drain(t.realTime);
    eachSystem([](System& s) { s.beforeFrame(); });
    runPendingStarts();

    fixedAccumulator_ += t.delta;
    // Runs as many whole steps as the accumulated game time covers and carries the rest over. With
    // a step of 0.02 and a delta of 0.05, two steps run and 0.01 stays for the next frame. While
    // held the delta is 0, so nothing accumulates.
    while (fixedAccumulator_ + kEpsilon >= Time::fixedStep) {
        fixedAccumulator_ -= Time::fixedStep;
        t.fixedTime += Time::fixedStep;
        t.inFixed = true;
        forEachLive([](Component& c) { c.FixedUpdate(); });
        eachSystem([](System& s) { s.fixedStep(Time::fixedStep); });
        t.inFixed = false;
    }

    // Again, so that objects made during the fixed steps get their Start before this frame's
    // Update.
    runPendingStarts();
    forEachLive([](Component& c) { c.Update(); });
    scheduler_.tick();
    forEachLive([](Component& c) { c.LateUpdate(); });
    eachSystem([](System& s) { s.afterUpdate(); });

    flushDestroys();
    if (pendingLoad_) {
        int index = *pendingLoad_;
        // Cleared before loading, so a load requested from the new scene's Awake or OnEnable is
        // kept for the next frame.
        pendingLoad_.reset();
        doLoad(index);
    }
}

void Engine::teardown(GameObject& o) {
    // Read once up front, as OnDisable calls may change the state. The first loop disables every
    // component before the second calls any OnDestroy, and a component that never woke gets no
    // OnDestroy.
    const bool wasActive = o.activeInHierarchy();
    for (auto& c : o.components_) {
        scheduler_.stopAll(c.get());
        if (wasActive) disable(*c);
    }
    for (auto& c : o.components_)
        if (c->awoken_) c->OnDestroy();
}

void Engine::flushDestroys() {
    // Components go before objects. A component whose object is queued as well is already off the
    // list when that object is torn down, so its OnDestroy runs once.
    drain(destroyComponents_, [this](Component& c) {
        scheduler_.stopAll(&c);
        disable(c);
        if (c.awoken_) c.OnDestroy();
        auto& comps = c.object_->components_;
        // The version changes before the erase so a search from the component's destructor
        // rebuilds its list, and again after it because such a list could still hold the dying
        // component.
        structureChanged();
        std::erase_if(comps, [&c](auto& p) { return p.get() == &c; });
        structureChanged();
    });
    drain(destroyQueue_, [this](GameObject& root) {
        std::vector<GameObject*> tree;
        collect(root, tree);
        for (auto* o : tree) teardown(*o);
        // Detaches the root from a parent that lives on, so the parent's child list doesn't keep a
        // pointer to freed memory.
        root.transform().setParent(nullptr, false);
        Scene* s = root.scene();
        // Children first, so no transform outlives its parent's bookkeeping.
        for (auto it = tree.rbegin(); it != tree.rend(); ++it) {
            GameObject* o = *it;
            std::erase_if(s->objects_, [o](auto& p) { return p.get() == o; });
        }
    });
}

void Engine::doLoad(int index) {
    const Entry& entry = table_.at(index);
    if (scene_) {
        eachSystem([this](System& s) { s.sceneUnloading(*scene_); });
        // Objects kept across loads (and their children) move to the kept list.
        std::vector<GameObject*> keep;
        // Only roots are tested; their children come along through collect, so a kept tree is
        // moved whole.
        for (auto& o : scene_->objects_)
            if (o->keepAcrossLoads_ && !o->parent()) collect(*o, keep);
        for (auto* o : keep) {
            auto it = std::find_if(scene_->objects_.begin(), scene_->objects_.end(),
                                   [o](auto& p) { return p.get() == o; });
            TRACTOR_ASSERT(it != scene_->objects_.end(), "a kept object is on its scene's list");
            // The move leaves an empty pointer in the old list, which the erase removes before
            // anything walks that list again.
            kept_->objects_.push_back(std::move(*it));
            scene_->objects_.erase(it);
            o->scene_ = kept_.get();
        }
        structureChanged();
        // Despite its name this holds every remaining object, parents first, not just the roots.
        // Teardown runs on all of them while the scene is still whole, so an OnDestroy can reach
        // its neighbours.
        std::vector<GameObject*> roots;
        for (auto& o : scene_->objects_)
            if (!o->parent()) collect(*o, roots);
        for (auto* o : roots) teardown(*o);
        scene_.reset();
    }
    // The store's disk work waits for a frame that is long anyway.
    Prefs::checkpoint();
    // Drops pending Starts whose components went with the old scene; those of kept objects stay
    // queued.
    std::erase_if(startQueue_, [](auto& r) { return !r; });

    auto scene = std::make_unique<Scene>(index, entry.name);
    // While building_ is set, attaching or switching things in this scene wakes nothing, so
    // builders may create objects in any order before the first Awake.
    building_ = scene.get();
    scene_ = std::move(scene);
    try {
        entry.build(*scene_);
    } catch (const std::exception& e) {
        // A failed build doesn't stop the load: whatever was made before the exception is woken
        // below, and the scene becomes the running one.
        Log::error("Scene " + entry.name + " could not be built: " + e.what());
    }
    building_ = nullptr;

    // Wake the new scene: every Awake, then every OnEnable (Start comes
    // before the first Update).
    std::vector<Ref<Component>> comps;
    for (auto& o : scene_->objects_)
        for (auto& c : o->components_) {
            applyPresets(*c);
            comps.emplace_back(c.get());
        }
    for (auto& r : comps)
        if (Component* c = r.get(); c && c->gameObject().activeInHierarchy()) awaken(*c);
    // A separate pass, so an OnEnable can rely on the Awake of other components active at load.
    // Those on inactive objects are skipped and wake when first shown.
    for (auto& r : comps)
        if (Component* c = r.get(); c && c->gameObject().activeInHierarchy()) enable(*c);
    eachSystem([this](System& s) { s.sceneLoaded(*scene_); });
    if (onSceneLoaded) onSceneLoaded(*scene_);
}

}  // namespace engine
