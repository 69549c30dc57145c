// The descriptor format, the version rule and the store page address.
#include "promo/promo_descriptor.h"

#include <gtest/gtest.h>

namespace {

// Every text here must still parse: a bad Version gives 0 and does not reject the descriptor. The
// member's text has to be an integer from end to end, so 3.0 gives 0 and not 3, and 99999999999
// gives 0 because it does not fit a 32-bit int.
TEST(DescriptorTest, VersionIsTheMembersTextReadAsADecimalInteger) {
    struct Case {
        const char* json;
        int version;
    } cases[] = {
        {R"({"Version": 3})", 3},
        {R"({"Version": "3"})", 3},
        {R"({"Version": -2})", -2},
        {R"({"Version": 2.5})", 0},
        {R"({"Version": "2.5"})", 0},
        {R"({"Version": 3.0})", 0},
        {R"({"Version": "v3"})", 0},
        {R"({"Version": true})", 0},
        {R"({"Version": null})", 0},
        {R"({"Version": 99999999999})", 0},
        {R"({})", 0},
    };
    for (auto& c : cases) {
        auto d = promo::parseDescriptor(c.json);
        ASSERT_TRUE(d) << c.json;
        EXPECT_EQ(d->Version, c.version) << c.json;
    }
}

TEST(DescriptorTest, ReadsTheAndroidListInOrder) {
    auto d = promo::parseDescriptor(R"({
        "Version": 7, "Other": {"x": 1},
        "AppsList-iOS": [{"AppTitle": "Ios only"}],
        "AppsList-Android": [
            {"AppTitle": "A", "IconUrl": "https://x/a.png", "Id": "com.a", "Extra": 1},
            {"AppTitle": "B"},
            "not an object"
        ]})");
    ASSERT_TRUE(d);
    // The string entry still takes a place, as an item without members, so indices keep matching
    // positions in the JSON list.
    EXPECT_EQ(d->AppsCount, 3);
    ASSERT_EQ(d->Items.size(), 3u);
    EXPECT_EQ(d->Items[0].AppTitle, "A");
    EXPECT_EQ(d->Items[0].IconUrl, "https://x/a.png");
    EXPECT_EQ(d->Items[0].Id, "com.a");
    EXPECT_EQ(d->Items[1].AppTitle, "B");
    EXPECT_EQ(d->Items[1].Id, std::nullopt);
    EXPECT_EQ(d->Items[2].AppTitle, std::nullopt);

    // A missing Android list means zero apps, unlike a list of the wrong type, which rejects the
    // whole text.
    auto none = promo::parseDescriptor(R"({"Version": 1, "AppsList-iOS": [{"Id": "x"}]})");
    ASSERT_TRUE(none);
    EXPECT_EQ(none->AppsCount, 0);
    EXPECT_TRUE(none->Items.empty());
}

TEST(DescriptorTest, ALongListKeepsItsFirst32Apps) {
    std::string list;
    for (int k = 0; k < 40; ++k)
        list += (k ? "," : "") + std::string(R"({"Id": "com.)") + std::to_string(k) + "\"}";
    auto d = promo::parseDescriptor(R"({"AppsList-Android": [)" + list + "]}");
    ASSERT_TRUE(d);
    EXPECT_EQ(d->AppsCount, 32);
    EXPECT_EQ(d->Listed, 40);
    ASSERT_EQ(d->Items.size(), 32u);
    // The ids count up from com.0, so com.31 in the last place shows that the tail was cut and not
    // the head.
    EXPECT_EQ(d->Items[31].Id, "com.31");
}

TEST(DescriptorTest, TextThatIsNoDescriptorIsRejected) {
    // The inputs are empty, malformed or cut-short text, then JSON whose root is no object, then
    // objects whose Android list is no array.
    for (const char* bad : {"", "not json", "{\"Version\": 1", "[1, 2]", "\"text\"", "42",
                            R"({"AppsList-Android": {"AppTitle": "A"}})",
                            R"({"AppsList-Android": null})", R"({"AppsList-Android": "A"})"})
        EXPECT_FALSE(promo::parseDescriptor(bad)) << bad;
}

TEST(DescriptorTest, StorePageCarriesThePercentEncodedId) {
    EXPECT_EQ(promo::storePageUrl("com.orvex.harvest_rush2"),
              "https://play.google.com/store/apps/details?id=com.orvex.harvest_rush2");
    // A space becomes %20 and a literal plus becomes %2B, so the two stay distinct in the query.
    EXPECT_EQ(promo::storePageUrl("a b&c=d/e?f#g+%"),
              "https://play.google.com/store/apps/details?id=a%20b%26c%3Dd%2Fe%3Ff%23g%2B%25");
    // Encoding goes byte by byte: the two UTF-8 bytes of one letter give %C3%A9, while the
    // unreserved - and ~ pass through.
    EXPECT_EQ(promo::encodeQueryValue("\xc3\xa9-~"), "%C3%A9-~");
    EXPECT_EQ(promo::storePageUrl(""), "https://play.google.com/store/apps/details?id=");
}

}  // namespace
