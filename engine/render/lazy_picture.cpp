/*
 * Holds a picture either as finished pixels or as a recipe that share() runs at the first look.
 * Copies of one later() picture point at the same shared state, so whichever copy looks first
 * draws for them all. Sizes come from the promise, so asking for them does not draw.
 */
#include "engine/render/lazy_picture.h"

#include <atomic>
#include <mutex>
#include <stdexcept>

#include "engine/render/sprite.h"

namespace engine {

struct LazyPicture::Later {
    int width = 0, height = 0;
    std::string name;
    Maker make;
    std::once_flag once;
    std::atomic<bool> ready{false};
    std::shared_ptr<const Picture> picture;  // set once, inside `once`
};

LazyPicture LazyPicture::later(int width, int height, std::string name, Maker make) {
    LazyPicture p;
    p.later_ = std::make_shared<Later>();
    p.later_->width = width;
    p.later_->height = height;
    p.later_->name = std::move(name);
    p.later_->make = std::move(make);
    return p;
}

const std::shared_ptr<const Picture>& LazyPicture::share() const {
    // share() returns a reference, so the null result needs an object that outlives the call.
    static const std::shared_ptr<const Picture> none;
    if (made_ || !later_) return made_ ? made_ : none;
    Later& l = *later_;
    // The acquire pairs with the release store below: a thread that reads true also sees the
    // finished picture and can skip call_once.
    if (!l.ready.load(std::memory_order_acquire))
        std::call_once(l.once, [&l] {
            // If this throws, the once flag stays unspent and `make` is still held, so the next
            // look tries again.
            std::shared_ptr<Picture> p = l.make();
            // Callers laid out and sized things by the promised size.
            if (!p || p->width != l.width || p->height != l.height)
                throw std::logic_error("the picture " + l.name + " is not the size it promised");
            l.picture = std::move(p);
            l.make = nullptr;  // what it drew from is not needed again
            l.ready.store(true, std::memory_order_release);
        });
    return l.picture;
}

int LazyPicture::width() const {
    return made_ ? made_->width : later_ ? later_->width : 0;
}

int LazyPicture::height() const {
    return made_ ? made_->height : later_ ? later_->height : 0;
}

bool LazyPicture::made() const {
    return made_ || (later_ && later_->ready.load(std::memory_order_acquire));
}

bool operator==(const LazyPicture& a, const LazyPicture& b) {
    if (a.later_ || b.later_) {
        if (a.later_ == b.later_) return true;
        // One side lazy, the other its pixels taken out: the same picture once made.
        const LazyPicture& lazy = a.later_ ? a : b;
        const LazyPicture& other = a.later_ ? b : a;
        // made() is asked first so that comparing never draws. Two separate later() pictures are
        // unequal even with the same name and size.
        return !other.later_ && other.made_ && lazy.made() && lazy.share() == other.made_;
    }
    return a.made_ == b.made_;
}

}  // namespace engine
