#pragma once
// Counts heap allocations by replacing the global operator new of the binary
// that links this (the benchmarks, and the tests that show a path allocates
// nothing). Every request still goes to malloc and free, so it works under
// the sanitizers too.
#include <cstdint>

namespace alloc_count {

/// Allocations (every form of operator new) the whole process has made so far.
std::uint64_t process();
/// Allocations the calling thread has made so far.
std::uint64_t thisThread();

}  // namespace alloc_count
