// Counts every heap allocation of the benchmark process, so a benchmark can
// say how many a frame makes. Replacing the global operator new is the one
// way to see allocations from every library without a profiler.
#include <atomic>
#include <cstdlib>
#include <new>

#include "bench/support/world.h"

namespace {
// Constant-initialised, so allocations made while other files' statics are being built are counted
// too. Relaxed order is enough because no other data is published through the count.
std::atomic<std::uint64_t> allocated{0};

void* allocate(std::size_t size) {
    allocated.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would look like a failure here, so a zero-size request asks
    // for one byte.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}

void* allocateAligned(std::size_t size, std::align_val_t align) {
    allocated.fetch_add(1, std::memory_order_relaxed);
    const auto a = static_cast<std::size_t>(align);
    // The size is rounded up to a multiple of the alignment, as aligned_alloc expects: 100 bytes
    // at alignment 64 become (100 + 63) / 64 * 64 = 128.
    if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
    throw std::bad_alloc();
}
}  // namespace

// A running total that frees do not lower; the cost of a stretch of work is the difference between
// two readings.
std::uint64_t bench::allocations() {
    return allocated.load(std::memory_order_relaxed);
}

void* operator new(std::size_t size) {
    return allocate(size);
}
void* operator new[](std::size_t size) {
    return allocate(size);
}
// Cannot go through allocate(): its bad_alloc would end the process inside a noexcept function,
// while callers of this form expect null.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    allocated.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    allocated.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}
void* operator new(std::size_t size, std::align_val_t align) {
    return allocateAligned(size, align);
}
void* operator new[](std::size_t size, std::align_val_t align) {
    return allocateAligned(size, align);
}
// Memory from malloc and aligned_alloc alike goes back through free, so every form of delete can
// share it.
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
