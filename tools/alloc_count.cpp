/*
 * Each replaced operator new adds one to a process-wide and a per-thread counter, then takes its
 * memory from malloc or aligned_alloc. The nothrow forms run the same helpers and turn an
 * exception into null, while the delete forms just free and leave the counters alone. The totals
 * therefore only grow, and a caller measures a stretch of code by subtracting two readings.
 */
#include "tools/alloc_count.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<std::uint64_t> everyThread{0};
thread_local std::uint64_t ownThread = 0;  // trivial: safe during thread start and exit

void count() {
    // Relaxed order is enough: the additions stay atomic, and the number orders no other memory.
    everyThread.fetch_add(1, std::memory_order_relaxed);
    ++ownThread;
}

void* allocate(std::size_t size) {
    // Counted before the loop, so a request that is retried counts once, and one that fails still
    // counts.
    count();
    for (;;) {
        // malloc(0) may return null, which would look like a failure here, so an empty request
        // asks for one byte.
        if (void* p = std::malloc(size ? size : 1)) return p;
        std::new_handler handler = std::get_new_handler();
        if (!handler) throw std::bad_alloc();
        // The handler must free some memory, throw or not return; otherwise this loop goes on.
        handler();
    }
}

void* allocateAligned(std::size_t size, std::align_val_t align) {
    count();
    const auto a = static_cast<std::size_t>(align);
    // Rounds up to a multiple of the alignment, as aligned_alloc expects: 20 bytes at 16 become 35
    // / 16 * 16 = 32. Zero stays zero, so one whole unit is requested below.
    const std::size_t rounded = (size + a - 1) / a * a;
    for (;;) {
        if (void* p = std::aligned_alloc(a, rounded ? rounded : a)) return p;
        std::new_handler handler = std::get_new_handler();
        if (!handler) throw std::bad_alloc();
        handler();
    }
}

template <class F>
void* orNull(F&& f) noexcept {
    try {
        return f();
    } catch (...) {
        return nullptr;
    }
}

}  // namespace

std::uint64_t alloc_count::process() {
    return everyThread.load(std::memory_order_relaxed);
}

std::uint64_t alloc_count::thisThread() {
    return ownThread;
}

// Every form, so that memory always goes back the way it came (malloc, free).
void* operator new(std::size_t size) {
    return allocate(size);
}
void* operator new[](std::size_t size) {
    return allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return orNull([&] { return allocate(size); });
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return orNull([&] { return allocate(size); });
}
void* operator new(std::size_t size, std::align_val_t align) {
    return allocateAligned(size, align);
}
void* operator new[](std::size_t size, std::align_val_t align) {
    return allocateAligned(size, align);
}
void* operator new(std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
    return orNull([&] { return allocateAligned(size, align); });
}
void* operator new[](std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
    return orNull([&] { return allocateAligned(size, align); });
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
// free also takes memory from aligned_alloc, so the alignment is not needed.
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
}
