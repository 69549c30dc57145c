// Pictures whose pixels are drawn at the first look: nothing is drawn before,
// the pixels are drawn once however many copies or threads look, and a
// picture that breaks its promised size is refused.
#include "engine/render/lazy_picture.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <barrier>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

#include "engine/render/sprite.h"
#include "engine/render/textures.h"

namespace {

using engine::LazyPicture;
using engine::Picture;

std::shared_ptr<Picture> solid(int w, int h, std::uint8_t value) {
    auto p = std::make_shared<Picture>();
    p->width = w;
    p->height = h;
    p->name = "solid";
    p->rgba.assign(static_cast<std::size_t>(w) * h * 4, value);
    return p;
}

TEST(LazyPictureTest, DrawsAtTheFirstLookOnlyAndCopiesShareThePixels) {
    int draws = 0;
    const LazyPicture lazy = LazyPicture::later(4, 2, "solid", [&] {
        ++draws;
        return solid(4, 2, 7);
    });
    const LazyPicture copy = lazy;
    EXPECT_TRUE(lazy);
    EXPECT_EQ(lazy.width(), 4);
    EXPECT_EQ(lazy.height(), 2);
    engine::Sprite s;
    s.picture = copy;
    EXPECT_EQ(s.pixelSize(), glm::vec2(4, 2));
    EXPECT_FALSE(copy.made());
    EXPECT_EQ(draws, 0);

    EXPECT_EQ(copy->rgba[5], 7);
    EXPECT_TRUE(lazy.made());
    EXPECT_EQ(&*lazy, &*copy);
    EXPECT_EQ(lazy.share().get(), copy.share().get());
    EXPECT_EQ(draws, 1);
    EXPECT_TRUE(lazy == copy);
    EXPECT_TRUE(lazy == LazyPicture(lazy.share()));
    EXPECT_FALSE(lazy == LazyPicture(solid(4, 2, 7)));
}

TEST(LazyPictureTest, APictureMadeAtOnceAndNoPicture) {
    auto p = solid(3, 3, 1);
    const LazyPicture made(p);
    EXPECT_TRUE(made.made());
    EXPECT_EQ(made.share(), p);
    EXPECT_EQ(made.width(), 3);
    EXPECT_TRUE(made == LazyPicture(p));

    const LazyPicture none;
    EXPECT_FALSE(none);
    EXPECT_EQ(none.share(), nullptr);
    EXPECT_EQ(none.width(), 0);
    EXPECT_TRUE(none == LazyPicture(nullptr));
    EXPECT_FALSE(none == made);
}

TEST(LazyPictureTest, APictureOfAnotherSizeThanPromisedIsRefused) {
    int draws = 0;
    const LazyPicture lazy = LazyPicture::later(8, 8, "liar", [&] {
        ++draws;
        return solid(8, 4, 0);
    });
    EXPECT_THROW(lazy.share(), std::logic_error);
    EXPECT_FALSE(lazy.made());
    // Not taken as drawn: the next look tries again and is refused again.
    EXPECT_THROW(lazy.share(), std::logic_error);
    EXPECT_EQ(draws, 2);
}

// Runs under the thread sanitizer: the splash's worker and the main thread
// may both be first to look at a texture.
TEST(TextureThreadsTest, TwoFirstLooksAtOnceDrawThePixelsOnce) {
    std::atomic<int> draws{0};
    const LazyPicture lazy = LazyPicture::later(16, 16, "slow", [&] {
        ++draws;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));  // both are waiting by now
        return solid(16, 16, 9);
    });
    std::barrier start(2);
    const Picture* seen[2] = {};
    std::vector<std::thread> lookers;
    for (int k = 0; k < 2; ++k)
        lookers.emplace_back([&, k, copy = lazy] {
            start.arrive_and_wait();
            seen[k] = &*copy;
            EXPECT_EQ(copy->rgba.back(), 9);
        });
    for (auto& t : lookers) t.join();
    EXPECT_EQ(draws.load(), 1);
    EXPECT_EQ(seen[0], seen[1]);
}

/// Two threads let go at the same moment, each calling `ask`; what each got.
template <class Ask>
auto askedTwiceAtOnce(Ask ask) {
    std::barrier start(2);
    std::array<decltype(ask()), 2> got{};
    std::vector<std::thread> askers;
    for (int k = 0; k < 2; ++k)
        askers.emplace_back([&, k] {
            start.arrive_and_wait();
            got[k] = ask();
        });
    for (auto& t : askers) t.join();
    return got;
}

TEST(TextureThreadsTest, TwoThreadsAskingForOneTextureGetOneTexture) {
    namespace tx = engine::textures;
    // Each thread also looks at the pixels: the first look draws them.
    for (auto name : {tx::Grass, tx::Crate}) {
        const auto got = askedTwiceAtOnce([&] {
            std::shared_ptr<const engine::Texture> texture = tx::get(name);
            return std::pair{texture, &*texture->picture};
        });
        ASSERT_TRUE(got[0].first) << name;
        EXPECT_EQ(got[0].first, got[1].first) << name;
        EXPECT_EQ(got[0].second, got[1].second) << name;
    }
    const auto icons = askedTwiceAtOnce([] {
        std::shared_ptr<const engine::Sprite> icon = tx::icon("lock");
        return std::pair{icon, &*icon->picture};
    });
    EXPECT_EQ(icons[0].first, icons[1].first);
    EXPECT_EQ(icons[0].second, icons[1].second);
}

}  // namespace
