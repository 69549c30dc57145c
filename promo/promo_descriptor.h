#pragma once
// The promotion descriptor: a small JSON document listing the apps the game
// promotes. Shared by the three promotion handlers, each of which keeps its
// own copy, cache file and icons.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/object/fields.h"

namespace promo {

/// One promoted app; each member absent when the descriptor leaves it out.
struct AppItem {
    std::optional<std::string> AppTitle;
    std::optional<std::string> IconUrl;
    std::optional<std::string> Id;
};

/// Most apps a descriptor brings: the rest of a longer list is left out, so
/// a list cannot make a handler fetch, store or draw without end.
inline constexpr int kMaxApps = 32;

/// A parsed descriptor.
struct CrossPromoDescriptor {
    int AppsCount = 0;  ///< entries of the app list when it was parsed (at most kMaxApps)
    int Version = 0;
    std::vector<AppItem> Items;
    int Listed = 0;  ///< entries the list held, those left out included
};

/// Parses descriptor text; nullopt when it is not a JSON object or its
/// Android app list is present but not an array. Keeps the first kMaxApps
/// apps. Logs nothing.
std::optional<CrossPromoDescriptor> parseDescriptor(std::string_view json);

/// The "Version" rule: the member's text read as a decimal integer; a
/// fraction, any other text or a missing member is 0.
int versionOf(std::string_view text);

/// `text` encoded as a URL query value (letters, digits, '-', '.', '_' and
/// '~' stay as they are; every other byte becomes %XX).
std::string encodeQueryValue(std::string_view text);

/// The store page address of a store id.
std::string storePageUrl(std::string_view id);

/// A read-only runner view of a handler's descriptor: "null" or "struct",
/// with members Version and AppsCount.
engine::FieldRef descriptorField(const std::optional<CrossPromoDescriptor>& desc);

}  // namespace promo
