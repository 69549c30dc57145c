#pragma once
// A timed sequence that produces a value: the caller waits on the running
// sequence, then reads the last value it produced.
#include <functional>
#include <memory>

#include "engine/engine.h"

namespace promo {

class SequenceWithData {
  public:
    /// Starts target on owner at once; target writes what it produces into
    /// the slot it is given.
    SequenceWithData(engine::Component& owner,
                     const std::function<engine::Sequence(std::shared_ptr<bool> result)>& target)
        : result_(std::make_shared<bool>(false)), finished_(std::make_shared<bool>(false)) {
        owner.start("SequenceWithData", run(target(result_), finished_));
    }

    /// A wait that ends once the wrapped sequence has run to its end.
    engine::Wait coroutine() const {
        return engine::waitUntil([f = finished_] { return *f; });
    }
    /// The last value the wrapped sequence produced (false until it produces one).
    bool result() const { return *result_; }

  private:
    static engine::Sequence run(engine::Sequence target, std::shared_ptr<bool> finished) {
        co_await target;
        *finished = true;
    }
    std::shared_ptr<bool> result_;
    std::shared_ptr<bool> finished_;
};

}  // namespace promo
