#pragma once
// A shared picture whose pixels may be drawn only when something first looks
// at them. Code-made textures are known by name and size from the start, but
// drawing their pixels costs milliseconds each; a headless game never looks
// at them, and the window game draws them on a worker ahead of need.
#include <functional>
#include <memory>
#include <string>

namespace engine {

struct Picture;

class LazyPicture {
  public:
    using Maker = std::function<std::shared_ptr<Picture>()>;

    LazyPicture() = default;
    LazyPicture(std::nullptr_t) {}
    /// A picture whose pixels exist already.
    LazyPicture(std::shared_ptr<const Picture> made) : made_(std::move(made)) {}
    LazyPicture(std::shared_ptr<Picture> made) : made_(std::move(made)) {}
    /// A picture of that size and name whose pixels `make` draws at the first
    /// look; `make` must return a picture of exactly that size.
    static LazyPicture later(int width, int height, std::string name, Maker make);

    explicit operator bool() const { return made_ || later_; }
    /// The picture with its pixels, drawing them first if nothing has yet (a
    /// look from another thread meanwhile waits for the same pixels); null
    /// for no picture.
    const std::shared_ptr<const Picture>& share() const;
    const Picture& operator*() const { return *share(); }
    const Picture* operator->() const { return share().get(); }

    /// Width and height in pixels, without drawing anything.
    int width() const;
    int height() const;
    /// Whether the pixels exist yet (always, for a picture made at once).
    bool made() const;

    /// Whether both are the same picture (copies of one lazy picture are).
    friend bool operator==(const LazyPicture& a, const LazyPicture& b);

  private:
    struct Later;
    std::shared_ptr<const Picture> made_;
    std::shared_ptr<Later> later_;
};

}  // namespace engine
