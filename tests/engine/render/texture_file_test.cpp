// Textures shipped as files: a good file's size is known before its pixels;
// a missing, foreign or broken one is one error line naming the file and the
// old look (or flat colour, or grey at the promised size), never a throw.
#include "engine/render/texture_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/sprite.h"
#include "engine/services/assets.h"
#include "engine/services/log.h"

namespace {

// Collects the error lines logged during its lifetime. The list is declared before the sink, so it
// exists by the time the sink can write to it; the destructor unhooks the sink because the lambda
// holds this object's address.
struct ErrorLines {
    std::vector<std::string> lines;
    int sink = engine::Log::addSink([this](engine::LogLevel level, std::string_view text) {
        if (level == engine::LogLevel::Error) lines.emplace_back(text);
    });
    ~ErrorLines() { engine::Log::removeSink(sink); }
};

engine::LazyPicture oldLook() {
    auto p = std::make_shared<engine::Picture>();
    p->width = p->height = 2;
    p->rgba.assign(16, 7);
    return engine::LazyPicture(std::shared_ptr<const engine::Picture>(p));
}

TEST(TextureFileTest, AShippedFileIsSizedAtOnceAndDecodedAtTheFirstLook) {
    ErrorLines errors;
    const auto bytes = engine::readAsset("textures/corn.png");
    ASSERT_TRUE(bytes);
    auto look = engine::textureFile(bytes, "textures/corn.png", "corn", oldLook());
    EXPECT_EQ(look.width(), 256);
    EXPECT_EQ(look.height(), 256);
    // Has to come before the first use of the arrow below, which decodes the picture; the sizes
    // read above must not have done so.
    EXPECT_FALSE(look.made());
    EXPECT_EQ(look->name, "corn");
    EXPECT_EQ(look->rgba.size(), 256u * 256 * 4);
    EXPECT_TRUE(errors.lines.empty());
}

TEST(TextureFileTest, AFileThatCannotServeGivesOneLineAndTheOldLook) {
    struct Case {
        const char* what;
        // No value means the file is missing; an empty string is a file with no bytes, which gets
        // the "not a PNG" line instead.
        std::optional<std::string> bytes;
        std::string line;
    };
    const Case cases[] = {
        {"missing", std::nullopt, "textures/x.png: missing; its look is drawn in code"},
        {"a JPEG", std::string("\xff\xd8\xff\xe0 not a png"),
         "textures/x.png: not a PNG picture; its look is drawn in code"},
        {"empty", std::string(), "textures/x.png: not a PNG picture; its look is drawn in code"},
    };
    for (const Case& c : cases) {
        ErrorLines errors;
        const auto fallback = oldLook();
        auto look = engine::textureFile(c.bytes, "textures/x.png", "x", fallback);
        EXPECT_TRUE(look == fallback) << c.what;
        // Comparing the whole list also catches a second line for the same failure.
        EXPECT_EQ(errors.lines, std::vector<std::string>{c.line}) << c.what;
    }
    // No old look: flat colour (no picture), still one line.
    ErrorLines errors;
    // With an empty fallback there is nothing to hand back, so the result tests false.
    EXPECT_FALSE(engine::textureFile(std::nullopt, "textures/wheat.png", "wheat", {}));
    EXPECT_EQ(errors.lines,
              std::vector<std::string>{"textures/wheat.png: missing; it is drawn in flat colour"});
}

TEST(TextureFileTest, AFileBrokenPastItsHeaderIsGreyAtThePromisedSize) {
    const auto png = engine::readAsset("textures/corn.png");
    ASSERT_TRUE(png);
    ErrorLines errors;
    // Half the file still holds the header, so the size can be promised although the pixels cannot
    // be completed.
    auto look = engine::textureFile(png->substr(0, png->size() / 2), "textures/corn.png", "corn",
                                    oldLook());
    EXPECT_TRUE(errors.lines.empty()) << "the header alone is sound";
    ASSERT_EQ(look.width(), 256);
    const engine::Picture& p = *look;  // decoded here; must not throw
    EXPECT_EQ(p.width, 256);
    EXPECT_EQ(p.height, 256);
    EXPECT_EQ(p.rgba[0], 128);
    EXPECT_EQ(p.rgba[3], 255);
    // The single line appears only after the dereference above, since the damage is found while
    // decoding, not when the texture is asked for.
    ASSERT_EQ(errors.lines.size(), 1u);
    EXPECT_EQ(errors.lines[0], "textures/corn.png: not a picture: the file ends early; drawn grey");
}

}  // namespace
