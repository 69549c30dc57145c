#pragma once
// The game's two-level log and the journal of calls into outside SDKs and
// services. Both fan out to sinks (console, test capture, scenario runner).
// Safe to call from any thread; sinks run on the calling thread, one at a time.
#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Info, Error };

class Log {
  public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    /// Writes an information line exactly as given.
    static void info(std::string_view line);
    /// Writes an error line exactly as given.
    static void error(std::string_view line);

    /// Adds a sink; returns a handle for removeSink.
    static int addSink(Sink sink);
    static void removeSink(int handle);
};

/// The journal of every call the game makes into an outside SDK or service
/// ("ads.load interstitial UNIT", "url.open URL", ...).
class Journal {
  public:
    using Sink = std::function<void(std::string_view)>;

    static void write(std::string_view line);
    static int addSink(Sink sink);
    static void removeSink(int handle);
};

}  // namespace engine
