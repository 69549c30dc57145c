// The cargo controller loads one of its first seven pieces, uniformly: every
// one of them comes up, a later one never does.
#include "missions/mission_fixture.h"

namespace missions_test {
namespace {

class Cargo : public MissionFixture {};

TEST_F(Cargo, OneOfTheFirstSevenPiecesIsLoaded) {
    std::vector<int> seen(9, 0);
    for (int run = 0; run < 140; ++run) {
        e->seed(static_cast<std::uint32_t>(run));
        GamePlay1& c = load<GamePlay1>({.cargoPieces = 9});
        int shownCount = 0;
        for (int k = 0; k < 9; ++k)
            if (c.Cargo[static_cast<std::size_t>(k)]->activeSelf()) {
                ++seen[static_cast<std::size_t>(k)];
                ++shownCount;
            }
        ASSERT_EQ(shownCount, 1);
    }
    for (int k = 0; k < 7; ++k) EXPECT_GT(seen[static_cast<std::size_t>(k)], 5) << k;
    EXPECT_EQ(seen[7] + seen[8], 0);
    EXPECT_TRUE(errors.empty());
}

}  // namespace
}  // namespace missions_test
