#include "engine/services/web.h"

#include <curl/curl.h>

#include <atomic>
#include <cmath>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/services/log.h"
#include "engine/services/main_thread.h"

namespace engine {
namespace {

std::atomic<std::size_t> inFlightCount{0};
std::atomic<std::size_t> answeredCount{0};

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
    ++answeredCount;
    MainThread::post([request = std::move(request), guard = std::move(guard),
                      answer = std::make_shared<Answer>(std::move(answer)), apply]() mutable {
        apply(*request, std::move(*answer));
        guard.reset();
    });
}

bool allowedScheme(const std::string& url) {
    auto colon = url.find("://");
    if (colon == std::string::npos) return false;
    std::string scheme = url.substr(0, colon);
    for (auto& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return scheme == "http" || scheme == "https";
}

}  // namespace

/// The network thread: one curl multi handle runs every transfer at once.
struct WebWorker {
    struct Transfer {
        std::shared_ptr<WebRequest> request;
        std::shared_ptr<FlightGuard> guard;
        WebOptions options;
        CURL* easy = nullptr;
        std::string body;
        bool tooBig = false;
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

std::shared_ptr<WebRequest> Web::get(std::string url, WebOptions options) {
    Journal::write("web.get " + url);
    auto request = std::make_shared<WebRequest>();
    request->url_ = std::move(url);
    request->options_ = options;
    auto guard = std::make_shared<FlightGuard>();
    if (!allowedScheme(request->url_) ||
        request->url_.find_first_of(" \r\n\t") != std::string::npos) {
        Answer a;
        a.error = "unsupported URL (only http and https): " + request->url_;
        deliver(request, std::move(guard), std::move(a), &WebWorker::apply);
        return request;
    }
    auto t = std::make_unique<WebWorker::Transfer>();
    t->request = request;
    t->guard = std::move(guard);
    t->options = options;
    worker().add(std::move(t));
    return request;
}

std::size_t Web::inFlight() {
    return inFlightCount.load();
}
std::size_t Web::answered() {
    return answeredCount.load();
}

}  // namespace engine
