/*
 * Runs coroutines as cooperative tasks: a run executes inside resume() until a co_await suspends
 * it, the awaiter writes the wait condition into its SequenceRun, and tick() resumes it on a later
 * frame once that condition holds. A sequence awaited by another becomes a run of its own, whose
 * completion resumes the parent directly rather than through tick(). The scheduler owns a
 * coroutine frame from release() on, and ended runs stay listed until tick() erases them.
 */
#include "engine/time/sequence.h"

#include <algorithm>
#include <exception>

#include "engine/engine.h"
#include "engine/services/log.h"
#include "engine/time/time.h"

namespace engine {
namespace {
// A stack, because resumes nest: a child starts inside its parent's await_suspend.
std::vector<SequenceRun*> runningStack;
// Slack in seconds for summed clocks: ten steps of 0.1 give 0.9999999999999999, which must still
// end a wait for 1.
constexpr double kEpsilon = 1e-9;
}  // namespace

void Sequence::promise_type::unhandled_exception() {
    std::string what = "unknown exception";
    try {
        // Rethrows the exception being handled to learn its type. It goes no further: the
        // coroutine then counts as done, so a waiting parent carries on as after a normal end.
        throw;
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
    }
    Log::error("Sequence " + (run ? run->name : std::string("?")) + " failed: " + what);
}

Sequence::~Sequence() {
    if (h_) h_.destroy();
}

bool Sequence::await_suspend(Handle parent) {
    SequenceRun* p = parent.promise().run;
    auto& sched = Engine::current().scheduler();
    auto child = sched.add(p->owner, p->name, release());
    sched.resume(child);
    // The child ended before its first wait, so false lets the parent continue without suspending.
    // No waiter is set yet, so resume() cannot have resumed the parent already.
    if (child->finished || child->stopped) return false;
    // The parent resumes as soon as its child ends (see Scheduler::resume);
    // the predicate only frees it if the child was stopped instead.
    p->kind = Wait::Kind::Until;
    p->frameSuspended = Time::frameCount();
    p->until = [c = child.get()] { return c->stopped; };
    // The promise holds only a raw pointer, so the owning shared_ptr is looked up here.
    for (auto& r : sched.runs_)
        if (r.get() == p) child->waiter = r;
    return true;
}

void Wait::await_suspend(Sequence::Handle h) {
    SequenceRun* run = h.promise().run;
    run->kind = kind;
    run->frameSuspended = Time::frameCount();
    run->until = std::move(until);
    // Counted from the clock now, not from the previous deadline: a run resumed at 14.52 that
    // waits 2 seconds wakes at 16.52.
    if (kind == Kind::GameTime) run->wakeAt = Time::time() + seconds;
    if (kind == Kind::RealTime) run->wakeAt = Time::realtime() + seconds;
}

Wait wait(double seconds) {
    return Wait{Wait::Kind::GameTime, seconds, {}};
}
Wait waitRealtime(double seconds) {
    return Wait{Wait::Kind::RealTime, seconds, {}};
}
Wait nextFrame() {
    return Wait{Wait::Kind::NextFrame, 0, {}};
}
Wait waitUntil(std::function<bool()> done) {
    return Wait{Wait::Kind::Until, 0, std::move(done)};
}

Scheduler::~Scheduler() {
    for (auto& r : runs_)
        if (r->handle) r->handle.destroy();
}

SequenceRun* Scheduler::current() {
    return runningStack.empty() ? nullptr : runningStack.back();
}

std::shared_ptr<SequenceRun> Scheduler::add(Component* owner, std::string name,
                                            Sequence::Handle h) {
    auto run = std::make_shared<SequenceRun>();
    run->owner = owner;
    run->name = std::move(name);
    run->handle = h;
    run->id = nextId_++;
    // The awaiters find their run through the promise, so this must be set before the first
    // resume.
    h.promise().run = run.get();
    runs_.push_back(run);
    return run;
}

void Scheduler::start(Component* owner, std::string name, Sequence seq) {
    auto h = seq.release();
    if (!h) return;
    resume(add(owner, std::move(name), h));
}

void Scheduler::finish(SequenceRun& run) {
    // Set before the frame is destroyed, so a stop() made by a destructor of its locals skips this
    // run.
    run.finished = true;
    if (run.handle) {
        run.handle.destroy();
        run.handle = nullptr;
    }
}

void Scheduler::resume(const std::shared_ptr<SequenceRun>& run) {
    if (run->stopped || run->finished || !run->handle) return;
    // While this is set, stop() only marks the run and tick() passes over it; destroying or
    // re-entering an executing coroutine would be undefined behaviour.
    run->running = true;
    runningStack.push_back(run.get());
    run->handle.resume();
    runningStack.pop_back();
    run->running = false;
    // A run stopped while it ran is destroyed once it has suspended again.
    if (run->handle.done() || run->stopped) {
        const bool completed = run->handle.done() && !run->stopped;
        finish(*run);
        if (auto parent = std::move(run->waiter); parent && completed) resume(parent);
    }
}

void Scheduler::stop(const Component* owner, std::string_view name) {
    for (auto& r : runs_) {
        if (r->owner != owner || r->name != name || r->finished) continue;
        r->stopped = true;
        if (!r->running) finish(*r);
    }
}

void Scheduler::stopAll(const Component* owner) {
    for (auto& r : runs_) {
        if (r->owner != owner || r->finished) continue;
        r->stopped = true;
        if (!r->running) finish(*r);
    }
}

bool Scheduler::isRunning(const Component* owner, std::string_view name) const {
    return std::any_of(runs_.begin(), runs_.end(), [&](const auto& r) {
        return r->owner == owner && r->name == name && !r->finished && !r->stopped;
    });
}

std::size_t Scheduler::size() const {
    return static_cast<std::size_t>(
        std::count_if(runs_.begin(), runs_.end(), [](const auto& r) { return !r->finished; }));
}

void Scheduler::tick() {
    const auto frame = Time::frameCount();
    const double game = Time::time(), real = Time::realtime();
    // A tick inside a tick (a resumed run driving the scheduler) gets its own list.
    std::vector<std::shared_ptr<SequenceRun>> nested;
    // Chosen before the guard below sets ticking_, otherwise the outermost tick would take the
    // nested list too.
    auto& ready = ticking_ ? nested : ready_;
    struct Ticking {
        bool& flag;
        // Initialised before the constructor body sets the flag, so only the outermost tick sees
        // false here and clears it at the end.
        const bool outer = !flag;
        explicit Ticking(bool& f) : flag(f) { flag = true; }
        ~Ticking() {
            if (outer) flag = false;
        }
    } ticking(ticking_);
    for (auto& r : runs_) {
        // The frame test makes even wait(0) last until a later frame: suspended in frame 10, it is
        // due in frame 11 at the earliest.
        if (r->finished || r->stopped || r->running || r->frameSuspended >= frame) continue;
        bool due = false;
        switch (r->kind) {
            case Wait::Kind::GameTime:
                due = game + kEpsilon >= r->wakeAt;
                break;
            case Wait::Kind::RealTime:
                due = real + kEpsilon >= r->wakeAt;
                break;
            case Wait::Kind::NextFrame:
                due = true;
                break;
            case Wait::Kind::Until:
                due = !r->until || r->until();
                break;
        }
        // Collected first and resumed afterwards, since a resumed run may start others and so
        // reallocate runs_.
        if (due) ready.push_back(r);
    }
    // Earlier deadlines first; runs due together go in the order they started.
    // An insertion sort: stable, in place (std::stable_sort takes a heap
    // buffer), and the list holds a few runs at most.
    auto before = [](const SequenceRun& a, const SequenceRun& b) {
        const bool at = a.kind == Wait::Kind::GameTime || a.kind == Wait::Kind::RealTime;
        const bool bt = b.kind == Wait::Kind::GameTime || b.kind == Wait::Kind::RealTime;
        if (at && bt && a.wakeAt != b.wakeAt) return a.wakeAt < b.wakeAt;
        return a.id < b.id;
    };
    for (std::size_t i = 1; i < ready.size(); ++i)
        for (std::size_t j = i; j > 0 && before(*ready[j], *ready[j - 1]); --j)
            std::swap(ready[j], ready[j - 1]);
    // resume() checks the flags again, so a run stopped by an earlier one in this list is skipped.
    for (std::size_t i = 0; i < ready.size(); ++i) resume(ready[i]);
    ready.clear();
    std::erase_if(runs_, [](const auto& r) { return r->finished; });
}

}  // namespace engine
