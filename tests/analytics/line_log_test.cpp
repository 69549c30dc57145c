// The bounded text log behind CloudSetup::logText.
#include "analytics/line_log.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

using analytics::LineLog;

// The plain reading of the rule: append, then cut through the first "\n"
// while too long. Counts bytes, so it is fed ASCII only.
struct Reference {
    std::size_t max;
    std::string text;
    void append(const std::string& line) {
        text += line + "\n";
        while (text.size() > max) text.erase(0, text.find('\n') + 1);
    }
};

TEST(LineLog, ALineLongerThanTheLimitLeavesTheLogEmpty) {
    LineLog log(16382);
    log.append("kept until the long line");
    log.append(std::string(16382, 'x'));  // 16383 with its "\n"
    EXPECT_EQ(log.text(), "");
    EXPECT_EQ(log.size(), 0u);
    log.append("after");
    EXPECT_EQ(log.text(), "after\n");
}

TEST(LineLog, DropsWholeLinesFromTheStartUntilTheNewLineFits) {
    LineLog log(16382);
    std::string expected;
    // 16380 characters: 163 lines of 100 and one of 80, each with its "\n".
    for (int i = 0; i < 163; ++i) log.append(std::string(99, static_cast<char>('a' + i % 26)));
    log.append(std::string(79, 'z'));
    ASSERT_EQ(log.size(), 16380u);
    std::string before = log.text();

    log.append("0123456789");  // 16391: the first line of 100 goes, no more
    EXPECT_EQ(log.size(), 16291u);
    EXPECT_EQ(log.text(), before.substr(100) + "0123456789\n");
}

TEST(LineLog, MatchesThePlainRuleForAnyMixOfLines) {
    for (std::size_t max : {1u, 10u, 64u, 1000u}) {
        std::mt19937 rng(static_cast<unsigned>(max));
        std::uniform_int_distribution<int> len(0, static_cast<int>(max) + 5);
        LineLog log(max);
        Reference ref{max, {}};
        for (int i = 0; i < 5000; ++i) {
            std::string line(static_cast<std::size_t>(len(rng)), static_cast<char>('a' + i % 26));
            if (i % 7 == 0) line += "\ninner";  // a line that itself holds a break
            log.append(line);
            ref.append(line);
            ASSERT_EQ(log.text(), ref.text) << "max " << max << " after line " << i;
            ASSERT_LE(log.size(), max);
        }
    }
}

TEST(LineLog, CountsCharactersNotBytes) {
    LineLog log(6);
    log.append("été");  // 3 characters, 5 bytes
    EXPECT_EQ(log.size(), 4u);
    log.append("ü");  // 2 more: 6 fits
    EXPECT_EQ(log.text(), "été\nü\n");
    log.append("a");  // 8: the first line goes
    EXPECT_EQ(log.text(), "ü\na\n");
    EXPECT_EQ(log.size(), 4u);
}

}  // namespace
