#pragma once
// The headless scenario runner (`tractor script FILE`): plays a script of
// commands against the real game. Its commands and output are a contract other
// tools rely on; see the project's scenario documentation.
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/engine.h"
#include "engine/services/log.h"

namespace runner {

/// A word of a script line; quoted texts keep their blanks.
struct Word {
    std::string text;
    bool quoted = false;
};

/// A script error (unknown command, bad TARGET): the run ends with exit 2.
struct ScriptError : std::runtime_error {
    using std::runtime_error::runtime_error;
};
/// What the word `w` names among `names` (`consent error load`, `alt complete
/// skipped`); a ScriptError saying `otherwise` when it names none of them.
template <class T>
T byName(const Word& w, std::initializer_list<std::pair<std::string_view, T>> names,
         const std::string& otherwise) {
    for (const auto& [name, value] : names)
        if (w.text == name) return value;
    throw ScriptError(otherwise);
}

/// Thrown by a command that has to let the host's event loop run before it
/// can go on (the page's network answers arrive only between its turns):
/// step() returns and runs the same line again on its next call.
struct Yield {};
/// A failed expectation: the run ends with exit 1.
struct ExpectFailed : std::runtime_error {
    using std::runtime_error::runtime_error;
};
/// The game asked to quit: the run ends there, as the app would.
struct GameQuit {};

/// What a TARGET names: a component, an object, or a field / property.
struct Target {
    engine::Component* component = nullptr;
    engine::GameObject* object = nullptr;
    engine::FieldRef field;  // set when the target ends at a field or property
    bool isField() const { return static_cast<bool>(field.get); }
    /// The object this target is or holds, or nullptr.
    engine::GameObject* asObject() const;
    engine::Value value() const;
};

class Runner;
using Handler = std::function<void(Runner&, const std::vector<Word>& args)>;

/// Registers a command (`ads`, `touch`, ...) from any file of the app.
struct Command {
    Command(const char* name, Handler h);
};
/// Registers an expectation kind (`expect KIND ...`).
struct Expectation {
    Expectation(const char* kind, Handler h);
};
/// Every command word the runner knows ("expect" included), sorted.
std::vector<std::string> commandNames();
/// Every `expect` kind, sorted.
std::vector<std::string> expectationNames();

/// The most a script may be: longer is not a script.
inline constexpr std::size_t kMaxScriptBytes = 1 << 20;
/// The longest `wait` (and the most `frames`, at 60 a second): an hour of
/// play. More is a slip of the keyboard that would hold the run for hours.
inline constexpr double kMaxWaitSeconds = 3600;

class Runner {
  public:
    Runner(engine::Engine& engine, std::ostream& out, std::string dataDir);
    ~Runner();

    /// Plays the script; returns the process exit code (0, 1 or 2). A folder,
    /// an unreadable file or one over kMaxScriptBytes is exit 2.
    int run(const std::string& scriptPath);
    /// Plays script text; without `closingLine` the "N passed" line is left
    /// out (the autopilot says what happened instead).
    int runText(const std::string& text, bool closingLine = true);
    /// Plays script text a command at a time, for a host with its own loop
    /// (the browser page): begin(), then step() until it returns the exit code.
    void begin(const std::string& text, bool closingLine = true);
    std::optional<int> step();

    // For command files --------------------------------------------------------
    engine::Engine& engine() { return engine_; }
    std::ostream& out() { return out_; }
    const std::string& dataDir() const { return dataDir_; }
    /// Resolves a TARGET; throws ScriptError when it names nothing.
    Target resolve(const std::string& target);
    /// Resolves a TARGET that must be an object (or a component's object).
    engine::GameObject& object(const std::string& target);
    /// Parses a VALUE word: number, boolean, text, or a TARGET.
    engine::Value parseValue(const Word& w);
    /// Runs n frames of exactly 1/60 s; once the game has asked to quit,
    /// throws GameQuit instead of running the next one.
    void frames(long n);
    /// Frames for a number of seconds (`wait S`, `stay TAG S`), checked
    /// against kMaxWaitSeconds; a ScriptError names `command` otherwise.
    static long framesFor(const Word& seconds, const char* command);
    /// A frame count (`frames N`), checked the same way.
    static long frameCount(const Word& count);
    /// Counts an expectation that held.
    void pass() { ++passed_; }
    /// Ends the run with FAIL (exit 1).
    [[noreturn]] void fail(const std::string& what);
    /// Hooks run before every frame (drivers of input, the autopilot).
    void onFrame(std::function<void()> fn) { frameHooks_.push_back(std::move(fn)); }
    /// Shared state for command files, by name.
    std::map<std::string, std::string>& notes() { return notes_; }
    engine::Value& lastResult() { return lastResult_; }

    // Log and journal cursors (expect log / expect sdk).
    struct Line {
        engine::LogLevel level;
        std::string text;
    };
    const std::vector<Line>& logLines() const { return log_; }
    const std::vector<std::string>& journalLines() const { return journal_; }
    std::size_t& logCursor() { return logCursor_; }
    std::size_t& journalCursor() { return journalCursor_; }

    static double number(const Word& w);
    static bool boolean(const Word& w);
    static bool isNumber(const std::string& s);

  private:
    void execute(const std::vector<Word>& words);
    void printSceneLine(engine::Scene& scene);

    engine::Engine& engine_;
    std::ostream& out_;
    std::string dataDir_;
    int logSink_ = 0, journalSink_ = 0;
    std::vector<Line> log_;
    std::vector<std::string> journal_;
    std::size_t logCursor_ = 0, journalCursor_ = 0;
    long passed_ = 0;
    engine::Value lastResult_;
    std::vector<std::function<void()>> frameHooks_;
    std::map<std::string, std::string> notes_;
    std::vector<std::string> script_;
    std::size_t next_ = 0;
    long quitLine_ = 0;  // the line after which the game had asked to quit
    bool closingLine_ = true;
};

/// Splits a script line into words (blanks, double quotes, \n \" \\ escapes).
std::vector<Word> splitLine(const std::string& line);

}  // namespace runner
