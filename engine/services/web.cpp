#include "engine/services/web.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#ifdef __EMSCRIPTEN__
#include <emscripten/fetch.h>

#include <cstdio>
#else
#include <curl/curl.h>
#endif

#include <atomic>
#include <cmath>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "engine/services/log.h"
#include "engine/services/main_thread.h"

namespace engine {
namespace {

std::atomic<std::size_t> inFlightCount{0};
std::atomic<std::size_t> answeredCount{0};
// Held while an answer is queued and counted, and by every reader of the
// count: one who reads a count above zero knows the answer is already in the
// main-thread queue, so the next frame (or a fresh engine's clear) meets it.
std::mutex answeredMutex;

/// Counts a request as in flight until its answer is delivered or dropped
/// (a new engine clears the main-thread queue).
struct FlightGuard {
    bool answered = false;
    FlightGuard() { ++inFlightCount; }
    ~FlightGuard() {
        --inFlightCount;
        if (answered) --answeredCount;
    }
    FlightGuard(const FlightGuard&) = delete;
    FlightGuard& operator=(const FlightGuard&) = delete;
};

struct Answer {
    std::optional<std::string> error;
    std::string body;
    long status = 0;
};

void deliver(std::shared_ptr<WebRequest> request, std::shared_ptr<FlightGuard> guard, Answer answer,
             void (*apply)(WebRequest&, Answer&&)) {
    guard->answered = true;
    std::lock_guard lock(answeredMutex);
    MainThread::post([request = std::move(request), guard = std::move(guard),
                      answer = std::make_shared<Answer>(std::move(answer)), apply]() mutable {
        apply(*request, std::move(*answer));
        guard.reset();
    });
    // Counted after the post: the answer may already have run on the main
    // thread and taken itself off the count, which dips below zero for that
    // moment while the lock keeps every reader out.
    ++answeredCount;
}

struct ReachState {
    std::mutex mutex;
    WebReach reach = WebReach::ThisMachine;
    std::set<std::string> allowed;  // host names, lower case
};
ReachState& reachState() {
    static ReachState s;
    return s;
}

/// The host of url as curl itself reads it (user info, port and brackets
/// taken off, lower case), or "" when curl cannot read the URL.
std::string hostOf(const std::string& url) {
    std::string host;
#ifdef __EMSCRIPTEN__
    // The page has no curl to parse with: the authority between "://" and
    // the path, less any user part and port.
    const auto start = url.find("://");
    if (start != std::string::npos) {
        std::string authority = url.substr(start + 3, url.find_first_of("/?#", start + 3) - start - 3);
        if (const auto at = authority.rfind('@'); at != std::string::npos) authority.erase(0, at + 1);
        if (!authority.empty() && authority.front() == '[')
            host = authority.substr(0, authority.find(']') + 1);
        else
            host = authority.substr(0, authority.find(':'));
    }
#else
    CURLU* u = curl_url();
    char* part = nullptr;
    if (curl_url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
        curl_url_get(u, CURLUPART_HOST, &part, 0) == CURLUE_OK && part) {
        host = part;
        curl_free(part);
    }
    curl_url_cleanup(u);
#endif
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    for (auto& c : host) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return host;
}

/// A host that names this machine without asking a resolver: "localhost"
/// (curl answers it itself), 127.x.x.x or ::1. Other spellings of those
/// addresses count as outside, which only ever refuses a request.
bool isLoopback(const std::string& host) {
    if (host == "localhost") return true;
    in_addr v4{};
    if (inet_pton(AF_INET, host.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6{};
    if (inet_pton(AF_INET6, host.c_str(), &v6) == 1) return IN6_IS_ADDR_LOOPBACK(&v6);
    return false;
}

#ifndef __EMSCRIPTEN__
bool isLoopback(const sockaddr* a) {
    if (a->sa_family == AF_INET)
        return (ntohl(reinterpret_cast<const sockaddr_in*>(a)->sin_addr.s_addr) >> 24) == 127;
    if (a->sa_family == AF_INET6)
        return IN6_IS_ADDR_LOOPBACK(&reinterpret_cast<const sockaddr_in6*>(a)->sin6_addr);
    return false;
}
#endif

/// The URL as a log line may show it: control bytes become %XX, so a URL
/// from a server cannot start a line of its own.
std::string printable(const std::string& url) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : url) {
        if (c < 0x20 || c == 0x7f) {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

bool allowedScheme(const std::string& url) {
    auto colon = url.find("://");
    if (colon == std::string::npos) return false;
    std::string scheme = url.substr(0, colon);
    for (auto& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return scheme == "http" || scheme == "https";
}

/// Why a URL is not fetched at all, or nullopt when it may be.
std::optional<std::string> refusal(const std::string& url) {
    if (!allowedScheme(url)) return "unsupported URL (only http and https): " + printable(url);
    for (unsigned char c : url)
        if (c <= ' ' || c == 0x7f)
            return "malformed URL (a space or control character in it): " + printable(url);
    return std::nullopt;
}

}  // namespace

/// The network thread: one curl multi handle runs every transfer at once.
#ifndef __EMSCRIPTEN__
struct WebWorker {
    struct Transfer {
        std::shared_ptr<WebRequest> request;
        std::shared_ptr<FlightGuard> guard;
        WebOptions options;
        CURL* easy = nullptr;
        std::string body;
        bool tooBig = false;
        bool loopbackOnly = false;  // let through as this machine: so must every hop be
    };

    std::mutex mutex;
    std::vector<std::unique_ptr<Transfer>> incoming;
    bool stopping = false;
    CURLM* multi = nullptr;
    std::thread thread;

    WebWorker() {
        // The main-thread queue must outlive this worker at exit: make it first.
        MainThread::pending();
        curl_global_init(CURL_GLOBAL_DEFAULT);
        multi = curl_multi_init();
        thread = std::thread([this] { loop(); });
    }

    ~WebWorker() {
        {
            std::lock_guard lock(mutex);
            stopping = true;
        }
        curl_multi_wakeup(multi);
        thread.join();
        curl_multi_cleanup(multi);
        curl_global_cleanup();
    }

    void add(std::unique_ptr<Transfer> t) {
        {
            std::lock_guard lock(mutex);
            incoming.push_back(std::move(t));
        }
        curl_multi_wakeup(multi);
    }

    static void apply(WebRequest& r, Answer&& a) {
        r.error_ = std::move(a.error);
        r.body_ = std::move(a.body);
        r.status_ = a.status;
        r.done_ = true;
    }

    static std::size_t onBody(char* data, std::size_t size, std::size_t count, void* user) {
        auto* t = static_cast<Transfer*>(user);
        const std::size_t n = size * count;
        // Counted as the bytes arrive: a server that lies about (or omits) its
        // length cannot make us hold more than the cap.
        if (t->body.size() + n > t->options.maxBytes) {
            t->tooBig = true;
            return 0;
        }
        t->body.append(data, n);
        return n;
    }

    /// Refuses a connection that would leave the machine for a transfer that
    /// was let through as local (a loopback server that redirects outside).
    static curl_socket_t openSocket(void* user, curlsocktype, curl_sockaddr* address) {
        auto* t = static_cast<Transfer*>(user);
        if (t->loopbackOnly && !isLoopback(&address->addr)) return CURL_SOCKET_BAD;
        return socket(address->family, address->socktype, address->protocol);
    }

    void setUp(Transfer& t) {
        CURL* e = curl_easy_init();
        t.easy = e;
        const WebOptions& o = t.options;
        curl_easy_setopt(e, CURLOPT_URL, t.request->url().c_str());
        curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
        curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
        // A request that started on https never follows a redirect down to
        // plain http, where the answer could be changed on the way.
        const bool secure = t.request->url().rfind("https://", 0) == 0;
        curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, secure ? "https" : "http,https");
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, o.maxRedirects > 0 ? 1L : 0L);
        curl_easy_setopt(e, CURLOPT_MAXREDIRS, o.maxRedirects);
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
        curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(o.connectTimeout * 1000));
        curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(o.totalTimeout * 1000));
        curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, o.stallBytesPerSecond);
        curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME,
                         std::max(1L, static_cast<long>(std::ceil(o.stallSeconds))));
        curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(o.maxBytes));
        curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(e, CURLOPT_USERAGENT, "tractor/1");
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &WebWorker::onBody);
        curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
        curl_easy_setopt(e, CURLOPT_PRIVATE, &t);
        curl_easy_setopt(e, CURLOPT_OPENSOCKETFUNCTION, &WebWorker::openSocket);
        curl_easy_setopt(e, CURLOPT_OPENSOCKETDATA, &t);
        // A proxy named in the environment would carry a loopback request
        // off the machine; "" turns it off whatever the environment says.
        if (t.loopbackOnly) curl_easy_setopt(e, CURLOPT_PROXY, "");
    }

    void finish(Transfer& t, CURLcode code) {
        Answer a;
        curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &a.status);
        if (t.tooBig || code == CURLE_FILESIZE_EXCEEDED) {
            a.error = "response larger than " + std::to_string(t.options.maxBytes) + " bytes";
        } else if (code != CURLE_OK) {
            // curl's wording of the failure class: the same line every time,
            // whatever the timing (its detailed text carries milliseconds).
            a.error = curl_easy_strerror(code);
        } else if (a.status >= 400) {
            a.error = "HTTP error " + std::to_string(a.status);
        } else {
            a.body = std::move(t.body);
        }
        deliver(std::move(t.request), std::move(t.guard), std::move(a), &WebWorker::apply);
    }

    void loop() {
        std::map<CURL*, std::unique_ptr<Transfer>> active;
        for (;;) {
            {
                std::lock_guard lock(mutex);
                if (stopping) break;
                for (auto& t : incoming) {
                    setUp(*t);
                    curl_multi_add_handle(multi, t->easy);
                    CURL* key = t->easy;
                    active.emplace(key, std::move(t));
                }
                incoming.clear();
            }
            int running = 0;
            curl_multi_perform(multi, &running);
            int left = 0;
            while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
                if (msg->msg != CURLMSG_DONE) continue;
                CURL* e = msg->easy_handle;
                auto it = active.find(e);
                if (it != active.end()) {
                    finish(*it->second, msg->data.result);
                    active.erase(it);
                }
                curl_multi_remove_handle(multi, e);
                curl_easy_cleanup(e);
            }
            curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
        }
        for (auto& [e, t] : active) {
            curl_multi_remove_handle(multi, e);
            curl_easy_cleanup(e);
        }
    }
};

#else
/// In the page the browser's own fetch runs the transfers (there is no
/// thread to give them); its callbacks come between frames on the main
/// thread and hand the answer on through the same queue as natively, so it
/// reaches the game at the start of the next frame. The browser follows
/// redirects itself and refuses plain http under an https page; the size cap
/// is checked once the body is in.
struct WebWorker {
    struct Transfer {
        std::shared_ptr<WebRequest> request;
        std::shared_ptr<FlightGuard> guard;
        WebOptions options;
        // Unused here: the browser follows redirects itself, where a page
        // cannot see each hop.
        bool loopbackOnly = false;
    };

    static void apply(WebRequest& r, Answer&& a) {
        r.error_ = std::move(a.error);
        r.body_ = std::move(a.body);
        r.status_ = a.status;
        r.done_ = true;
    }

    static void finish(emscripten_fetch_t* f, bool ok) {
        std::unique_ptr<Transfer> t(static_cast<Transfer*>(f->userData));
        Answer a;
        a.status = f->status;
        if (f->totalBytes > t->options.maxBytes || f->numBytes > t->options.maxBytes) {
            a.error = "response larger than " + std::to_string(t->options.maxBytes) + " bytes";
        } else if (f->status == 0) {
            // The browser tells a page no more than that the request failed
            // (refused, unreachable, blocked by its origin rules, timed out):
            // the same class of failure curl reports as this.
            a.error = "Couldn't connect to server";
        } else if (f->status >= 400 || !ok) {
            a.error = "HTTP error " + std::to_string(f->status);
        } else {
            a.body.assign(f->data, static_cast<std::size_t>(f->numBytes));
        }
        emscripten_fetch_close(f);
        deliver(std::move(t->request), std::move(t->guard), std::move(a), &WebWorker::apply);
    }

    void add(std::unique_ptr<Transfer> t) {
        emscripten_fetch_attr_t attr;
        emscripten_fetch_attr_init(&attr);
        std::snprintf(attr.requestMethod, sizeof attr.requestMethod, "GET");
        attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
        attr.timeoutMSecs = static_cast<unsigned>(t->options.totalTimeout * 1000);
        attr.onsuccess = [](emscripten_fetch_t* f) { finish(f, true); };
        attr.onerror = [](emscripten_fetch_t* f) { finish(f, false); };
        attr.userData = t.get();
        const std::string url = t->request->url();
        t.release();
        emscripten_fetch(&attr, url.c_str());
    }
};
#endif

namespace {
WebWorker& worker() {
    // Made on first use and stopped (joined) at exit, after every transfer
    // still running has been dropped.
    static WebWorker w;
    return w;
}
}  // namespace

Wait WebRequest::completion() const {
    return waitUntil([self = shared_from_this()] { return self->done(); });
}

void Web::setReach(WebReach reach) {
    std::lock_guard lock(reachState().mutex);
    reachState().reach = reach;
}

WebReach Web::reach() {
    std::lock_guard lock(reachState().mutex);
    return reachState().reach;
}

void Web::allow(const std::string& url) {
    std::string host = hostOf(url);
    if (host.empty()) return;
    std::lock_guard lock(reachState().mutex);
    reachState().allowed.insert(std::move(host));
}

void Web::clearAllowed() {
    std::lock_guard lock(reachState().mutex);
    reachState().allowed.clear();
}

bool Web::mayReach(const std::string& url) {
    const std::string host = hostOf(url);
    if (host.empty()) return false;
    std::lock_guard lock(reachState().mutex);
    return reachState().reach == WebReach::Everywhere || isLoopback(host) ||
           reachState().allowed.count(host) > 0;
}

std::shared_ptr<WebRequest> Web::get(std::string url, WebOptions options) {
    Journal::write("web.get " + url);
    auto request = std::make_shared<WebRequest>();
    request->url_ = std::move(url);
    request->options_ = options;
    auto guard = std::make_shared<FlightGuard>();
    auto refuse = [&](std::string error) {
        Answer a;
        a.error = std::move(error);
        deliver(request, std::move(guard), std::move(a), &WebWorker::apply);
        return request;
    };
    if (auto why = refusal(request->url_)) return refuse(std::move(*why));
    if (!mayReach(request->url_))
        return refuse("not sent: this run keeps its requests on this machine (" +
                      hostOf(request->url_) + ")");
    auto t = std::make_unique<WebWorker::Transfer>();
    t->request = request;
    t->guard = std::move(guard);
    t->options = options;
    t->loopbackOnly = reach() == WebReach::ThisMachine && isLoopback(hostOf(request->url_));
    worker().add(std::move(t));
    return request;
}

std::size_t Web::inFlight() {
    return inFlightCount.load();
}
std::size_t Web::answered() {
    std::lock_guard lock(answeredMutex);
    return answeredCount.load();
}

}  // namespace engine
