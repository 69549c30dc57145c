// Textures and icons: each code-made one looks exactly as it did when its
// pixels were drawn at once (a fingerprint of every pixel, taken before they
// were drawn lazily), each shipped one as its file in assets/textures/ says
// (re-take those fingerprints when tools/textures/prepare.py makes the files
// anew); every size is known before its pixels, and a headless scene load
// draws none of them.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include <unistd.h>

#include <filesystem>

#include "core/keys.h"
#include "engine/engine.h"
#include "engine/render/textures.h"
#include "engine/services/files.h"
#include "engine/services/prefs.h"
#include "platform/ads/local_ads.h"
#include "platform/vehicle/bullet_vehicle_package.h"
#include "scenes/scenes.h"

namespace {

namespace tx = engine::textures;

struct Look {
    const char* name;
    int width, height;
    std::uint64_t fingerprint;  // FNV-1a of the RGBA bytes
};

const Look kTextures[] = {
    {"asphalt", 512, 512, 0xba76164d3e90d342ull},
    {"birch", 256, 256, 0x85c44b276cadead2ull},
    {"brick", 256, 256, 0xa8898ae0eaefe920ull},
    {"checker", 256, 256, 0x2a83662af9430383ull},
    {"crate", 256, 256, 0xfd3b5a43b1e0d555ull},
    {"corn", 256, 256, 0x2a54e11966903d60ull},
    {"dirt", 512, 512, 0x557aef2c1bf9020eull},
    {"field", 256, 256, 0x9c3fd76c41d30433ull},
    {"flag_strip", 4096, 128, 0x3494092305b4ce9cull},
    {"grass", 256, 256, 0x8f06f7b7ff2c54f9ull},
    {"grass_tuft", 128, 128, 0x9d2d286ba71a16eaull},
    {"gravel", 256, 256, 0x48fe2caa2646974cull},
    {"hay", 256, 256, 0xd547cbe0d23e9867ull},
    {"metal", 256, 256, 0x33dce752f2ee6322ull},
    {"mud", 256, 256, 0x37fbe10ab526b273ull},
    {"paint_blue", 256, 256, 0xf20b69972a92c03aull},
    {"paint_flames", 256, 256, 0xcda0a7fb9d4846aeull},
    {"paint_green", 256, 256, 0x133d312e2dda7397ull},
    {"paint_orange", 256, 256, 0x4514bf824c5a0630ull},
    {"paint_red", 256, 256, 0x9152bb47054784deull},
    {"paint_yellow", 256, 256, 0x4032c21dc819dd7cull},
    {"rock_face", 256, 256, 0x95bc4420808bc8c1ull},
    {"roof", 256, 256, 0x29cad91799b0a65full},
    {"sand", 256, 256, 0xfde79a942ee56b24ull},
    {"snow", 256, 256, 0x12064da99eee38d4ull},
    {"spruce", 256, 256, 0x2c76756752d19be2ull},
    {"stripes", 256, 256, 0x25ada9a06e0c0383ull},
    {"water", 256, 256, 0x9b080efa5e8b2a03ull},
    {"wheat", 256, 256, 0xede3b2336255ed43ull},
    {"wood", 256, 256, 0x9859757df3a79b73ull},
};

const Look kIcons[] = {
    {"back", 128, 128, 0xd3f3b56a9b3406a3ull},
    {"brake", 128, 128, 0x42e0b5c05fa2dfc3ull},
    {"buttons", 128, 128, 0x5f0de7db8f3c6783ull},
    {"camera", 128, 128, 0xa021ab3766ee74b3ull},
    {"cart", 128, 128, 0xe87636b5a94d25dbull},
    {"checkpoint", 128, 128, 0x4e80eee5e00841a3ull},
    {"circle", 128, 128, 0x41c79062db0263b3ull},
    {"close", 128, 128, 0x14009a119c6b61d3ull},
    {"coin", 128, 128, 0x635e360f93781963ull},
    {"down", 128, 128, 0xc5a827e3d0fa68e3ull},
    {"flag", 128, 128, 0x3a68006ce9fbf542ull},
    {"gas", 128, 128, 0x798e834d3159b383ull},
    {"gift", 128, 128, 0x38759892faf20723ull},
    {"home", 128, 128, 0x5f81eed5cc157ea3ull},
    {"info", 128, 128, 0x6648103cc2dbfab3ull},
    {"left", 128, 128, 0xa92f2603cac90c03ull},
    {"lock", 128, 128, 0x2fc41b52f61bd993ull},
    {"more", 128, 128, 0xcc54c3c291108b23ull},
    {"next", 128, 128, 0x9295e42877c83da3ull},
    {"pause", 128, 128, 0xdbb12bbf01cb2283ull},
    {"play", 128, 128, 0xfa4f8f11a81c8a83ull},
    {"privacy", 128, 128, 0x89f00551e6a9de1full},
    {"rate", 128, 128, 0x903eead8094120abull},
    {"retry", 128, 128, 0x68fc0848324aff18ull},
    {"right", 128, 128, 0x6205a26c656c4883ull},
    {"rounded", 128, 128, 0x992073e453ba6033ull},
    {"settings", 128, 128, 0xa8019de3c7fe1583ull},
    {"sound_off", 128, 128, 0x23dea92dc0732d8bull},
    {"sound_on", 128, 128, 0x3e20d170ff4c996bull},
    {"star", 128, 128, 0x034ae80aa33c723bull},
    {"steering_wheel", 128, 128, 0xe15993ae684ca05bull},
    {"suspension", 128, 128, 0xab35c634d46be663ull},
    {"tick", 128, 128, 0xdc7ca9d791c96790ull},
    {"tilt", 128, 128, 0x96e4bd344b7c54b3ull},
    {"timer", 128, 128, 0x98760369b94d7736ull},
    {"tractor", 128, 128, 0xec23fb803a2ad140ull},
    {"trophy", 128, 128, 0x54bf8b5af574e36bull},
    {"up", 128, 128, 0xa489721d02c437e3ull},
    {"video", 128, 128, 0xfeb206775127020bull},
    {"wheel", 128, 128, 0x673acbaa8bd353a3ull},
};

std::uint64_t fingerprint(const engine::Picture& p) {
    std::uint64_t h = 1469598103934665603ull;
    for (std::uint8_t b : p.rgba) h = (h ^ b) * 1099511628211ull;
    return h;
}

bool anyDrawn() {
    for (auto n : tx::names())
        if (tx::get(n)->picture.made()) return true;
    for (auto n : tx::iconNames())
        if (tx::icon(n)->picture.made()) return true;
    return false;
}

TEST(TexturePixelsTest, EveryTextureAndIconLooksAsWhenDrawnAtOnce) {
    ASSERT_EQ(tx::names().size(), std::size(kTextures));
    ASSERT_EQ(tx::iconNames().size(), std::size(kIcons));
    for (const Look& want : kTextures) {
        auto t = tx::get(want.name);
        ASSERT_TRUE(t) << want.name;
        // The size is promised before the pixels, and the pixels keep it.
        EXPECT_EQ(t->picture.width(), want.width) << want.name;
        EXPECT_EQ(t->picture.height(), want.height) << want.name;
        const engine::Picture& p = *t->picture;
        EXPECT_TRUE(t->picture.made());
        EXPECT_EQ(p.width, want.width);
        EXPECT_EQ(p.name, want.name);
        EXPECT_EQ(fingerprint(p), want.fingerprint) << want.name << " looks different";
    }
    for (const Look& want : kIcons) {
        auto s = tx::icon(want.name);
        ASSERT_TRUE(s) << want.name;
        EXPECT_EQ(s->pixelSize(), glm::vec2(want.width, want.height)) << want.name;
        EXPECT_EQ(fingerprint(*s->picture), want.fingerprint) << want.name << " looks different";
        EXPECT_EQ(s->picture->name, "icon_" + std::string(want.name));
    }
}

// How many tests this process has started: only the first sees the
// textures as no test has touched them (ctest runs each in its own process).
int testsStarted = 0;
struct StartCounter : ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { ++testsStarted; }
};
const bool counting = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new StartCounter);
    return true;
}();

TEST(TexturePixelsTest, AHeadlessGameDrawsNoPixels) {
    if (testsStarted > 1 && anyDrawn())
        GTEST_SKIP() << "an earlier test in this process drew pixels";
    ASSERT_FALSE(anyDrawn()) << "asking for a texture drew its pixels";
    const auto folder =
        std::filesystem::temp_directory_path() / ("tractor-pixels-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    engine::Files::setDataFolder(folder.string());
    engine::Prefs::open((folder / "progress.db").string());
    platform::ads::resetLocalAds();
    {
        engine::Engine e;
        scenes::registerAll(e);
        platform::vehicle::installBulletVehicles(e);
        engine::Prefs::setInt(keys::Level, 12);  // cargo in the rain: the most textures
        engine::Prefs::setInt(keys::Weather, 1);
        // The splash, the main menu, a level and back: every scene a player
        // passes through, each holding its textures and icons.
        for (int scene : {0, 1, 2, 1}) {
            e.loadSceneNow(scene);
            for (int k = 0; k < 3; ++k) e.frame(1.0 / 60.0);
            EXPECT_EQ(e.sceneIndex(), scene);
        }
        int held = 0;
        for (auto n : tx::names()) {
            EXPECT_FALSE(tx::get(n)->picture.made()) << n;
            held += tx::get(n).use_count() > 2;
        }
        for (auto n : tx::iconNames()) EXPECT_FALSE(tx::icon(n)->picture.made()) << n;
        // The scenes did ask for textures: the laziness is what kept them blank.
        EXPECT_GT(held, 0);
    }
    engine::Prefs::close();
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}

}  // namespace
