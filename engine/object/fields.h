#pragma once
// The field / operation visitor: every component lists its scene-set fields
// and its public operations in one place, so scene data, controls, the
// scenario runner and the debug dump can reach them by name.
//
//   void fields(FieldVisitor& v) override {
//       TRACTOR_FIELDS(v, LevelTime, Timer);
//       v.optional("lift", liftSpeed);  // a key that is not the member's name
//   }
//   void operations(OperationVisitor& v) override {
//       TRACTOR_OPERATIONS(v, MianMenu, Select_Mode, Select_Level);
//   }
//
// The list macros exist so that a key which is the member's own name is
// written once: a scene file's key and the member it sets cannot drift apart
// when one of them is renamed.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

#include "engine/object/game_object.h"
#include "engine/object/value.h"

/// `TRACTOR_FIELDS(v, a, b)` is `v("a", a); v("b", b);`.
#define TRACTOR_FIELDS(v, ...) TRACTOR_FOR_EACH_(TRACTOR_FIELD_, v, __VA_ARGS__)
/// `TRACTOR_OPERATIONS(v, C, f, g)` is `v("f", this, &C::f); v("g", this, &C::g);`.
#define TRACTOR_OPERATIONS(v, C, ...) TRACTOR_FOR_EACH_(TRACTOR_OPERATION_, (v, C), __VA_ARGS__)

#define TRACTOR_FIELD_(v, name) v(#name, name)
#define TRACTOR_OPERATION_(vc, name) TRACTOR_OPERATION_IN_(TRACTOR_UNPACK_ vc, name)
#define TRACTOR_OPERATION_IN_(...) TRACTOR_OPERATION_CALL_(__VA_ARGS__)
#define TRACTOR_OPERATION_CALL_(v, C, name) v(#name, this, &C::name)
#define TRACTOR_UNPACK_(...) __VA_ARGS__

// Applies m(arg, x) to each x in turn, with `;` between. Each rescan of TRACTOR_EXPAND_ takes one
// step; five levels of four give over 300 rescans, so a list may hold
// 256 names (the longest today holds far fewer).
#define TRACTOR_FOR_EACH_(m, arg, ...) \
    __VA_OPT__(TRACTOR_EXPAND_(TRACTOR_FOR_EACH_STEP_(m, arg, __VA_ARGS__)))
#define TRACTOR_FOR_EACH_STEP_(m, arg, x, ...) \
    m(arg, x) __VA_OPT__(; TRACTOR_FOR_EACH_AGAIN_ TRACTOR_PARENS_(m, arg, __VA_ARGS__))
#define TRACTOR_FOR_EACH_AGAIN_() TRACTOR_FOR_EACH_STEP_
#define TRACTOR_PARENS_ ()
#define TRACTOR_EXPAND_(...) \
    TRACTOR_EXPAND4_(TRACTOR_EXPAND4_(TRACTOR_EXPAND4_(TRACTOR_EXPAND4_(__VA_ARGS__))))
#define TRACTOR_EXPAND4_(...) \
    TRACTOR_EXPAND3_(TRACTOR_EXPAND3_(TRACTOR_EXPAND3_(TRACTOR_EXPAND3_(__VA_ARGS__))))
#define TRACTOR_EXPAND3_(...) \
    TRACTOR_EXPAND2_(TRACTOR_EXPAND2_(TRACTOR_EXPAND2_(TRACTOR_EXPAND2_(__VA_ARGS__))))
#define TRACTOR_EXPAND2_(...) \
    TRACTOR_EXPAND1_(TRACTOR_EXPAND1_(TRACTOR_EXPAND1_(TRACTOR_EXPAND1_(__VA_ARGS__))))
#define TRACTOR_EXPAND1_(...) __VA_ARGS__

namespace engine {

class FieldVisitor;
class ValueNode;

/// A handle on one field: read, write, and for lists, entries.
struct FieldRef {
    std::function<Value()> get;
    std::function<void(const Value&)> set;             // throws ValueError
    std::function<std::size_t()> size;                 // lists only
    std::function<FieldRef(std::size_t)> at;           // lists only
    std::function<FieldRef(std::string_view)> member;  // structs and vectors: x, y, ...
    // What a value file needs beyond that (see engine/services/value_file.h).
    /// Lists of values, not handles: makes the list n fresh entries, each
    /// handed to `fill`; the list is left as it was when `fill` throws.
    using Fill = std::function<void(std::size_t, const FieldRef&)>;
    std::function<void(std::size_t n, const Fill& fill)> assign;
    /// Structs and groups: lists the fields inside.
    std::function<void(FieldVisitor&)> each;
    /// A value with a rule of its own for how a file writes it (a colour in
    /// 0 to 255, one of a few words); throws ValueFault when it does not fit.
    std::function<void(const ValueNode&)> read;
    /// A value file may leave it out (else leaving it out is a fault).
    bool optional = false;
    bool isList() const { return static_cast<bool>(size); }
};

/// A plain struct (not a component) that lists its own fields, like a material.
template <class T>
concept HasFields = !std::is_base_of_v<Component, T> && requires(T & t, FieldVisitor& v) {
    t.fields(v);
};
template <class T>
FieldRef structFieldRef(T& ref);

// Conversions between Value and the field types components use.
template <class T>
struct ValueTraits;

int toInt(const Value& v);
float toFloat(const Value& v);
bool toBool(const Value& v);
std::string toString(const Value& v);
GameObject* toObject(const Value& v);
Component* toComponentBase(const Value& v);

template <class T>
T* toComponent(const Value& v) {
    if (auto* c = std::get_if<Component*>(&v)) {
        if (!*c) return nullptr;
        if (auto* t = dynamic_cast<T*>(*c)) return t;
        return (*c)->gameObject().template getComponent<T>();
    }
    if (auto* o = std::get_if<GameObject*>(&v)) {
        if (!*o) return nullptr;
        if constexpr (std::is_same_v<T, Transform>)
            return &(*o)->transform();
        else
            return (*o)->template getComponent<T>();
    }
    if (std::holds_alternative<std::monostate>(v)) return nullptr;
    throw ValueError("not an object: " + toText(v));
}

template <class T>
T fromValue(const Value& v) {
    using U = std::remove_cvref_t<T>;
    if constexpr (std::is_same_v<U, bool>)
        return toBool(v);
    else if constexpr (std::is_enum_v<U>)
        return static_cast<U>(toInt(v));
    else if constexpr (std::is_integral_v<U>)
        return static_cast<U>(toInt(v));
    else if constexpr (std::is_floating_point_v<U>)
        return static_cast<U>(toFloat(v));
    else if constexpr (std::is_same_v<U, std::string>)
        return toString(v);
    else if constexpr (std::is_same_v<U, std::string_view>)
        static_assert(sizeof(U) == 0, "a view would outlive its text: convert to std::string");
    else if constexpr (std::is_same_v<U, GameObject*>)
        return toObject(v);
    else if constexpr (std::is_pointer_v<U>)
        return toComponent<std::remove_pointer_t<U>>(v);
    else if constexpr (requires { typename U::element_type; }) {  // Ref<T>
        using E = std::remove_pointer_t<decltype(std::declval<U>().get())>;
        if constexpr (std::is_same_v<E, GameObject>)
            return U(toObject(v));
        else
            return U(toComponent<E>(v));
    } else
        static_assert(sizeof(U) == 0, "unsupported field type");
}

template <class T>
Value toValue(const T& x) {
    using U = std::remove_cvref_t<T>;
    if constexpr (std::is_same_v<U, bool>)
        return x;
    else if constexpr (std::is_enum_v<U>)
        return static_cast<int>(x);
    else if constexpr (std::is_integral_v<U>)
        return static_cast<int>(x);
    else if constexpr (std::is_floating_point_v<U>)
        return static_cast<float>(x);
    else if constexpr (std::is_same_v<U, std::string>)
        return x;
    else if constexpr (std::is_same_v<U, GameObject*>)
        return x;
    else if constexpr (std::is_same_v<U, Transform*>)
        return x ? &x->gameObject() : static_cast<GameObject*>(nullptr);
    else if constexpr (std::is_pointer_v<U>)
        return static_cast<Component*>(x);
    else if constexpr (requires { x.get(); })
        return toValue(x.get());
    else
        static_assert(sizeof(U) == 0, "unsupported field type");
}

FieldRef vecFieldRef(float* data, int n, std::function<void()> changed = {});

inline FieldRef makeFieldRef(glm::vec2& v) {
    return vecFieldRef(&v.x, 2);
}
inline FieldRef makeFieldRef(glm::vec3& v) {
    return vecFieldRef(&v.x, 3);
}

template <class T>
requires HasFields<T> FieldRef makeFieldRef(T& ref) {
    return structFieldRef(ref);
}

template <class T>
requires HasFields<T> FieldRef makeFieldRef(T*& ref) {
    FieldRef f;
    f.get = [&ref] { return Value(ref ? std::string("struct") : std::string("null")); };
    f.set = [](const Value&) { throw ValueError("cannot be set whole"); };
    f.member = [&ref](std::string_view name) -> FieldRef {
        if (!ref) throw ValueError("null");
        return structFieldRef(*ref).member(name);
    };
    return f;
}

/// A field holding a shared thing that only the game sets (a clip, a texture,
/// a sprite): reads as the thing's name; a write is refused, saying that
/// `what` ("a clip") is set by the game.
template <class T>
FieldRef nameFieldRef(std::shared_ptr<T>& held, std::string_view what) {
    FieldRef f;
    f.get = [&held] { return Value(held ? held->name : std::string()); };
    f.set = [what = std::string(what)](const Value&) {
        throw ValueError(what + " is set by the game");
    };
    return f;
}

template <class T>
FieldRef makeFieldRef(T& ref) {
    FieldRef f;
    f.get = [&ref] { return toValue(ref); };
    f.set = [&ref](const Value& v) { ref = fromValue<T>(v); };
    return f;
}

/// Ref<T> and shared_ptr<T>: a handle on something made elsewhere.
template <class T>
concept Handle = requires {
    typename T::element_type;
};
/// Entries a value file can make afresh: values, not handles on objects.
template <class T>
concept FreshEntry = std::is_default_constructible_v<T> && !std::is_same_v<T, bool> &&
                     !std::is_pointer_v<T> && !Handle<T>;

/// A list field: its size, and entry k as `entry(k)` gives it (an index past
/// the end is refused). The list cannot be set whole.
template <class List, class Entry>
FieldRef listFieldRef(List& list, Entry entry) {
    FieldRef f;
    f.get = [&list] { return Value(static_cast<int>(list.size())); };
    f.set = [](const Value&) { throw ValueError("a list cannot be set whole"); };
    f.size = [&list] { return list.size(); };
    f.at = [&list, entry](std::size_t k) -> FieldRef {
        if (k >= list.size()) throw ValueError("index " + std::to_string(k) + " out of range");
        return entry(k);
    };
    return f;
}

template <class T>
FieldRef makeFieldRef(std::vector<T>& list) {
    FieldRef f = listFieldRef(list, [&list](std::size_t k) -> FieldRef {
        if constexpr (std::is_same_v<T, bool>) {
            FieldRef e;  // vector<bool> has no references
            e.get = [&list, k] { return Value(static_cast<bool>(list[k])); };
            e.set = [&list, k](const Value& v) { list[k] = toBool(v); };
            return e;
        } else {
            return makeFieldRef(list[k]);
        }
    });
    if constexpr (FreshEntry<T>) {
        f.assign = [&list](std::size_t n, const FieldRef::Fill& fill) {
            std::vector<T> fresh(n);
            for (std::size_t k = 0; k < n; ++k) fill(k, makeFieldRef(fresh[k]));
            list = std::move(fresh);
        };
    }
    return f;
}

class FieldVisitor {
  public:
    virtual ~FieldVisitor() = default;
    virtual void visit(std::string_view name, FieldRef ref) = 0;
    template <class T>
    void operator()(std::string_view name, T& ref) {
        visit(name, makeFieldRef(ref));
    }
    /// A field a value file may leave out.
    template <class T>
    void optional(std::string_view name, T& ref) {
        optional(name, makeFieldRef(ref));
    }
    void optional(std::string_view name, FieldRef ref) {
        ref.optional = true;
        visit(name, std::move(ref));
    }
};

template <class T>
FieldRef structFieldRef(T& ref) {
    struct Finder : FieldVisitor {
        std::string_view want;
        FieldRef found;
        void visit(std::string_view name, FieldRef r) override {
            if (!found.get && name == want) found = std::move(r);
        }
    };
    FieldRef f;
    f.get = [] { return Value(std::string("struct")); };
    f.set = [](const Value&) { throw ValueError("cannot be set whole"); };
    f.each = [&ref](FieldVisitor& v) { ref.fields(v); };
    f.member = [&ref](std::string_view name) -> FieldRef {
        Finder finder;
        finder.want = name;
        ref.fields(finder);
        if (!finder.found.get) throw ValueError("no field " + std::string(name));
        return finder.found;
    };
    return f;
}

/// An operation bound by name; arguments arrive as Values.
using Operation = std::function<Value(const std::vector<Value>&)>;

class OperationVisitor {
  public:
    virtual ~OperationVisitor() = default;
    virtual void visit(std::string_view name, int arity, Operation op) = 0;

    template <class C, class R, class... A>
    void operator()(std::string_view name, C* self, R (C::*fn)(A...)) {
        visit(name, static_cast<int>(sizeof...(A)),
              [self, fn](const std::vector<Value>& args) -> Value {
                  if (args.size() != sizeof...(A))
                      throw ValueError("expects " + std::to_string(sizeof...(A)) + " argument(s)");
                  return call(self, fn, args, std::index_sequence_for<A...>{});
              });
    }

  private:
    /// What an argument is converted to and held in for the whole call: an
    /// operation that takes a text view or a reference reads it while it runs.
    template <class A>
    using Held = std::conditional_t<std::is_same_v<std::remove_cvref_t<A>, std::string_view>,
                                    std::string, std::remove_cvref_t<A>>;

    template <class C, class R, class... A, std::size_t... I>
    static Value call(C* self, R (C::*fn)(A...), const std::vector<Value>& args,
                      std::index_sequence<I...>) {
        // Braces convert the arguments in order, first to last.
        [[maybe_unused]] std::tuple<Held<A>...> held{fromValue<Held<A>>(args[I])...};
        if constexpr (std::is_void_v<R>) {
            (self->*fn)(std::get<I>(held)...);
            return {};
        } else {
            return toValue((self->*fn)(std::get<I>(held)...));
        }
    }
};

/// Finds a field of a component by name (nullopt-like: empty get when absent).
FieldRef findField(Component& c, std::string_view name);
/// Finds an operation of a component by name; empty when absent.
Operation findOperation(Component& c, std::string_view name, int* arity = nullptr);
/// Calls fn for each field of c.
void eachField(Component& c, const std::function<void(std::string_view, const FieldRef&)>& fn);

}  // namespace engine
