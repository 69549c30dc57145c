/*
 * Keeps the download limits in statics returned by mutable reference, so a change made through one
 * reaches later requests.
 */
#include "promo/promo_handler.h"

namespace promo {

engine::WebOptions& descriptorLimits() {
    static engine::WebOptions o{.maxBytes = 256 * 1024};
    return o;
}

engine::WebOptions& iconLimits() {
    static engine::WebOptions o{.maxBytes = 1024 * 1024};
    return o;
}

engine::FieldRef constantField(std::string_view value) {
    engine::FieldRef f;
    // The getter owns a copy of the text, so it does not depend on the caller's view.
    f.get = [text = std::string(value)] { return engine::Value(text); };
    f.set = [](const engine::Value&) { throw engine::ValueError("a constant"); };
    return f;
}

}  // namespace promo
