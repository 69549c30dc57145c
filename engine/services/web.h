#pragma once
// Web GET requests. The transfer runs on the engine's one network thread
// (libcurl); the answer is handed to the main thread at the start of a frame,
// so a frame never waits for the network. A timed sequence waits with
//
//   auto request = engine::Web::get(url);
//   co_await request->completion();
//   if (request->error()) ...; else use(request->text());
//
// Safe by default: only http and https (redirects included), TLS peers and
// host names verified, at most 3 redirects, connect and total timeouts, an
// abort when the transfer stalls, and a cap on the body counted as bytes
// arrive. Every request is journalled as "web.get URL".
//
// Where requests may go is a process-wide reach: the game as a player runs
// it reaches everywhere; tests, the scenario runner and the autopilot start
// on this machine only (loopback hosts and the hosts a script names), so
// they never contact the shipped servers nor wait on a resolver.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "engine/time/sequence.h"

namespace engine {

/// Limits of one request. The defaults suit small files (icons, JSON).
struct WebOptions {
    std::size_t maxBytes = 1024 * 1024;  ///< the body may not be larger
    double connectTimeout = 10;          ///< seconds to reach the server
    double totalTimeout = 30;            ///< seconds for the whole transfer
    long stallBytesPerSecond = 64;       ///< slower than this ...
    double stallSeconds = 10;            ///< ... for this long aborts
    long maxRedirects = 3;
};

/// One GET request; read it on the main thread once done().
class WebRequest : public std::enable_shared_from_this<WebRequest> {
  public:
    const std::string& url() const { return url_; }
    /// Whether the answer has reached the main thread.
    bool done() const { return done_; }
    /// What went wrong, or nullopt on success (valid once done()).
    const std::optional<std::string>& error() const { return error_; }
    /// The body as text (bytes unchanged).
    const std::string& text() const { return body_; }
    /// The body as bytes.
    std::span<const std::uint8_t> bytes() const {
        return {reinterpret_cast<const std::uint8_t*>(body_.data()), body_.size()};
    }
    /// The HTTP status, 0 if none arrived.
    long status() const { return status_; }
    /// A wait that ends on the frame the answer arrives: `co_await r->completion()`.
    Wait completion() const;

  private:
    friend class Web;
    friend struct WebWorker;
    std::string url_;
    WebOptions options_;
    bool done_ = false;
    std::optional<std::string> error_;
    std::string body_;
    long status_ = 0;
};

/// Where requests may go.
enum class WebReach {
    ThisMachine,  ///< loopback hosts and the hosts let through by Web::allow (the default)
    Everywhere,   ///< any host (the game in a window)
};

class Web {
  public:
    /// Sets where requests may go from now on.
    static void setReach(WebReach reach);
    static WebReach reach();
    /// Lets requests to `url`'s host through while the reach is ThisMachine.
    static void allow(const std::string& url);
    /// Forgets the hosts let through by allow().
    static void clearAllowed();
    /// Whether a request to `url` may leave for its host under the current reach.
    static bool mayReach(const std::string& url);

    /// Starts a GET of url; the returned request completes on a later frame.
    /// One the reach does not allow fails on the next frame, never sent.
    static std::shared_ptr<WebRequest> get(std::string url, WebOptions options = {});
    /// Requests started and not yet completed on the main thread.
    static std::size_t inFlight();
    /// Requests whose answer waits in the main-thread queue for the next frame.
    static std::size_t answered();
};

}  // namespace engine
