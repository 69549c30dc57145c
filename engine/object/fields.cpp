/*
 * Converts Values to text and plain types, and reaches a component's fields and operations by
 * name. Lookups hand a small visitor to the component's own listing method, which offers it the
 * entries one by one; the visitor keeps the first match or forwards each entry to a callback. A
 * conversion that does not fit throws ValueError with the value's text.
 */
#include "engine/object/fields.h"

#include <cmath>
#include <cstdio>

namespace engine {

std::string floatText(double f) {
    if (std::isnan(f)) return "nan";
    // Whole numbers below 1e15 print in full: 1000000 stays as it is, where %.6g would give 1e+06.
    // Infinity equals its own floor but fails the size test, so it goes to %.6g.
    if (f == std::floor(f) && std::abs(f) < 1e15) {
        char b[32];
        std::snprintf(b, sizeof b, "%.0f", f);
        return b;
    }
    char b[64];
    std::snprintf(b, sizeof b, "%.6g", f);
    return b;
}

std::string toText(const Value& v) {
    struct {
        std::string operator()(std::monostate) const { return "null"; }
        std::string operator()(bool b) const { return b ? "true" : "false"; }
        std::string operator()(int i) const { return std::to_string(i); }
        std::string operator()(float f) const { return floatText(f); }
        std::string operator()(const std::string& s) const { return s; }
        std::string operator()(GameObject* o) const { return o ? o->name : "null"; }
        std::string operator()(Component* c) const {
            return c ? std::string(c->className()) + "@" + c->gameObject().name : "null";
        }
    } visitor;
    return std::visit(visitor, v);
}

int toInt(const Value& v) {
    if (auto* i = std::get_if<int>(&v)) return *i;
    // The cast drops the fraction toward zero: 2.9 gives 2 and -2.9 gives -2.
    if (auto* f = std::get_if<float>(&v)) return static_cast<int>(*f);
    if (auto* b = std::get_if<bool>(&v)) return *b ? 1 : 0;
    throw ValueError("not a number: " + toText(v));
}

// Unlike toInt, this refuses a bool.
float toFloat(const Value& v) {
    if (auto* f = std::get_if<float>(&v)) return *f;
    if (auto* i = std::get_if<int>(&v)) return static_cast<float>(*i);
    throw ValueError("not a number: " + toText(v));
}

// An int is accepted but a float is not: 1 is true, 1.0 throws.
bool toBool(const Value& v) {
    if (auto* b = std::get_if<bool>(&v)) return *b;
    if (auto* i = std::get_if<int>(&v)) return *i != 0;
    throw ValueError("not a boolean: " + toText(v));
}

std::string toString(const Value& v) {
    if (auto* s = std::get_if<std::string>(&v)) return *s;
    // A null Value becomes empty text here, while a null object or component pointer still reads
    // "null" through toText.
    if (std::holds_alternative<std::monostate>(v)) return {};
    return toText(v);
}

GameObject* toObject(const Value& v) {
    if (auto* o = std::get_if<GameObject*>(&v)) return *o;
    if (auto* c = std::get_if<Component*>(&v)) return *c ? &(*c)->gameObject() : nullptr;
    if (std::holds_alternative<std::monostate>(v)) return nullptr;
    throw ValueError("not an object: " + toText(v));
}

Component* toComponentBase(const Value& v) {
    if (auto* c = std::get_if<Component*>(&v)) return *c;
    if (std::holds_alternative<std::monostate>(v)) return nullptr;
    throw ValueError("not a component: " + toText(v));
}

// The handle and the ones its member gives keep the raw pointer, so data must point at n
// consecutive floats that outlive them all. Values 1, 0.5 and 2 read as "(1, 0.5, 2)".
FieldRef vecFieldRef(float* data, int n, std::function<void()> changed) {
    FieldRef f;
    f.get = [data, n] {
        std::string s = "(";
        for (int i = 0; i < n; ++i) s += (i ? ", " : "") + floatText(data[i]);
        return Value(s + ")");
    };
    f.set = [](const Value&) { throw ValueError("set .x, .y or .z instead"); };
    f.member = [data, n, changed](std::string_view name) -> FieldRef {
        int i = name == "x" ? 0 : name == "y" ? 1 : name == "z" ? 2 : name == "w" ? 3 : -1;
        // Names past the vector's length are refused too: z is index 2, which a two-float vector
        // does not have.
        if (i < 0 || i >= n) throw ValueError("no component " + std::string(name));
        FieldRef e;
        e.get = [p = data + i] { return Value(*p); };
        // A value that toFloat refuses throws before the write, so the float keeps its old value
        // and changed is not called.
        e.set = [p = data + i, changed](const Value& v) {
            *p = toFloat(v);
            if (changed) changed();
        };
        return e;
    };
    return f;
}

namespace {
struct Finder : FieldVisitor {
    std::string_view want;
    FieldRef found;
    void visit(std::string_view name, FieldRef ref) override {
        // A filled get marks that a match was found, so the first field of a given name wins.
        if (!found.get && name == want) found = std::move(ref);
    }
};
struct OpFinder : OperationVisitor {
    std::string_view want;
    Operation found;
    int arity = 0;
    void visit(std::string_view name, int n, Operation op) override {
        if (!found && name == want) {
            found = std::move(op);
            arity = n;
        }
    }
};
struct Each : FieldVisitor {
    // Borrowed from eachField's caller, which keeps it alive for the whole visit.
    const std::function<void(std::string_view, const FieldRef&)>* fn;
    void visit(std::string_view name, FieldRef ref) override { (*fn)(name, ref); }
};
}  // namespace

FieldRef findField(Component& c, std::string_view name) {
    Finder f;
    f.want = name;
    c.fields(f);
    return f.found;
}

Operation findOperation(Component& c, std::string_view name, int* arity) {
    OpFinder f;
    f.want = name;
    c.operations(f);
    // Arity is 0 for an absent name as well as for an operation without arguments; only the
    // returned operation tells them apart.
    if (arity) *arity = f.arity;
    return f.found;
}

void eachField(Component& c, const std::function<void(std::string_view, const FieldRef&)>& fn) {
    Each e;
    e.fn = &fn;
    c.fields(e);
}

}  // namespace engine
