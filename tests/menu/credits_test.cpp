// The credits a player sees: the CC-BY rows of the credits file, and only those.
#include "menu/credits.h"

#include <gtest/gtest.h>

#include "engine/services/assets.h"

namespace {

TEST(CreditsTest, OnlyCcByRowsAreListedWithTheirAuthors) {
    const std::string md =
        "# Credits\n"
        "| file | source | author | licence |\n"
        "|---|---|---|---|\n"
        "| `rain.ogg` | pkg: rain.ogg | Mike Koenig | CC-BY 3.0 |\n"
        "| click.ogg | pkg: plopp.ogg | pacomav | CC0 |\n"
        "| a.png | pkg | Someone | CC-BY-SA 3.0 |\n"
        "| b.png | pkg | Another | CC-BY 4.0\n"
        "| broken row |\n"
        "text with | a bar | CC-BY\n";
    const auto lines = ccByCredits(md);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "rain.ogg: Mike Koenig (CC-BY 3.0)");
    EXPECT_EQ(lines[1], "b.png: Another (CC-BY 4.0)");
}

// Every CC-BY sound the game ships is named in the game.
TEST(CreditsTest, TheShippedCcBySoundsAreCredited) {
    const auto md = engine::readAsset("CREDITS.md");
    ASSERT_TRUE(md);
    std::string all;
    for (const auto& l : ccByCredits(*md)) all += l + "\n";
    for (const char* f : {"rain.ogg", "thunder.ogg", "engine_low.ogg", "engine_high.ogg"})
        EXPECT_NE(all.find(f), std::string::npos) << f;
    EXPECT_NE(all.find("Mike Koenig"), std::string::npos);
}

}  // namespace
