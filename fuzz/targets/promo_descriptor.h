#pragma once
// Promotion descriptors as a server or a damaged cache file could hand them
// over: parsed, and every part the handlers use afterwards (the version, the
// store page address built from each id) made from the result.
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "promo/promo_descriptor.h"

namespace fuzz_targets {

inline void promoDescriptor(std::span<const std::uint8_t> data) {
    const std::string_view text(reinterpret_cast<const char*>(data.data()), data.size());
    const auto desc = promo::parseDescriptor(text);
    promo::versionOf(text);
    if (!desc) return;
    if (desc->AppsCount != static_cast<int>(desc->Items.size()))
        throw std::logic_error("the app count differs from the list read");
    for (const auto& item : desc->Items) {
        if (!item.Id) continue;
        const std::string url = promo::storePageUrl(*item.Id);
        // An id must never reach the address as anything but a query value.
        for (const char c : url.substr(url.find('=') + 1))
            if (c == '&' || c == '#' || c == '?' || c == '/' || c == ' ' ||
                static_cast<unsigned char>(c) >= 0x80 || static_cast<unsigned char>(c) < 0x20)
                throw std::logic_error("store id not encoded: " + url);
    }
}

}  // namespace fuzz_targets
