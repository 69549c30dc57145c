/*
 * Turns descriptor JSON into a CrossPromoDescriptor, builds store links from app ids and offers a
 * read-only view of the result. Unusable text comes back as nullopt, and the calling handler
 * writes the log line. Missing members do not fail the parse; they stay absent for the handler to
 * replace with empty text.
 */
#include "promo/promo_descriptor.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>

namespace promo {
namespace {

// The list's member: the list key followed by this platform's suffix (the
// other platform's "-iOS" list is never read here).
constexpr std::string_view kAppList = "AppsList";
constexpr std::string_view kAndroid = "-Android";
constexpr std::string_view kStorePage = "https://play.google.com/store/apps/details?id=";

/// A member's value as the descriptor's text reader sees it.
std::optional<std::string> textOf(const nlohmann::json& node, const char* key) {
    if (!node.is_object()) return std::nullopt;
    auto it = node.find(key);
    if (it == node.end() || it->is_null() || it->is_object() || it->is_array()) return std::nullopt;
    if (it->is_string()) return it->get<std::string>();
    // Numbers and booleans become their JSON text, so 42 reads as "42". Strings are returned above
    // because dump() would keep their quotes.
    return it->dump();
}

}  // namespace

int versionOf(std::string_view text) {
    std::string_view s = text;
    // from_chars accepts a leading minus but no plus, so one plus is dropped first: "+7" gives 7.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return 0;
    int value = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    // The whole text must be used up: "1.5" stops at the dot and gives 0, as does a number too
    // large for int.
    if (ec != std::errc() || end != s.data() + s.size()) return 0;
    return value;
}

std::optional<CrossPromoDescriptor> parseDescriptor(std::string_view json) {
    // The last argument turns parse exceptions off; broken text yields a discarded value instead.
    nlohmann::json root = nlohmann::json::parse(json.begin(), json.end(), nullptr, false);
    if (root.is_discarded() || !root.is_object()) return std::nullopt;
    CrossPromoDescriptor desc;
    desc.Version = versionOf(textOf(root, "Version").value_or(""));
    auto list = root.find(std::string(kAppList) + std::string(kAndroid));
    // A missing list is still a valid descriptor, with no apps.
    if (list != root.end()) {
        if (!list->is_array()) return std::nullopt;
        desc.Listed = static_cast<int>(list->size());
        // For 40 entries Listed is 40 and AppsCount 32; parseResponse compares the two to report
        // the cut.
        desc.AppsCount = std::min(desc.Listed, kMaxApps);
        for (int i = 0; i < desc.AppsCount; ++i) {
            const auto& node = (*list)[static_cast<std::size_t>(i)];
            // An entry that is not an object still takes its place with three absent members, so
            // positions keep matching the icon file numbers.
            desc.Items.push_back(
                AppItem{textOf(node, "AppTitle"), textOf(node, "IconUrl"), textOf(node, "Id")});
        }
    }
    return desc;
}

std::string encodeQueryValue(std::string_view text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // Unsigned, so bytes from 128 up shift to 0..15 and index the hex digits correctly.
    for (unsigned char c : text) {
        const bool alnum =
            (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        if (alnum || c == '-' || c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            // High half first, then low: a space (0x20) becomes %20.
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string storePageUrl(std::string_view id) {
    return std::string(kStorePage) + encodeQueryValue(id);
}

engine::FieldRef descriptorField(const std::optional<CrossPromoDescriptor>& desc) {
    engine::FieldRef f;
    // The getters refer to the handler's own optional, so they follow later changes and must not
    // outlive it.
    f.get = [&desc] { return engine::Value(std::string(desc ? "struct" : "null")); };
    f.set = [](const engine::Value&) {
        throw engine::ValueError("the descriptor comes from the server");
    };
    f.member = [&desc](std::string_view name) -> engine::FieldRef {
        // Tested here and again in each getter, as the descriptor may be reset between finding a
        // member and reading it.
        if (!desc) throw engine::ValueError("no descriptor");
        engine::FieldRef m;
        if (name == "Version")
            m.get = [&desc] { return engine::Value(desc ? desc->Version : 0); };
        else if (name == "AppsCount")
            m.get = [&desc] { return engine::Value(desc ? desc->AppsCount : 0); };
        else
            throw engine::ValueError("no field " + std::string(name));
        m.set = [](const engine::Value&) { throw engine::ValueError("read-only"); };
        return m;
    };
    return f;
}

}  // namespace promo
