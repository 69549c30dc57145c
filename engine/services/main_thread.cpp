/*
 * Queues callbacks under a lock and runs them in due order, on the thread that calls drain. Each
 * drain also records its time, which postAfter counts delays from.
 */
#include "engine/services/main_thread.h"

#include <algorithm>

namespace engine {
namespace {
struct Item {
    double due;
    // Breaks ties: two posts with no delay between the same two drains share a due time and run in
    // posting order.
    unsigned long long order;
    std::function<void()> fn;
};
struct Queue {
    std::mutex mutex;
    std::vector<Item> items;
    unsigned long long next = 0;
    double drainNow = 0;
};
Queue& q() {
    static Queue queue;
    return queue;
}
}  // namespace

void MainThread::postAfter(double realSeconds, std::function<void()> fn) {
    auto& s = q();
    std::lock_guard lock(s.mutex);
    // Counted from the current frame's real time, which the queue keeps itself
    // so worker threads never read the engine's clock while it moves.
    s.items.push_back({s.drainNow + std::max(0.0, realSeconds), s.next++, std::move(fn)});
}

void MainThread::drain(double realNow) {
    std::vector<Item> due;
    {
        auto& s = q();
        std::lock_guard lock(s.mutex);
        // Later items stay in front and due ones go to the tail. Posted at 10 with delay 0.5, an
        // item stays at 10.4 and leaves at 10.5; the 1e-9 absorbs rounding.
        auto split = std::stable_partition(s.items.begin(), s.items.end(),
                                           [&](const Item& i) { return i.due > realNow + 1e-9; });
        due.assign(std::make_move_iterator(split), std::make_move_iterator(s.items.end()));
        s.items.erase(split, s.items.end());
        s.drainNow = realNow;
    }
    std::sort(due.begin(), due.end(), [](const Item& a, const Item& b) {
        return a.due != b.due ? a.due < b.due : a.order < b.order;
    });
    // The lock is released by now, so a callback may post or clear without deadlock.
    for (auto& i : due) i.fn();
}

void MainThread::clear() {
    std::lock_guard lock(q().mutex);
    q().items.clear();
    q().drainNow = 0;
}

std::size_t MainThread::pending() {
    std::lock_guard lock(q().mutex);
    return q().items.size();
}

}  // namespace engine
