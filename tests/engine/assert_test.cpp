#include "engine/assert.h"

#include <gtest/gtest.h>

namespace {

// Builds with tests keep the checks on, whatever the build type.
TEST(EngineAssert, ABrokenInvariantStopsTheRunAndSaysWhere) {
    int kept = 1;
    TRACTOR_ASSERT(kept == 1, "holds");
    EXPECT_DEATH(
        TRACTOR_ASSERT(kept == 2, "the object is on its list"),
        "assert_test.cpp:[0-9]+: invariant broken: the object is on its list \\(kept == 2\\)");
}

}  // namespace
