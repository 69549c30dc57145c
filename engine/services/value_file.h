#pragma once
// The shipped value files (JSON under assets/) read one way, so that every
// fault says which file and which key: a file that is missing or is not JSON,
// a key that is missing, a value of the wrong type.
//
//   engine::ValueFile file("levels/level03.json");      // throws ValueFault
//   int time = file.root().get<int>("time");            // throws, naming "time"
//   auto road = file.root().get("road", std::string("dirt"));  // logs, falls back
//   file.root().fill(splashValues);                     // every field of a struct
//   auto values = file.root().read<MenuValues>();       // every field, or throws
//
// A struct lists its values once, in fields(v), as components do; nested
// objects are structs of their own or groups, lists grow to what the file
// holds. fill() keeps the default of a value that does not fit and says so
// in one error line; read() throws ValueFault for it, and for a value the
// file leaves out unless the struct lists it with v.optional(...); the caller
// decides what can still be built without it. Both name file and key, and
// both give one error line for a key that is no value of the struct (keys
// that start with "_" are notes).
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/object/fields.h"

namespace engine {

/// A fault in a value file; what() names the file and the key.
struct ValueFault : std::runtime_error {
    using std::runtime_error::runtime_error;
};

/// One value inside a value file, knowing where it sits ("start.at[1]"). It
/// points into the file's values: keep the ValueFile while using it.
class ValueNode {
  public:
    ValueNode(const nlohmann::json& j, std::shared_ptr<const std::string> file, std::string key);

    /// "assets/levels/level03.json: start.at" (or the file alone for the root).
    std::string where() const;
    /// The key path inside the file ("" for the root).
    const std::string& key() const { return key_; }
    const nlohmann::json& json() const { return *j_; }

    /// Whether this is an object holding key.
    bool has(std::string_view key) const;
    /// The value under key; a fault when this is no object or key is missing.
    ValueNode at(std::string_view key) const;
    /// The entries of a list; a fault when this is not a list.
    std::vector<ValueNode> list() const;
    /// The entries of the list under key, or none when the key is absent.
    std::vector<ValueNode> listOr(std::string_view key) const;

    /// This value as T (bool, integers, floats, std::string, glm::vec2 and
    /// vec3, std::vector and std::map of those); a fault naming the key when
    /// it is of another type.
    template <class T>
    T as() const;
    /// The value under key as T; a fault when it is missing or of another type.
    template <class T>
    T get(std::string_view key) const {
        return at(key).as<T>();
    }
    /// The value under key, or fallback when it is absent; one of another
    /// type gives one error line and the fallback.
    template <class T>
    T get(std::string_view key, T fallback) const;

    /// Sets each field of target (anything with fields(v)) that this object
    /// has. A value that does not fit its field gives one error line and the
    /// field keeps what it held; so does a key that is no field (keys that
    /// start with "_" are notes and are skipped). Returns whether all fitted.
    template <class T>
    bool fill(T& target) const;
    /// Sets every field of target from this object: a value that does not
    /// fit, or one left out that is not optional, throws ValueFault; a key
    /// that is no field gives one error line, as for fill.
    template <class T>
    void read(T& target) const {
        setFields([&target](FieldVisitor& v) { target.fields(v); }, true);
    }
    template <class T>
    T read() const {
        T target;
        read(target);
        return target;
    }

    /// A fault at this value: "FILE: KEY what".
    [[noreturn]] void fault(const std::string& what) const;

  private:
    /// Sets one field from this value; throws ValueFault when it does not
    /// fit (a plain value or a vector is then left as it was). Returns false
    /// when fill's way logged a fault inside it.
    bool setField(const FieldRef& field, bool strict) const;
    /// This value as the kind the field holds now.
    Value valueFor(const FieldRef& field) const;
    /// The fields `visit` lists, from this object: fill's way, or read's when strict.
    bool setFields(const std::function<void(FieldVisitor&)>& visit, bool strict) const;
    ValueNode child(const nlohmann::json& j, const std::string& key) const;

    const nlohmann::json* j_;
    std::shared_ptr<const std::string> file_;
    std::string key_;
};

/// A whole value file, parsed; its root must be a JSON object.
class ValueFile {
  public:
    /// Reads assets/<relative>; a missing file, one that is not JSON or one
    /// whose root is not an object throws ValueFault naming the file.
    explicit ValueFile(const std::string& relative);
    /// An empty object standing for a file that could not be used, so that
    /// every value falls back to its default.
    static ValueFile empty(const std::string& relative);
    /// The values of assets/<relative> given as text (read already, or made
    /// by a test); faults as for a file read.
    static ValueFile fromText(const std::string& relative, const std::string& text);

    ValueNode root() const { return {*json_, file_, ""}; }

  private:
    ValueFile(std::shared_ptr<const std::string> file, std::unique_ptr<nlohmann::json> json);
    void parse(const std::string& text);
    std::shared_ptr<const std::string> file_;
    std::unique_ptr<nlohmann::json> json_;
};

/// A field with its own rule for how a file writes it: `read` sets it from
/// the file's value, throwing ValueFault (node.fault) when that does not fit.
FieldRef readWith(std::function<void(const ValueNode&)> read);
/// A field the file writes as anything as<T>() reads (a map of texts, ...).
template <class T>
FieldRef readAs(T& target) {
    return readWith([&target](const ValueNode& n) { target = n.as<T>(); });
}
/// A std::optional field, set when the file has it (list it with v.optional).
template <class T>
FieldRef readOptional(std::optional<T>& slot) {
    return readWith([&slot](const ValueNode& n) {
        if constexpr (HasFields<T>)
            slot = n.read<T>();
        else
            slot = n.as<T>();
    });
}
/// Values that the file keeps in an object of their own, set in a struct
/// that does not: v.visit("clip", group([&](FieldVisitor& g) { g("name", clipName); }))
FieldRef group(std::function<void(FieldVisitor&)> fields);
/// A colour the file writes as three numbers from 0 to 255.
FieldRef rgb255(glm::vec3& colour);

/// Reads assets/<relative> and fills target from it; a file that cannot be
/// read gives one error line and leaves target as it was. Returns whether
/// the file was read and every value fitted.
template <class T>
bool fillFromFile(const std::string& relative, T& target);

// ------------------------------------------------------------ templates

namespace value_file_detail {
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsStringMap : std::false_type {};
template <class V>
struct IsStringMap<std::map<std::string, V>> : std::true_type {};
/// What kind of JSON value j is, for an error line ("a list", "a text").
std::string kindName(const nlohmann::json& j);
void logError(const std::string& line);
}  // namespace value_file_detail

template <class T>
T ValueNode::as() const {
    using U = std::remove_cvref_t<T>;
    const nlohmann::json& j = *j_;
    if constexpr (std::is_same_v<U, bool>) {
        if (!j.is_boolean()) fault("is not true or false (" + j.dump() + ")");
        return j.get<bool>();
    } else if constexpr (std::is_integral_v<U>) {
        const bool fits = j.is_number_unsigned()  ? std::in_range<U>(j.get<std::uint64_t>())
                          : j.is_number_integer() ? std::in_range<U>(j.get<std::int64_t>())
                                                  : false;
        if (!fits) fault("is not a whole number in range (" + j.dump() + ")");
        return j.get<U>();
    } else if constexpr (std::is_floating_point_v<U>) {
        if (!j.is_number()) fault("is not a number (" + j.dump() + ")");
        return j.get<U>();
    } else if constexpr (std::is_same_v<U, std::string>) {
        if (!j.is_string()) fault("is not a text (" + j.dump() + ")");
        return j.get<std::string>();
    } else if constexpr (std::is_same_v<U, glm::vec2> || std::is_same_v<U, glm::vec3>) {
        constexpr auto n = static_cast<std::size_t>(U::length());
        const auto numbers = as<std::vector<float>>();
        if (numbers.size() != n)
            fault("needs " + std::to_string(n) + " numbers (" + j.dump() + ")");
        U out;
        for (std::size_t k = 0; k < n; ++k) out[static_cast<int>(k)] = numbers[k];
        return out;
    } else if constexpr (value_file_detail::IsVector<U>::value) {
        U out;
        for (const ValueNode& e : list()) out.push_back(e.as<typename U::value_type>());
        return out;
    } else if constexpr (value_file_detail::IsStringMap<U>::value) {
        if (!j.is_object()) fault("is not an object (" + value_file_detail::kindName(j) + ")");
        U out;
        for (auto it = j.begin(); it != j.end(); ++it)
            out.emplace(it.key(), child(it.value(), it.key()).as<typename U::mapped_type>());
        return out;
    } else {
        static_assert(sizeof(U) == 0, "no reader for this type");
    }
}

template <class T>
T ValueNode::get(std::string_view key, T fallback) const {
    if (!has(key)) return fallback;
    try {
        return at(key).as<T>();
    } catch (const ValueFault& e) {
        value_file_detail::logError(std::string(e.what()) + "; the default is used");
        return fallback;
    }
}

template <class T>
bool ValueNode::fill(T& target) const {
    return setFields([&target](FieldVisitor& v) { target.fields(v); }, false);
}

template <class T>
bool fillFromFile(const std::string& relative, T& target) {
    try {
        return ValueFile(relative).root().fill(target);
    } catch (const ValueFault& e) {
        value_file_detail::logError(std::string(e.what()) + "; the defaults are used");
        return false;
    }
}

}  // namespace engine
