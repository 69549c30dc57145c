#pragma once
// Weak references to engine objects. Objects die with their scene; anything
// that can outlive them (process-wide instances, callbacks from SDKs, objects
// kept across loads) holds a Ref and asks it whether the target still exists.
#include <memory>

namespace engine {

/// Base of everything a Ref can point at.
class Object {
  public:
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() = default;

    /// A token that expires when this object is destroyed.
    std::weak_ptr<void> lifeToken() const { return life_; }

  private:
    std::shared_ptr<int> life_ = std::make_shared<int>(0);
};

template <class T>
class Ref {
  public:
    using element_type = T;

    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : ptr_(p) {
        if (p) life_ = static_cast<const Object*>(p)->lifeToken();
    }
    template <class U>
    Ref(const Ref<U>& o) : Ref(static_cast<T*>(o.get())) {}

    /// The target, or nullptr once it has been destroyed.
    T* get() const { return ptr_ && !life_.expired() ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }

  private:
    T* ptr_ = nullptr;
    std::weak_ptr<void> life_;
};

}  // namespace engine
