#pragma once
// A shared_ptr that one thread stores and others load. Where the standard
// library has std::atomic<std::shared_ptr<T>> this is that; elsewhere (the
// browser build's libc++) the same through std::atomic_load / atomic_store
// on a plain shared_ptr, which every C++11 library has.
#include <memory>
#include <version>

namespace engine {

#if defined(__cpp_lib_atomic_shared_ptr)
template <class T>
using AtomicShared = std::atomic<std::shared_ptr<T>>;
#else
template <class T>
class AtomicShared {
  public:
    AtomicShared() = default;
    AtomicShared(const AtomicShared&) = delete;
    AtomicShared& operator=(const AtomicShared&) = delete;
    std::shared_ptr<T> load() const { return std::atomic_load(&p_); }
    void store(std::shared_ptr<T> p) { std::atomic_store(&p_, std::move(p)); }

  private:
    std::shared_ptr<T> p_;
};
#endif

}  // namespace engine
