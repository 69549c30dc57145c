// Whole-file access in the data folder.
#include "engine/services/files.h"

#include <gtest/gtest.h>

#include <fstream>

#include "promo/support/promo_support.h"

namespace {

TEST(FilesTest, WritesReadsAndDeletesWholeFiles) {
    promo_test::DataFolder data;
    // Holds a zero and a 255, so a write or read that stopped at a zero byte or altered high ones
    // would show.
    std::vector<std::uint8_t> bytes{0, 1, 2, 255};
    EXPECT_FALSE(engine::Files::exists("icon.png"));
    ASSERT_TRUE(engine::Files::writeBytes("icon.png", bytes));
    EXPECT_TRUE(engine::Files::exists("icon.png"));
    EXPECT_EQ(engine::Files::readBytes("icon.png"), bytes);

    ASSERT_TRUE(engine::Files::writeText("cache.json", "a long first text"));
    // The second text is shorter on purpose: overwriting in place without cutting the old end
    // would leave "shortg first text".
    ASSERT_TRUE(engine::Files::writeText("cache.json", "short"));
    EXPECT_EQ(engine::Files::readText("cache.json"), "short");
    // The full path path() gives names the same file.
    EXPECT_EQ(engine::Files::path("cache.json"), data.file("cache.json"));
    // A full path is accepted too, as long as it names a file directly in the data folder.
    EXPECT_EQ(engine::Files::readText(data.file("cache.json")), "short");

    EXPECT_TRUE(engine::Files::remove("icon.png"));
    EXPECT_FALSE(engine::Files::exists("icon.png"));
    // Success means the file is absent afterwards, so removing it twice succeeds both times.
    EXPECT_TRUE(engine::Files::remove("icon.png"));  // already gone
    EXPECT_EQ(engine::Files::readText("icon.png"), std::nullopt);
    // No temporary file is left behind.
    EXPECT_EQ(data.names(), std::vector<std::string>{"cache.json"});
}

TEST(FilesTest, NamesFromOutsideNeverLeaveTheDataFolder) {
    promo_test::DataFolder data;
    promo_test::Capture capture;
    // Begins with the folder's own path as text yet lies beside it, so a plain prefix comparison
    // would let it through.
    const std::string outside = data.path + "-outside.txt";
    // Covers climbing out, subfolders, absolute paths, names that are folders or empty, and full
    // paths that start inside the folder and then climb or descend.
    const std::vector<std::string> names{"../x.txt",
                                         "sub/x.txt",
                                         "/tmp/x.txt",
                                         outside,
                                         "..",
                                         ".",
                                         "",
                                         data.path + "/../x.txt",
                                         data.path + "/sub/x.txt"};
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        // An empty path is the mark of refusal. The calls below fail in their usual way, except
        // that remove gives false here, where a permitted name that is merely absent gives true.
        EXPECT_EQ(engine::Files::path(name), "");
        EXPECT_FALSE(engine::Files::writeText(name, "x"));
        EXPECT_FALSE(engine::Files::exists(name));
        EXPECT_EQ(engine::Files::readText(name), std::nullopt);
        EXPECT_FALSE(engine::Files::remove(name));
    }
    // The return values alone would not prove that nothing was written, so the disk is checked as
    // well.
    EXPECT_FALSE(std::filesystem::exists(outside));
    EXPECT_TRUE(data.names().empty());
    EXPECT_FALSE(capture.lines("E: Files: refused").empty());
}

TEST(FilesTest, AFailedWriteKeepsTheOldFile) {
    promo_test::DataFolder data;
    promo_test::Capture capture;
    ASSERT_TRUE(engine::Files::writeText("cache.json", "old"));
    // A folder where the file should go: the rename cannot replace it.
    std::filesystem::create_directory(data.file("blocked.json"));
    EXPECT_FALSE(engine::Files::writeText("blocked.json", "new"));
    EXPECT_EQ(capture.lines("E: Files: cannot write").size(), 1u);
    EXPECT_EQ(engine::Files::readText("cache.json"), "old");
    // The blocked name is the folder made above; a temporary file left by the failed write would
    // show up as a third entry.
    EXPECT_EQ(data.names(), (std::vector<std::string>{"blocked.json", "cache.json"}));
}

TEST(FilesTest, NoDataFolderMeansNoFiles) {
    // No DataFolder is made here: an empty folder setting must make every name resolve to the
    // empty path, even one that is otherwise valid.
    engine::Files::setDataFolder("");
    EXPECT_EQ(engine::Files::path("a.json"), "");
    EXPECT_FALSE(engine::Files::writeText("a.json", "x"));
    EXPECT_FALSE(engine::Files::exists("a.json"));
}

}  // namespace
