// The runner's core commands and expectations.
#include <cmath>
#include <functional>

#include "app/runner.h"
#include "core/tags.h"
#include "engine/audio/audio.h"
#include "engine/services/prefs.h"
#include "engine/services/web.h"
#include "engine/ui/widgets.h"

namespace runner {
namespace {
using engine::Value;

// Gives scripts their general commands (loading scenes, running frames, setting fields, calling
// operations, printing) and the `expect` kinds that check the outcome. File-level Command and
// Expectation objects register the handlers during static initialisation. Commands act on the
// engine through the Runner; an expectation reads state and ends in pass() or in fail(), which
// does not return, while a badly written line raises ScriptError instead. `expect log`, `error`
// and `sdk` move a cursor kept in the Runner past each match, so a script must expect lines in the
// order they came; `nolog` and `nosdk` look from the cursor without moving it.
void need(const std::vector<Word>& a, size_t n, const char* usage) {
    if (a.size() < n) throw ScriptError(std::string("usage: ") + usage);
}

// Quotes mark a text in the output, so that the text "5" and the number 5 can be told apart in a
// failure.
std::string shown(const Value& v) {
    if (auto* s = std::get_if<std::string>(&v)) return "\"" + *s + "\"";
    return engine::toText(v);
}

/// Whether a value equals what the script expects (floats within 1e-4).
bool matches(const Value& actual, const Word& want) {
    // An int is compared as a double rather than by cutting the expected number down, so 3 does
    // not match 3.5.
    if (auto* i = std::get_if<int>(&actual))
        return Runner::isNumber(want.text) && std::abs(*i - Runner::number(want)) < 1e-4;
    // The tolerance is needed because a float widened to double is rarely the decimal the script
    // wrote: 0.1f is about 0.1000000015, which would fail an exact test against 0.1.
    if (auto* f = std::get_if<float>(&actual))
        return Runner::isNumber(want.text) && std::abs(*f - Runner::number(want)) < 1e-4;
    // A word that is neither a yes nor a no makes the match fail; it is not a script error here.
    if (auto* b = std::get_if<bool>(&actual)) {
        if (want.text == "yes" || want.text == "true" || want.text == "1") return *b;
        if (want.text == "no" || want.text == "false" || want.text == "0") return !*b;
        return false;
    }
    if (auto* s = std::get_if<std::string>(&actual)) return *s == want.text;
    // An empty value, such as the result of an operation that returns nothing, is written `null`
    // in a script.
    if (std::holds_alternative<std::monostate>(actual)) return want.text == "null";
    return engine::toText(actual) == want.text;
}

/// A script that writes a web address into the game asks for requests to
/// that server: its host is let through although the run stays on this
/// machine otherwise.
void allowIfUrl(const Value& v) {
    // rfind with position 0 tests only the start of the text, so an address further inside a text
    // does not open its host.
    if (auto* s = std::get_if<std::string>(&v);
        s && (s->rfind("http://", 0) == 0 || s->rfind("https://", 0) == 0))
        engine::Web::allow(*s);
}

/// A named field of the first component on the object that has it.
engine::FieldRef widgetField(engine::GameObject& o, const char* name) {
    // Components are tried in the object's own order; when none has the field, the FieldRef
    // returned has an empty `get`, which callers must test before they read it.
    for (auto& c : o.components())
        if (auto f = engine::findField(*c, name); f.get) return f;
    return {};
}

// Scene 0 is loaded directly and no frame is run here, unlike `load`, which goes through a frame.
const Command boot("boot", [](Runner& r, const std::vector<Word>&) { r.engine().loadSceneNow(0); });

const Command load("load", [](Runner& r, const std::vector<Word>& a) {
    need(a, 1, "load N|NAME");
    // A word that reads as a number is taken as an index, so a scene whose name is a number can
    // only be reached by its index. Names are looked up first to turn a misspelt one into a script
    // error.
    if (Runner::isNumber(a[0].text))
        r.engine().loadScene(static_cast<int>(Runner::number(a[0])));
    else if (r.engine().sceneIndexOf(a[0].text) < 0)
        throw ScriptError("no scene named " + a[0].text);
    else
        r.engine().loadScene(a[0].text);
    // A load happens at the end of a frame, as the game does it.
    r.frames(1);
});

const Command waitCmd("wait", [](Runner& r, const std::vector<Word>& a) {
    need(a, 1, "wait S");
    // framesFor() checks the limit before the first frame runs. `wait 2` comes to 120 frames at
    // 1/60 s each; a quit by the game cuts them short with GameQuit.
    r.frames(Runner::framesFor(a[0], "wait"));
});

const Command framesCmd("frames", [](Runner& r, const std::vector<Word>& a) {
    need(a, 1, "frames N");
    r.frames(Runner::frameCount(a[0]));
});

const Command seed("seed", [](Runner& r, const std::vector<Word>& a) {
    need(a, 1, "seed N");
    r.engine().seed(static_cast<std::uint32_t>(Runner::number(a[0])));
});

const Command preset("preset", [](Runner& r, const std::vector<Word>& a) {
    need(a, 2, "preset Class.field VALUE");
    auto dot = a[0].text.find('.');
    if (dot == std::string::npos) throw ScriptError("preset needs Class.field");
    // Quotes force a text: "5" in quotes stays a string, while a bare 5 goes through parseValue()
    // and becomes a number.
    Value v = a[1].quoted ? Value(a[1].text) : r.parseValue(a[1]);
    allowIfUrl(v);
    // Split at the first dot, so whatever follows it, further dots included, is the field name.
    r.engine().preset(a[0].text.substr(0, dot), a[0].text.substr(dot + 1), v);
});

const Command set("set", [](Runner& r, const std::vector<Word>& a) {
    need(a, 2, "set TARGET VALUE | set prefs KEY int|float VALUE");
    // Only the bare word selects the preferences; a quoted "prefs" is resolved as a TARGET below.
    if (a[0].text == "prefs" && !a[0].quoted) {
        need(a, 4, "set prefs KEY int|float VALUE");
        if (a[2].text == "int")
            engine::Prefs::setInt(a[1].text, static_cast<int>(Runner::number(a[3])));
        else if (a[2].text == "float")
            engine::Prefs::setFloat(a[1].text, static_cast<float>(Runner::number(a[3])));
        else
            throw ScriptError("set prefs: int or float");
        return;
    }
    Target t = r.resolve(a[0].text);
    if (!t.isField()) throw ScriptError(a[0].text + " is not a field");
    const Value v = r.parseValue(a[1]);
    // Done before the field is set, so that a request set off by the change already finds its host
    // allowed.
    allowIfUrl(v);
    t.field.set(v);
});

const Command call("call", [](Runner& r, const std::vector<Word>& a) {
    need(a, 1, "call Class.Op [ARG...]");
    const std::string& written = a[0].text;
    // Split at the last dot, since the target may hold dots itself: `call A.b.Open 3` resolves
    // A.b, looks for Open and passes one argument, 3.
    auto dot = written.rfind('.');
    if (dot == std::string::npos) throw ScriptError("call needs Class.Op");
    std::string op = written.substr(dot + 1);
    Target t = r.resolve(written.substr(0, dot));
    engine::GameObject* o = t.asObject();
    engine::Operation fn;
    // A component named by the target gets the first try; failing that, the components of its
    // object are searched in order and the first with such an operation is used.
    if (t.component) fn = engine::findOperation(*t.component, op);
    if (!fn && o)
        for (auto& c : o->components())
            if ((fn = engine::findOperation(*c, op))) break;
    if (!fn) throw ScriptError("no operation " + op + " on " + written.substr(0, dot));
    std::vector<Value> args;
    for (size_t k = 1; k < a.size(); ++k) args.push_back(r.parseValue(a[k]));
    Value result = fn(args);
    // Stored even when the operation returned nothing, so `expect result null` can check that and
    // an older result does not linger.
    r.lastResult() = result;
    if (!std::holds_alternative<std::monostate>(result))
        r.out() << "runner: = " << engine::toText(result) << "\n";
});

const Command clock("clock", [](Runner& r, const std::vector<Word>& a) {
    need(a, 1, "clock +H");
    std::string h = a[0].text;
    // The plus sign is optional and is cut off before the number is read. Hours become seconds: +2
    // gives 2 * 3600 = 7200.
    if (!h.empty() && h[0] == '+') h = h.substr(1);
    r.engine().advanceWallClock(Runner::number(Word{h}) * 3600.0);
});

// Prints an object before its children, going down one level per call with two blanks of indent
// each, so depth 2 starts after four blanks.
void printTree(Runner& r, engine::GameObject& o, int depth) {
    r.out() << "runner: " << std::string(static_cast<size_t>(depth) * 2, ' ') << o.name;
    if (o.tag != tags::Untagged) r.out() << " [" << o.tag << "]";
    if (!o.activeSelf()) r.out() << " (inactive)";
    for (auto& c : o.components()) r.out() << " " << c->className();
    r.out() << "\n";
    for (auto* ch : o.transform().children()) printTree(r, ch->gameObject(), depth + 1);
}

const Command print("print", [](Runner& r, const std::vector<Word>& a) {
    need(a, 1, "print prefs|tree|TARGET");
    if (a[0].text == "prefs") {
        for (auto& [k, v] : engine::Prefs::dump())
            r.out() << "runner: prefs " << k << " " << v << "\n";
        return;
    }
    if (a[0].text == "tree") {
        // Only objects without a parent start a tree; the others are reached through printTree()'s
        // recursion, and so are not printed twice.
        for (auto* o : r.engine().objects())
            if (!o->parent() && !o->destroyed()) printTree(r, *o, 0);
        return;
    }
    Target t = r.resolve(a[0].text);
    if (t.isField()) {
        r.out() << "runner: " << a[0].text << " = " << shown(t.value()) << "\n";
        return;
    }
    if (t.component) {
        r.out() << "runner: " << t.component->className() << "@" << t.component->gameObject().name
                << "\n";
        engine::eachField(*t.component, [&](std::string_view name, const engine::FieldRef& f) {
            r.out() << "runner:   " << name << " = " << shown(f.get()) << "\n";
        });
        return;
    }
    // Neither a field nor a component is left here, so the target is an object: resolve() throws
    // when it names nothing.
    printTree(r, *t.object, 0);
});

// ------------------------------------------------------------ expectations

void expectFlag(Runner& r, const std::vector<Word>& a, const char* what,
                const std::function<bool(engine::GameObject&)>& read) {
    need(a, 2, "expect KIND TARGET yes|no");
    // The expected word is read first, so a bad yes or no is reported before the target is looked
    // up.
    bool want = Runner::boolean(a[1]);
    // object() also accepts a component and takes the object it sits on.
    bool got = read(r.object(a[0].text));
    if (got != want)
        r.fail(a[0].text + " " + what + " is " + (got ? "yes" : "no") + ", expected " + a[1].text);
    r.pass();
}

const Expectation active("active", [](Runner& r, const std::vector<Word>& a) {
    expectFlag(r, a, "active", [](engine::GameObject& o) { return o.activeInHierarchy(); });
});
// `self` reads the object's own switch, where `active` also depends on its parents: an object
// switched on under an inactive parent is `self yes` but `active no`.
const Expectation self("self", [](Runner& r, const std::vector<Word>& a) {
    expectFlag(r, a, "activeSelf", [](engine::GameObject& o) { return o.activeSelf(); });
});
const Expectation interactable("interactable", [](Runner& r, const std::vector<Word>& a) {
    // Capturing `a` by reference is fine because expectFlag() calls the reader before it returns.
    expectFlag(r, a, "interactable", [&](engine::GameObject& o) {
        auto f = widgetField(o, "interactable");
        if (!f.get) throw ScriptError(a[0].text + " has no button");
        return engine::toBool(f.get());
    });
});
const Expectation enabled("enabled", [](Runner& r, const std::vector<Word>& a) {
    expectFlag(r, a, "enabled", [&](engine::GameObject& o) {
        // The widget component: the one that has an `interactable` switch.
        for (auto& c : o.components())
            if (engine::findField(*c, "interactable").get) return c->enabled();
        throw ScriptError(a[0].text + " has no button");
    });
});

const Expectation text("text", [](Runner& r, const std::vector<Word>& a) {
    need(a, 2, "expect text TARGET TEXT");
    Target t = r.resolve(a[0].text);
    Value v;
    // Only a field that holds a string is read directly. Any other target, a field holding an
    // object included, goes to object() and the first `text` field found on its components.
    if (t.isField() && std::holds_alternative<std::string>(t.field.get())) {
        v = t.field.get();
    } else {
        auto f = widgetField(r.object(a[0].text), "text");
        if (!f.get) throw ScriptError(a[0].text + " has no text");
        v = f.get();
    }
    if (engine::toString(v) != a[1].text)
        r.fail(a[0].text + " reads \"" + engine::toString(v) + "\", expected \"" + a[1].text +
               "\"");
    r.pass();
});

/// What a field that holds a slider or an image (or an object with one) is
/// worth against a number: the slider's value or the image's fill amount.
/// Against anything else, and for any other value, the value as it is (an
/// object by its name).
Value widgetValue(const Value& v, const Word& want) {
    if (!Runner::isNumber(want.text)) return v;
    engine::GameObject* o = nullptr;
    // A null component matches neither branch, leaves `o` null and comes back unchanged. So does a
    // component that is no slider or image; its neighbours on the object are not searched.
    if (auto* c = std::get_if<engine::Component*>(&v); c && *c) {
        if (auto* slider = dynamic_cast<engine::Slider*>(*c)) return slider->value();
        if (auto* image = dynamic_cast<engine::Image*>(*c)) return image->fillAmount();
    } else if (auto* g = std::get_if<engine::GameObject*>(&v)) {
        o = *g;
    }
    if (!o || o->destroyed()) return v;
    // The slider goes before the image, so an object that has both is worth its slider's value.
    if (auto* slider = o->getComponent<engine::Slider>()) return slider->value();
    if (auto* image = o->getComponent<engine::Image>()) return image->fillAmount();
    return v;
}

const Expectation value("value", [](Runner& r, const std::vector<Word>& a) {
    need(a, 2, "expect value TARGET VALUE");
    Target t = r.resolve(a[0].text);
    Value v;
    if (t.isField()) {
        v = widgetValue(t.field.get(), a[1]);
    } else {
        engine::GameObject& o = r.object(a[0].text);
        auto f = widgetField(o, "value");
        // `value` on any component wins over `fillAmount`, which is tried only when no component
        // has the first.
        if (!f.get) f = widgetField(o, "fillAmount");
        if (!f.get) throw ScriptError(a[0].text + " has no value");
        v = f.get();
    }
    if (!matches(v, a[1])) r.fail(a[0].text + " is " + shown(v) + ", expected " + a[1].text);
    r.pass();
});

const Expectation prefs("prefs", [](Runner& r, const std::vector<Word>& a) {
    need(a, 3, "expect prefs KEY int|float VALUE");
    Value v;
    if (a[1].text == "int")
        v = engine::Prefs::getInt(a[0].text);
    else if (a[1].text == "float")
        v = engine::Prefs::getFloat(a[0].text);
    else
        throw ScriptError("expect prefs: int or float");
    if (!matches(v, a[2]))
        r.fail("prefs " + a[0].text + " is " + shown(v) + ", expected " + a[2].text);
    r.pass();
});

void expectLine(Runner& r, const std::vector<Word>& a, bool errorsOnly) {
    need(a, 1, "expect log|error TEXT");
    auto& lines = r.logLines();
    for (size_t k = r.logCursor(); k < lines.size(); ++k) {
        // Other levels are passed over, but a later match still moves the cursor beyond them, so
        // `expect log` cannot find them afterwards.
        if (errorsOnly && lines[k].level != engine::LogLevel::Error) continue;
        if (lines[k].text == a[0].text) {
            // `log` and `error` share this cursor. With lines A, B, C and the cursor at 0,
            // expecting B sets it to 2; C can still be found, A no longer.
            r.logCursor() = k + 1;
            r.pass();
            return;
        }
    }
    r.fail(std::string("no ") + (errorsOnly ? "error" : "log") + " line \"" + a[0].text + "\"");
}

const Expectation log("log",
                      [](Runner& r, const std::vector<Word>& a) { expectLine(r, a, false); });
const Expectation error("error",
                        [](Runner& r, const std::vector<Word>& a) { expectLine(r, a, true); });
const Expectation nolog("nolog", [](Runner& r, const std::vector<Word>& a) {
    need(a, 1, "expect nolog TEXT");
    auto& lines = r.logLines();
    // Looks only at lines after the last match, and needs the whole line to be equal. fail()
    // throws, so pass() is reached only when none matched.
    for (size_t k = r.logCursor(); k < lines.size(); ++k)
        if (lines[k].text == a[0].text) r.fail("log line \"" + a[0].text + "\" came");
    r.pass();
});

// Matches a whole line or its leading words: `show a` fits `show a 3` but not `show ab`. The size
// test comes first so that the character after the prefix exists.
bool journalMatch(const std::string& line, const std::string& want) {
    return line == want || (line.size() > want.size() && line.compare(0, want.size(), want) == 0 &&
                            line[want.size()] == ' ');
}

// Puts the words back together with single blanks, so an sdk line can be written without quotes;
// the quotes themselves are not kept.
std::string joined(const std::vector<Word>& a) {
    std::string s;
    for (auto& w : a) s += (s.empty() ? "" : " ") + w.text;
    return s;
}

const Expectation sdk("sdk", [](Runner& r, const std::vector<Word>& a) {
    need(a, 1, "expect sdk LINE");
    std::string want = joined(a);
    auto& lines = r.journalLines();
    for (size_t k = r.journalCursor(); k < lines.size(); ++k)
        if (journalMatch(lines[k], want)) {
            // The journal has a cursor of its own, so sdk lines and log lines can be expected
            // independently of each other.
            r.journalCursor() = k + 1;
            r.pass();
            return;
        }
    r.fail("no sdk line \"" + want + "\"");
});
const Expectation nosdk("nosdk", [](Runner& r, const std::vector<Word>& a) {
    need(a, 1, "expect nosdk LINE");
    std::string want = joined(a);
    auto& lines = r.journalLines();
    for (size_t k = r.journalCursor(); k < lines.size(); ++k)
        if (journalMatch(lines[k], want)) r.fail("sdk line \"" + lines[k] + "\" came");
    r.pass();
});

const Expectation url("url", [](Runner& r, const std::vector<Word>& a) {
    need(a, 1, "expect url TEXT");
    std::string last;
    // Walks the whole journal, ignoring the cursor, and keeps the last address opened. The prefix
    // with its blank is 9 characters long, which substr(9) removes.
    for (auto& l : r.journalLines())
        if (l.rfind("url.open ", 0) == 0) last = l.substr(9);
    if (last != a[0].text) r.fail("last url is \"" + last + "\", expected \"" + a[0].text + "\"");
    r.pass();
});

const Expectation exists("exists", [](Runner& r, const std::vector<Word>& a) {
    need(a, 2, "expect exists TARGET yes|no");
    // Read outside the try block, so a word other than a yes or no is still a script error instead
    // of counting as "does not exist".
    bool want = Runner::boolean(a[1]);
    bool got = false;
    try {
        Target t = r.resolve(a[0].text);
        // A field exists unless it is empty or holds a null object or component; a target that is
        // itself an object or component exists once it resolves.
        got = t.isField() ? !std::holds_alternative<std::monostate>(t.value()) &&
                                !(std::holds_alternative<engine::GameObject*>(t.value()) &&
                                  !std::get<engine::GameObject*>(t.value())) &&
                                !(std::holds_alternative<engine::Component*>(t.value()) &&
                                  !std::get<engine::Component*>(t.value()))
                          : true;
    } catch (const ScriptError&) {
        got = false;
    }
    if (got != want) r.fail(a[0].text + (got ? " exists" : " does not exist"));
    r.pass();
});

const Expectation result("result", [](Runner& r, const std::vector<Word>& a) {
    need(a, 1, "expect result VALUE");
    // Compares with what the latest `call` stored; checking does not clear it, so one result can
    // be expected several times.
    if (!matches(r.lastResult(), a[0]))
        r.fail("result is " + shown(r.lastResult()) + ", expected " + a[0].text);
    r.pass();
});

const Expectation scene("scene", [](Runner& r, const std::vector<Word>& a) {
    need(a, 1, "expect scene N");
    int got = r.engine().sceneIndex();
    if (got != static_cast<int>(Runner::number(a[0])))
        r.fail("scene is " + std::to_string(got) + ", expected " + a[0].text);
    r.pass();
});

/// `expect timescale V` and `expect volume V`: a number the game holds
/// (`read` gives it), `what` naming it in the failure.
Handler expectReading(const char* usage, const char* what, float (*read)()) {
    // Captured by value because the handler lives on after expectReading() has returned. `read` is
    // called each time the expectation runs, not at registration.
    return [usage, what, read](Runner& r, const std::vector<Word>& a) {
        need(a, 1, usage);
        const float got = read();
        if (!matches(Value(got), a[0]))
            r.fail(std::string(what) + " is " + engine::floatText(got) + ", expected " + a[0].text);
        r.pass();
    };
}

const Expectation timescale("timescale", expectReading("expect timescale V", "time scale",
                                                       engine::Time::timeScale));
const Expectation volume("volume",
                         expectReading("expect volume V", "volume", engine::Audio::volume));

}  // namespace
}  // namespace runner
