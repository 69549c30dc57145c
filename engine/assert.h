#pragma once
// The engine's invariant check: a condition the code after it relies on
// (an element a search must find, an index in range). On in debug builds and
// in every build with tests (TRACTOR_ASSERTS), where a broken invariant
// stops the run where it broke instead of as a fault somewhere later; off in
// release builds, where it costs nothing.
#if defined(TRACTOR_ASSERTS) || !defined(NDEBUG)
#define TRACTOR_ASSERT(cond, what) \
    ((cond) ? void(0) : ::engine::assertFailed(#cond, what, __FILE__, __LINE__))
#else
#define TRACTOR_ASSERT(cond, what) ((void)0)
#endif

namespace engine {

/// Writes the broken invariant to the error stream and aborts.
[[noreturn]] void assertFailed(const char* condition, const char* what, const char* file, int line);

}  // namespace engine
