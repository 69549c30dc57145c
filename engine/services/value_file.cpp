/*
 * Turns JSON text into values and struct fields, with faults that carry the file name and key
 * path. A ValueFile owns the parsed tree, and root() gives a node from which at() and list() make
 * child nodes with longer paths. setFields() collects the fields a struct lists and hands each to
 * setField(), which recurses through groups and lists. Faults travel as ValueFault: in strict mode
 * they reach the caller, otherwise setFields() logs them field by field and goes on.
 */
#include "engine/services/value_file.h"

#include <utility>

#include "engine/services/assets.h"
#include "engine/services/log.h"

namespace engine {

namespace value_file_detail {

std::string kindName(const nlohmann::json& j) {
    if (j.is_object()) return "an object";
    if (j.is_array()) return "a list";
    if (j.is_string()) return "a text";
    if (j.is_boolean()) return "true or false";
    if (j.is_number()) return "a number";
    return "null";
}

// Lets the templates in the header log without the header including log.h.
void logError(const std::string& line) {
    Log::error(line);
}

}  // namespace value_file_detail

ValueNode::ValueNode(const nlohmann::json& j, std::shared_ptr<const std::string> file,
                     std::string key)
    : j_(&j), file_(std::move(file)), key_(std::move(key)) {}

std::string ValueNode::where() const {
    return key_.empty() ? *file_ : *file_ + ": " + key_;
}

// The root has an empty key, so its message reads "assets/a.json: the file is not ..." in place of
// a blank path.
void ValueNode::fault(const std::string& what) const {
    throw ValueFault(*file_ + ": " + (key_.empty() ? std::string("the file") : key_) + " " + what);
}

// The dot is added only below a named key: "at" under "start" becomes "start.at", while "start"
// under the root stays "start".
ValueNode ValueNode::child(const nlohmann::json& j, const std::string& key) const {
    return {j, file_, key_.empty() ? key : key_ + "." + key};
}

bool ValueNode::has(std::string_view key) const {
    return j_->is_object() && j_->contains(key);
}

ValueNode ValueNode::at(std::string_view key) const {
    if (!j_->is_object()) fault("is not an object (" + value_file_detail::kindName(*j_) + ")");
    const auto it = j_->find(key);
    // An absent key has no value to point at, so this object's own JSON is lent to the child; only
    // the path matters, and the fault names the absent key rather than its parent.
    if (it == j_->end()) child(*j_, std::string(key)).fault("is missing");
    return child(*it, std::string(key));
}

std::vector<ValueNode> ValueNode::list() const {
    if (!j_->is_array()) fault("is not a list (" + value_file_detail::kindName(*j_) + ")");
    std::vector<ValueNode> out;
    for (std::size_t k = 0; k < j_->size(); ++k)
        out.push_back({(*j_)[k], file_, key_ + "[" + std::to_string(k) + "]"});
    return out;
}

std::vector<ValueNode> ValueNode::listOr(std::string_view key) const {
    return has(key) ? at(key).list() : std::vector<ValueNode>{};
}

// The kind the field holds now picks the conversion, so the file cannot change it: 2.5 is a fault
// for an int field, while 2 is accepted for a float one.
Value ValueNode::valueFor(const FieldRef& field) const {
    const Value now = field.get();
    if (std::holds_alternative<bool>(now)) return as<bool>();
    if (std::holds_alternative<int>(now)) return as<int>();
    if (std::holds_alternative<float>(now)) return as<float>();
    if (std::holds_alternative<std::string>(now)) return as<std::string>();
    fault("cannot be set from a file");
}

// The order of the tests matters. Fields from readWith() and group() also carry a get and a set,
// but that set throws, so read and each must be tried before the plain assignment at the end.
bool ValueNode::setField(const FieldRef& field, bool strict) const {
    if (field.read) {
        field.read(*this);
        return true;
    }
    if (field.each) return setFields(field.each, strict);
    // A list of values: as many entries as the file gives.
    if (field.assign) {
        const auto entries = list();
        bool ok = true;
        field.assign(entries.size(), [&](std::size_t k, const FieldRef& entry) {
            // setField() stands left of && so that an entry is still set after an earlier one
            // returned false. A thrown fault does leave the list at once.
            ok = entries[k].setField(entry, strict) && ok;
        });
        return ok;
    }
    // A vector (glm::vec2, vec3): one number per component.
    if (field.member && !field.isList()) {
        std::vector<FieldRef> parts;
        // The component count is found by asking for names until one is refused: if x and y are
        // given and z throws ValueError, the list must hold exactly two numbers.
        for (const char* name : {"x", "y", "z", "w"}) {
            try {
                parts.push_back(field.member(name));
            } catch (const ValueError&) {
                break;
            }
        }
        if (parts.empty()) fault("cannot be set from a file");
        const auto entries = list();
        if (entries.size() != parts.size())
            fault("needs " + std::to_string(parts.size()) + " numbers (" + j_->dump() + ")");
        // All numbers are converted before the first is set, so a text in the last place leaves
        // the earlier components untouched.
        std::vector<float> numbers;
        for (const ValueNode& e : entries) numbers.push_back(e.as<float>());
        for (std::size_t k = 0; k < parts.size(); ++k) parts[k].set(numbers[k]);
        return true;
    }
    // A list the scene made (handles on objects): every entry, with nothing
    // set unless all fit.
    if (field.isList()) {
        const auto entries = list();
        if (entries.size() != field.size())
            fault("needs " + std::to_string(field.size()) + " entries (" + j_->dump() + ")");
        std::vector<Value> values;
        for (std::size_t k = 0; k < entries.size(); ++k)
            values.push_back(entries[k].valueFor(field.at(k)));
        for (std::size_t k = 0; k < values.size(); ++k) field.at(k).set(values[k]);
        return true;
    }
    // A field may still refuse a value of the right kind (a handle only its
    // owner fills): that is a fault of this key too, not a crash.
    try {
        field.set(valueFor(field));
    } catch (const ValueError& e) {
        fault(std::string("cannot be set (") + e.what() + ")");
    }
    return true;
}

bool ValueNode::setFields(const std::function<void(FieldVisitor&)>& visit, bool strict) const {
    if (!j_->is_object()) {
        const std::string what = "is not an object (" + value_file_detail::kindName(*j_) + ")";
        if (strict) fault(what);
        value_file_detail::logError(where() + " " + what + "; the defaults are used");
        return false;
    }
    // The fields are gathered first because they are needed twice: to set values, and to recognise
    // unknown keys afterwards. Names are copied, since a string_view does not own its text.
    struct Collect : FieldVisitor {
        std::vector<std::pair<std::string, FieldRef>> fields;
        void visit(std::string_view name, FieldRef ref) override {
            fields.emplace_back(std::string(name), std::move(ref));
        }
    } collect;
    visit(collect);

    bool ok = true;
    for (const auto& [name, ref] : collect.fields) {
        // Without strict, an absent key is no fault: the field keeps its default, nothing is
        // logged and the result stays true.
        if (!has(name)) {
            if (strict && !ref.optional) at(name);  // the fault of a value left out
            continue;
        }
        if (strict) {
            ok = at(name).setField(ref, true) && ok;
            continue;
        }
        // Caught for each field separately, so one bad value costs only its own field and the
        // later ones are still set.
        try {
            ok = at(name).setField(ref, false) && ok;
        } catch (const ValueFault& e) {
            value_file_detail::logError(std::string(e.what()) + "; the default is used");
            ok = false;
        }
    }
    // Unknown keys are only logged, even when strict. A misspelt key in fill's way therefore shows
    // up here, while the field it was meant for quietly keeps its default.
    for (auto it = j_->begin(); it != j_->end(); ++it) {
        if (it.key().starts_with('_')) continue;
        bool known = false;
        for (const auto& f : collect.fields) known = known || f.first == it.key();
        if (!known) {
            value_file_detail::logError(child(it.value(), it.key()).where() +
                                        " is not a value this file can set; it is left out");
            ok = false;
        }
    }
    return ok;
}

// setField() tests read first and so never reaches this set; other code that tries to set the
// field gets a ValueError.
FieldRef readWith(std::function<void(const ValueNode&)> read) {
    FieldRef f;
    f.get = [] { return Value(std::string("from a file")); };
    f.set = [](const Value&) { throw ValueError("set from a file only"); };
    f.read = std::move(read);
    return f;
}

FieldRef group(std::function<void(FieldVisitor&)> fields) {
    FieldRef f;
    f.get = [] { return Value(std::string("group")); };
    f.set = [](const Value&) { throw ValueError("cannot be set whole"); };
    f.each = std::move(fields);
    return f;
}

// The conversion finishes before the assignment, so a faulty list leaves colour as it was; 255,
// 51, 0 becomes 1, 0.2, 0. The field holds a reference, so colour must outlive it.
FieldRef rgb255(glm::vec3& colour) {
    return readWith([&colour](const ValueNode& n) { colour = n.as<glm::vec3>() / 255.0f; });
}

// The tree sits behind a pointer so that moving a ValueFile leaves its address unchanged, and
// nodes already handed out stay valid.
ValueFile::ValueFile(std::shared_ptr<const std::string> file, std::unique_ptr<nlohmann::json> json)
    : file_(std::move(file)), json_(std::move(json)) {}

ValueFile::ValueFile(const std::string& relative) {
    const auto text = readAsset(relative);
    if (!text) throw ValueFault("assets/" + relative + " is missing");
    *this = fromText(relative, *text);
}

ValueFile ValueFile::fromText(const std::string& relative, const std::string& text) {
    ValueFile out(std::make_shared<const std::string>("assets/" + relative),
                  std::make_unique<nlohmann::json>());
    // The file name is already in place here, because parse() puts it into its faults.
    out.parse(text);
    return out;
}

void ValueFile::parse(const std::string& text) {
    try {
        *json_ = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        // The library's exception becomes a ValueFault, so a caller such as fillFromFile() needs
        // to catch just one type.
        throw ValueFault(*file_ + " is not JSON (" + e.what() + ")");
    }
    if (!json_->is_object())
        throw ValueFault(*file_ + " is not a JSON object (" + value_file_detail::kindName(*json_) +
                         ")");
}

// The explicit object matters: a default json is null, which setFields() would report as not an
// object. With {}, has() is false for every key and the fallbacks apply without a log line.
ValueFile ValueFile::empty(const std::string& relative) {
    return ValueFile(std::make_shared<const std::string>("assets/" + relative),
                     std::make_unique<nlohmann::json>(nlohmann::json::object()));
}

}  // namespace engine
