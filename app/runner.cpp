/*
 * Plays a script of commands against the engine, one line at a time, and ends with an exit code: 0
 * when it ran through or the game quit, 1 for a failed expectation, 2 for a script error or a file
 * it cannot read. The first word of a line picks a handler from two tables that Command and
 * Expectation objects fill as they are constructed. TARGET words are looked up in the live scene
 * at each call, and frames() moves the game on. Faults travel as exceptions up to step(), which
 * prints them with the current line; begin() must come before step().
 */
#include "app/runner.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "engine/audio/audio.h"
#include "engine/services/prefs.h"
#include "engine/services/system.h"
#include "engine/services/web.h"

namespace runner {
using engine::Component;
using engine::FieldRef;
using engine::GameObject;
using engine::Value;

namespace {

// The map is built on the first call, so a Command constructed during static initialisation finds
// it ready, whatever order the initialisers run in.
std::map<std::string, Handler>& commands() {
    static std::map<std::string, Handler> m;
    return m;
}
std::map<std::string, Handler>& expectations() {
    static std::map<std::string, Handler> m;
    return m;
}

// Current line, for messages.
long currentLine = 0;

}  // namespace

// Registers by side effect: constructing the object is enough. A second Command of the same name
// replaces the handler of the first.
Command::Command(const char* name, Handler h) {
    commands()[name] = std::move(h);
}
Expectation::Expectation(const char* kind, Handler h) {
    expectations()[kind] = std::move(h);
}

// `expect` is added by hand because execute() handles it itself and it has no entry in the table.
// The sort puts it in its place among names the map already yields in order.
std::vector<std::string> commandNames() {
    std::vector<std::string> names;
    for (const auto& [name, handler] : commands()) names.push_back(name);
    names.push_back("expect");
    std::sort(names.begin(), names.end());
    return names;
}

// Needs no sort: the map's own order is alphabetical.
std::vector<std::string> expectationNames() {
    std::vector<std::string> names;
    for (const auto& [kind, handler] : expectations()) names.push_back(kind);
    return names;
}

// ------------------------------------------------------------------ parsing

std::vector<Word> splitLine(const std::string& line) {
    // A blank or comment line gives no words, which step() takes as nothing to run. `say "a b" #
    // note` gives two words, `say` and `a b`.
    std::vector<Word> words;
    size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
            continue;
        }
        // `#` opens a comment at the start of a line or before a blank;
        // elsewhere it begins a target (`#Name`).
        if (c == '#' &&
            (words.empty() || i + 1 >= line.size() || line[i + 1] == ' ' || line[i + 1] == '\t'))
            break;
        Word w;
        if (c == '"') {
            // Remembered so that parseValue() keeps "5" or "yes" as text instead of reading a
            // number or a boolean.
            w.quoted = true;
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char d = line[i++];
                if (d == '"') {
                    closed = true;
                    break;
                }
                // A backslash that is the last character of the line has nothing to escape; it is
                // kept as text, and the missing closing quote then raises the error below.
                if (d == '\\' && i < line.size()) {
                    char e = line[i++];
                    if (e == 'n')
                        w.text += '\n';
                    else if (e == '"')
                        w.text += '"';
                    else if (e == '\\')
                        w.text += '\\';
                    else
                        throw ScriptError(std::string("unknown escape \\") + e);
                } else {
                    w.text += d;
                }
            }
            if (!closed) throw ScriptError("unterminated text");
        } else {
            // A bare word runs to the next blank; quotes inside it (a target
            // such as #"Name") are kept literally.
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
                w.text += line[i++];
        }
        // A closing quote ends the word even with no blank after it, so `"a"b` makes two words. An
        // empty "" still counts as a word.
        words.push_back(std::move(w));
    }
    return words;
}

// strtod has to use up the whole text, so `3x` is refused. The test on the last character keeps
// out `inf` and `nan`, which strtod would accept, while `5.` and `1e3` pass.
bool Runner::isNumber(const std::string& s) {
    if (s.empty()) return false;
    char* end = nullptr;
    std::strtod(s.c_str(), &end);
    return end && *end == '\0' &&
           (std::isdigit(static_cast<unsigned char>(s.back())) || s.back() == '.');
}

double Runner::number(const Word& w) {
    if (!isNumber(w.text)) throw ScriptError("not a number: " + w.text);
    return std::strtod(w.text.c_str(), nullptr);
}

bool Runner::boolean(const Word& w) {
    if (w.text == "yes" || w.text == "true") return true;
    if (w.text == "no" || w.text == "false") return false;
    throw ScriptError("not yes/no: " + w.text);
}

// The order decides the type: quoted text first, then numbers, yes/no and null, and what remains
// must be a TARGET. A TARGET that is a field gives the value it holds at this moment, not a link
// to it; a misspelt bare word ends as a "bad TARGET" error.
Value Runner::parseValue(const Word& w) {
    if (w.quoted) return w.text;
    if (isNumber(w.text)) {
        // The spelling picks int or float: `3` is an int, while `3.0` and `3e0` are floats. stoi
        // throws for 3000000000, which does not fit a 32-bit int.
        if (w.text.find_first_of(".eE") == std::string::npos) {
            try {
                return std::stoi(w.text);
            } catch (const std::logic_error&) {  // too large for an int
                throw ScriptError("number out of range: " + w.text);
            }
        }
        return static_cast<float>(std::strtod(w.text.c_str(), nullptr));
    }
    if (w.text == "yes" || w.text == "true") return true;
    if (w.text == "no" || w.text == "false") return false;
    if (w.text == "null") return std::monostate{};
    Target t = resolve(w.text);
    if (t.isField()) return t.value();
    if (t.component) return t.component;
    return t.object;
}

// ------------------------------------------------------------------ targets

GameObject* Target::asObject() const {
    // The field is tested first because TargetReader::field() leaves the component or object it
    // started from in place, so `Class.field` has both set and means the field. Converting the
    // value may throw a ValueError, which object() and child() turn into a ScriptError.
    if (isField()) {
        Value v = field.get();
        return engine::toObject(v);
    }
    if (component) return &component->gameObject();
    return object;
}

// The same order as asObject(): the last step written wins over what it started from.
Value Target::value() const {
    if (isField()) return field.get();
    if (component) return component;
    return object;
}

namespace {

// Gives a transform vector as one field: read whole it is text such as "(1, 2, 3)", while `.x`,
// `.y` and `.z` come from `member` as numbers that can be set. An unknown property gives an empty
// FieldRef, which lets objectProperty() look further.
FieldRef transformRef(GameObject* o, const std::string& prop) {
    using engine::Transform;
    struct Access {
        glm::vec3 (Transform::*get)() const;
        void (Transform::*set)(glm::vec3);
    };
    // Pairs each property with its getter and setter, so the lambdas below serve all of them; a
    // new vector property needs just a row here.
    static const std::map<std::string, Access> table = {
        {"position", {&Transform::position, &Transform::setPosition}},
        {"localPosition", {&Transform::localPosition, &Transform::setLocalPosition}},
        {"eulerAngles", {&Transform::eulerAngles, &Transform::setEulerAngles}},
        {"localEulerAngles", {&Transform::localEulerAngles, &Transform::setLocalEulerAngles}},
        {"localScale", {&Transform::localScale, &Transform::setLocalScale}},
    };
    auto it = table.find(prop);
    if (it == table.end()) return {};
    Access a = it->second;
    engine::Ref<GameObject> ref(o);
    FieldRef f;
    f.get = [ref, a] {
        glm::vec3 v = std::invoke(a.get, ref->transform());
        return Value("(" + engine::floatText(v.x) + ", " + engine::floatText(v.y) + ", " +
                     engine::floatText(v.z) + ")");
    };
    // Refused because the whole vector reads as text; writing goes axis by axis.
    f.set = [](const Value&) { throw engine::ValueError("set .x, .y or .z instead"); };
    f.member = [ref, a](std::string_view axis) -> FieldRef {
        // The index goes straight into the glm vector, so -1 must be turned away before the
        // accessors are made.
        int i = axis == "x" ? 0 : axis == "y" ? 1 : axis == "z" ? 2 : -1;
        if (i < 0) throw engine::ValueError("no axis " + std::string(axis));
        FieldRef e;
        e.get = [ref, a, i] {
            if (!ref) throw engine::ValueError("object destroyed");
            return Value(std::invoke(a.get, ref->transform())[i]);
        };
        // The setters take a whole vector, so the current one is read, one axis changed and all
        // three written back: setting x to 5 on (1, 2, 3) writes (5, 2, 3). The Ref is tested at
        // each use because the object may be destroyed after the field was resolved.
        e.set = [ref, a, i](const Value& v) {
            if (!ref) throw engine::ValueError("object destroyed");
            glm::vec3 cur = std::invoke(a.get, ref->transform());
            cur[i] = engine::toFloat(v);
            std::invoke(a.set, ref->transform(), cur);
        };
        return e;
    };
    return f;
}

// Looks up `prop` by rank: the object's own properties, then its transform, then the fields of its
// components. A component field called `name` or `tag` is therefore hidden here and has to be
// reached through its class.
FieldRef objectProperty(GameObject* o, const std::string& prop) {
    engine::Ref<GameObject> ref(o);
    FieldRef f;
    if (prop == "name") {
        // Reading from a destroyed object gives an empty text, and the active flags below read as
        // false, instead of raising an error.
        f.get = [ref] { return Value(ref ? ref->name : std::string()); };
        f.set = [ref](const Value& v) { ref->name = engine::toString(v); };
        return f;
    }
    if (prop == "tag") {
        f.get = [ref] { return Value(ref ? ref->tag : std::string()); };
        f.set = [ref](const Value& v) { ref->tag = engine::toString(v); };
        return f;
    }
    if (prop == "activeSelf") {
        f.get = [ref] { return Value(ref && ref->activeSelf()); };
        f.set = [ref](const Value& v) { ref->setActive(engine::toBool(v)); };
        return f;
    }
    if (prop == "activeInHierarchy") {
        f.get = [ref] { return Value(ref && ref->activeInHierarchy()); };
        f.set = [](const Value&) { throw engine::ValueError("read-only"); };
        return f;
    }
    // The first component that has the field wins, in the order the object holds them.
    if (FieldRef t = transformRef(o, prop); t.get) return t;
    // Otherwise a field of one of the object's components (a slider's value,
    // a text's text, ...).
    for (auto& c : o->components())
        if (FieldRef cf = engine::findField(*c, prop); cf.get) return cf;
    // An empty `get` means "not found"; TargetReader::field() tests for it and reports the name.
    return {};
}

// A component's own fields come first, so one called `enabled` or `name` hides the general
// property. What is not found falls through to the object, which is why `Class.position` reads the
// transform of the object the component sits on.
FieldRef componentProperty(Component* c, const std::string& prop) {
    if (FieldRef f = engine::findField(*c, prop); f.get) return f;
    if (prop == "enabled") {
        engine::Ref<Component> ref(c);
        FieldRef f;
        f.get = [ref] { return Value(ref && ref->enabled()); };
        f.set = [ref](const Value& v) { ref->setEnabled(engine::toBool(v)); };
        return f;
    }
    return objectProperty(&c->gameObject(), prop);
}

/// Reads a TARGET from the left: its head (`#Name`, `Class`, `Class@Name`),
/// then each step (`.field`, `[k]`, `/k`) on what the words before it name.
/// Every fault is a ScriptError that quotes the whole TARGET.
class TargetReader {
  public:
    TargetReader(engine::Engine& engine, const std::string& written)
        : engine_(engine), written_(written) {}

    // The head sets a start and each step replaces or narrows it. `#Car/0.position.x` finds the
    // object Car, moves to its first child, takes its position field and then the x member of
    // that. The character that opens a step is consumed here, so each step method starts just
    // after it.
    Target read() {
        if (written_.empty()) throw bad("empty");
        Target t = written_[0] == '#' ? objectNamed() : componentOfClass();
        while (i_ < written_.size()) {
            const char c = written_[i_++];
            if (c == '.')
                field(t);
            else if (c == '[')
                entry(t);
            else if (c == '/')
                child(t);
            else
                throw bad(std::string("unexpected ") + c);
        }
        return t;
    }

  private:
    ScriptError bad(const std::string& why) const {
        return ScriptError("bad TARGET " + written_ + ": " + why);
    }

    /// Runs `step`; the engine's ValueError (a list index out of range, no
    /// such axis, a destroyed object) is a bad TARGET with its text.
    template <class Step>
    auto orBad(Step&& step) -> decltype(step()) {
        // The return type follows the step's, so the same wrapper serves steps that give a
        // FieldRef and steps that give an object.
        try {
            return step();
        } catch (const engine::ValueError& e) {
            throw bad(e.what());
        }
    }

    /// `k` as `parse` (std::stoul, std::stoi) reads it; what it cannot read
    /// (".5", too large) is a bad `what`.
    template <class Parse>
    auto whole(const std::string& k, const std::string& what, Parse parse) const {
        // stoul and stoi stop at the first character they cannot use and would read `3x` as 3;
        // this test refuses it first.
        if (!Runner::isNumber(k)) throw bad(what + " " + k);
        try {
            // Both errors these functions throw, invalid_argument and out_of_range, are
            // logic_errors.
            return parse(k);
        } catch (const std::logic_error&) {
            throw bad(what + " " + k);
        }
    }

    /// A name up to the next `.`, `/`, `[` or `@`; with `allowQuote`, a
    /// name in double quotes may hold those.
    std::string name(bool allowQuote) {
        // Stops on the separator without consuming it, so the caller can see which step follows.
        // `#"A.B".tag` names the object A.B, whereas `#A.B` asks for the field B of A.
        std::string n;
        if (allowQuote && i_ < written_.size() && written_[i_] == '"') {
            ++i_;
            while (i_ < written_.size() && written_[i_] != '"') n += written_[i_++];
            ++i_;
            return n;
        }
        while (i_ < written_.size() && written_[i_] != '.' && written_[i_] != '/' &&
               written_[i_] != '[' && written_[i_] != '@')
            n += written_[i_++];
        return n;
    }

    Target objectNamed() {
        // Steps over the `#` that read() has looked at but not consumed.
        ++i_;
        const std::string n = name(true);
        Target t;
        t.object = engine_.find(n);
        if (!t.object) throw bad("no active object named " + n);
        return t;
    }

    /// `Class` or `Class@Name`: the first live one in scene order, else the first.
    Target componentOfClass() {
        const std::string cls = name(false);
        std::string on;
        const bool byName = i_ < written_.size() && written_[i_] == '@';
        if (byName) {
            ++i_;
            on = name(true);
        }
        // One pass keeps both candidates: `live` is preferred, and `first` lets a component on an
        // inactive object be named when there is no active one.
        Component* first = nullptr;
        Component* live = nullptr;
        for (auto* o : engine_.objects()) {
            // Destroyed objects can still be in the list and must not be matched.
            if (o->destroyed() || (byName && o->name != on)) continue;
            for (auto& c : o->components()) {
                if (c->className() != cls) continue;
                if (!first) first = c.get();
                if (!live && o->activeInHierarchy()) live = c.get();
            }
        }
        Target t;
        t.component = live ? live : first;
        if (!t.component)
            throw bad(byName ? "no " + cls + " on an object named " + on : "no component " + cls);
        return t;
    }

    /// `.name`: a member of a field's value, or a field or property of a
    /// component or object.
    void field(Target& t) {
        const std::string n = name(false);
        if (n.empty()) throw bad("empty field name");
        FieldRef next;
        // `member` comes before the value: a transform vector reads as text, so its axes could not
        // be reached through the value.
        if (t.isField() && t.field.member) {
            next = orBad([&] { return t.field.member(n); });
        } else if (t.isField()) {
            // Otherwise the step follows the reference the field holds now: in `Class.a.b`, b is
            // looked up on the component or object that a points to, and a null one is an error.
            Value v = t.field.get();
            if (auto* comp = std::get_if<Component*>(&v); comp && *comp)
                next = componentProperty(*comp, n);
            else if (auto* obj = std::get_if<GameObject*>(&v); obj && *obj)
                next = objectProperty(*obj, n);
            else
                throw bad("." + n + " of a value that is not an object");
        } else if (t.component) {
            next = componentProperty(t.component, n);
        } else {
            next = objectProperty(t.object, n);
        }
        if (!next.get) throw bad("no field or property " + n);
        t.field = std::move(next);
    }

    /// `[k]`: entry k of a list field.
    void entry(Target& t) {
        // For `[2]`, i_ stands on the 2: k becomes "2" and i_ moves past the bracket, ready for
        // the next step.
        const std::size_t close = written_.find(']', i_);
        if (close == std::string::npos) throw bad("missing ]");
        const std::string k = written_.substr(i_, close - i_);
        i_ = close + 1;
        // Tested before the index is read, so `[k]` on something that is no list is reported as
        // that, whatever k is.
        if (!t.isField() || !t.field.isList())
            throw bad("[" + k + "] of something that is not a list");
        const std::size_t index =
            whole(k, "index", [](const std::string& s) { return std::stoul(s); });
        t.field = orBad([&] { return t.field.at(index); });
    }

    /// `/k`: child k of the object named so far.
    void child(Target& t) {
        const std::string k = name(false);
        if (!Runner::isNumber(k)) throw bad("child index " + k);
        // A field may hold something that is no object, and the ValueError from converting it
        // becomes a bad TARGET here; a null object passes and is caught by the next test.
        GameObject* o = orBad([&] { return t.asObject(); });
        if (!o) throw bad("/" + k + " of nothing");
        const int index =
            whole(k, "child index", [](const std::string& s) { return std::stoi(s); });
        GameObject* ch = o->child(index);
        if (!ch) throw bad(o->name + " has no child " + k);
        // Starts from an empty Target, because a field or component left over would win over the
        // child in asObject() and value().
        t = Target{};
        t.object = ch;
    }

    engine::Engine& engine_;
    // A reference, so the text must outlive the reader; resolve() uses the reader within a single
    // expression.
    const std::string& written_;
    // The next character to read; the steps share it and move it forward.
    std::size_t i_ = 0;
};

}  // namespace

// Nothing is cached: each call searches the scene as it is now, so the same text can name another
// object after a scene load.
Target Runner::resolve(const std::string& written) {
    return TargetReader(engine_, written).read();
}

// For callers that cannot do without an object: a null result and a failed conversion both become
// a ScriptError, so the reference returned is to a real object.
GameObject& Runner::object(const std::string& target) {
    Target t = resolve(target);
    GameObject* o = nullptr;
    try {
        o = t.asObject();
    } catch (const engine::ValueError& e) {
        throw ScriptError(target + ": " + e.what());
    }
    if (!o) throw ScriptError(target + " is not an object");
    return *o;
}

// -------------------------------------------------------------------- run

Runner::Runner(engine::Engine& engine, std::ostream& out, std::string dataDir)
    : engine_(engine), out_(out), dataDir_(std::move(dataDir)) {
    // A script's requests stay on this machine unless it asks for a server.
    engine::Web::setReach(engine::WebReach::ThisMachine);
    // The reach and the allowed list belong to the process, not to this Runner, so entries from
    // earlier use are dropped.
    engine::Web::clearAllowed();
    // The sink captures `this`, so the destructor has to remove it. The line is copied because the
    // view is good for the length of the call alone.
    logSink_ = engine::Log::addSink([this](engine::LogLevel level, std::string_view line) {
        log_.push_back({level, std::string(line)});
        out_ << (level == engine::LogLevel::Error ? "error: " : "log: ") << line << "\n";
    });
    journalSink_ = engine::Journal::addSink([this](std::string_view line) {
        journal_.emplace_back(line);
        out_ << "sdk: " << line << "\n";
    });
    engine_.onSceneLoaded = [this](engine::Scene& s) { printSceneLine(s); };
}

Runner::~Runner() {
    // Log, journal and engine can outlive this Runner; a callback left in place would write
    // through a dangling `this`.
    engine::Log::removeSink(logSink_);
    engine::Journal::removeSink(journalSink_);
    engine_.onSceneLoaded = nullptr;
}

// Lists each component class on active objects once, in order of first appearance: the set drops
// repeats and the vector keeps the order.
void Runner::printSceneLine(engine::Scene& scene) {
    std::vector<std::string> classes;
    std::set<std::string> seen;
    for (auto* o : engine_.objects()) {
        if (o->destroyed() || !o->activeInHierarchy()) continue;
        for (auto& c : o->components()) {
            std::string n(c->className());
            if (seen.insert(n).second) classes.push_back(n);
        }
    }
    out_ << "runner: scene " << scene.index() << " " << scene.name() << ":";
    for (auto& c : classes) out_ << " " << c;
    out_ << "\n";
}

// The quit flag is tested before a frame, not after, so a quit in the last of the n frames goes
// unnoticed here and the next call that runs a frame throws. With n = 0 nothing is tested. The
// hooks run before each frame and can prepare what it will use.
void Runner::frames(long n) {
    for (long k = 0; k < n; ++k) {
        // The app ends after the frame that asked it to quit.
        if (engine::App::quitRequested()) throw GameQuit();
        for (auto& h : frameHooks_) h();
        engine_.frame(1.0 / 60.0);
    }
}

long Runner::framesFor(const Word& seconds, const char* command) {
    const double s = number(seconds);
    // Written as a negated range so that anything not inside it fails, including an infinity from
    // text such as 1e999. It also keeps lround within what a long can hold.
    if (!(s >= 0 && s <= kMaxWaitSeconds))
        throw ScriptError(std::string(command) + ": " + seconds.text + " s is not between 0 and " +
                          std::to_string(static_cast<long>(kMaxWaitSeconds)) +
                          " s (an hour of play)");
    // Rounds to the nearest frame at 60 a second: 0.5 s is 30 frames, 0.01 s is 0.6 and becomes 1,
    // 0.005 s becomes 0.
    return std::lround(s * 60.0);
}

long Runner::frameCount(const Word& count) {
    const double n = number(count);
    if (!(n >= 0 && n <= kMaxWaitSeconds * 60))
        throw ScriptError("frames: " + count.text + " is not between 0 and " +
                          std::to_string(static_cast<long>(kMaxWaitSeconds * 60)) +
                          " (an hour of play)");
    // A fraction is accepted and rounded, halves upward: 2.5 gives 3.
    return std::lround(n);
}

// Does not return: step() catches the exception, prints the FAIL line and ends the script with
// code 1.
void Runner::fail(const std::string& what) {
    throw ExpectFailed(what);
}

int Runner::run(const std::string& scriptPath) {
    std::error_code ec;
    // Tested first because on some systems a folder opens as a stream and fails only when read.
    // With `ec` a missing path gives false instead of throwing, and the open below reports it.
    if (std::filesystem::is_directory(scriptPath, ec)) {
        out_ << "runner: cannot read " << scriptPath << ": it is a folder, not a script\n";
        return 2;
    }
    // Binary keeps the bytes as they are; a carriage return at the end of a line is skipped as a
    // blank by splitLine().
    std::ifstream in(scriptPath, std::ios::binary);
    if (!in) {
        out_ << "runner: cannot read " << scriptPath << "\n";
        return 2;
    }
    // Read no more than a script can be: a device or a runaway file ends
    // at the cap instead of filling the memory.
    std::string text(kMaxScriptBytes + 1, '\0');
    // The buffer is one byte longer than the cap, so a file exactly at the cap is told apart from
    // a larger one. A shorter file is trimmed to what was read.
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(in.gcount()));
    if (text.size() > kMaxScriptBytes) {
        out_ << "runner: " << scriptPath << " is larger than " << (kMaxScriptBytes >> 20)
             << " MiB; a script is a text of commands\n";
        return 2;
    }
    // Tests bad() and not the stream as a whole, because reaching the end of a short file already
    // sets the fail flag.
    if (in.bad()) {
        out_ << "runner: cannot read " << scriptPath << "\n";
        return 2;
    }
    return runText(text);
}

// Runs the script to its end in one call. A line that yields is simply tried again at once.
int Runner::runText(const std::string& text, bool closingLine) {
    begin(text, closingLine);
    for (;;)
        if (auto code = step()) return *code;
}

void Runner::begin(const std::string& text, bool closingLine) {
    script_.clear();
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) script_.push_back(std::move(line));
    next_ = 0;
    currentLine = 0;
    // 0 stands for "has not quit", which works because lines are counted from 1.
    quitLine_ = 0;
    closingLine_ = closingLine;
}

// Runs at most one line that has words and returns nothing while the script goes on, or the exit
// code once it is over. This lets a caller do other work between lines.
std::optional<int> Runner::step() {
    try {
        while (next_ < script_.size()) {
            // Set before the line is split, so a fault in its quoting is reported with the right
            // number.
            currentLine = static_cast<long>(next_) + 1;
            std::vector<Word> words = splitLine(script_[next_]);
            if (!words.empty()) {
                try {
                    execute(words);
                } catch (const engine::ValueError& e) {
                    // Thrown from the inner handler, so the outer try catches it and reports it
                    // like any other script error.
                    throw ScriptError(e.what());
                }
                if (engine::App::quitRequested() && quitLine_ == 0) quitLine_ = currentLine;
            }
            // Comes after execute(), so a Yield leaves next_ on the same line.
            ++next_;
            if (!words.empty()) return std::nullopt;
        }
        if (quitLine_ > 0) out_ << "runner: the game quit at line " << quitLine_ << "\n";
    } catch (const Yield&) {
        return std::nullopt;  // the same line again on the next call
    } catch (const GameQuit&) {
        // As in a window, the app ends after the frame that quit: what the
        // script says up to the next frame still holds, nothing after it.
        if (quitLine_ == 0 || quitLine_ == currentLine)
            out_ << "runner: the game quit at line " << currentLine << "; the script stops there\n";
        else
            out_ << "runner: the game quit at line " << quitLine_ << "; the script stops at line "
                 << currentLine << ", the first to run a frame after it\n";
    } catch (const ExpectFailed& e) {
        out_ << "FAIL line " << currentLine << ": " << e.what() << "\n";
        out_.flush();
        return 1;
    } catch (const ScriptError& e) {
        out_ << "runner: script error line " << currentLine << ": " << e.what() << "\n";
        out_.flush();
        return 2;
    }
    // Reached at the end of the script and after a quit alike. A failed expectation has returned
    // by now, which is why the failed count can be a fixed 0.
    if (closingLine_) out_ << passed_ << " passed, 0 failed\n";
    out_.flush();
    return 0;
}

// Needs at least one word, which step() has checked. Handlers get the words after their own name:
// for `expect kind a b` that is `a b`, for `cmd a b` likewise.
void Runner::execute(const std::vector<Word>& words) {
    const std::string& cmd = words[0].text;
    std::vector<Word> args(words.begin() + 1, words.end());
    if (cmd == "expect") {
        if (args.empty()) throw ScriptError("expect what?");
        auto it = expectations().find(args[0].text);
        if (it == expectations().end()) throw ScriptError("unknown expectation " + args[0].text);
        it->second(*this, std::vector<Word>(args.begin() + 1, args.end()));
        return;
    }
    auto it = commands().find(cmd);
    if (it == commands().end()) throw ScriptError("unknown command " + cmd);
    it->second(*this, args);
}

}  // namespace runner
