#pragma once
// Things made once a process and shared by name: every caller that asks for
// the same name, from any thread, holds the same object.
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace engine {

template <class T>
class NamedCache {
  public:
    /// The thing called `name`, made by `make()` at the first ask. A null from
    /// `make` (no such name) is not kept.
    template <class Make>
    std::shared_ptr<const T> get(std::string_view name, Make make) {
        std::lock_guard guard(mutex_);
        if (auto it = made_.find(name); it != made_.end()) return it->second;
        std::shared_ptr<const T> thing = make();
        if (thing) made_.emplace(std::string(name), thing);
        return thing;
    }

  private:
    std::mutex mutex_;
    std::map<std::string, std::shared_ptr<const T>, std::less<>> made_;
};

}  // namespace engine
