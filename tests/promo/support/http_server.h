/*
 * Answers each connection from a table of prepared responses, or with a 404 when the path has
 * none. One thread accepts connections and starts a worker for each, which reads a single request,
 * looks up its path, writes the reply and closes. The test's thread changes routes and reads hit
 * counts while workers run, so the tables and the worker list share one mutex. Shutdown rests on
 * stop_: the threads wait in short polls or timed sends and look at it in between, which lets the
 * destructor join them.
 */
#pragma once
// A small HTTP/1.1 server on 127.0.0.1 with an ephemeral port, for tests
// that download: each path answers as the test sets it (a body, an error
// status, a redirect, or a server that stalls or never stops sending).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <sys/time.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testing_http {

// Stall and Trickle differ in what the client sees: Stall sends headers and then silence, while
// Trickle keeps delivering one byte about every second, so the transfer is alive but very slow.
// Endless sends 16 KiB chunks as fast as the client takes them.
enum class Behaviour { Normal, Stall, Endless, Trickle };

struct Response {
    int status = 200;
    std::string body;
    std::string location;  ///< sent as Location (redirects)
    Behaviour behaviour = Behaviour::Normal;
    // When false, the reply has no Content-Length and the client finds the end of the body by the
    // close. Only Normal reads it.
    bool sendLength = true;
};

class HttpServer {
  public:
    HttpServer() {
        listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
        int yes = 1;
        ::setsockopt(listen_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the system choose a free port; getsockname below reads back which one it
        // was.
        addr.sin_port = 0;
        ::bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(listen_, 64);
        socklen_t len = sizeof addr;
        ::getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        // Started last, when the socket is listening and port_ is known. It runs in the
        // constructor body, so the mutex and worker list, declared after acceptor_, already exist.
        acceptor_ = std::thread([this] { acceptLoop(); });
    }
    // The order matters: once the acceptor is joined no new worker can appear, so the list taken
    // next is complete. The listening socket is closed only after nobody polls it.
    ~HttpServer() {
        stop_ = true;
        acceptor_.join();
        std::vector<std::thread> workers;
        {
            std::lock_guard lock(mutex_);
            // Taken out under the lock but joined outside it, because a worker may still need
            // mutex_ in handle() and would otherwise never finish.
            workers.swap(workers_);
        }
        for (auto& w : workers) w.join();
        ::close(listen_);
    }
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    int port() const { return port_; }
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    /// What `path` answers from now on.
    void set(const std::string& path, Response r) {
        std::lock_guard lock(mutex_);
        routes_[path] = std::move(r);
    }
    void serve(const std::string& path, std::string body) {
        Response r;
        r.body = std::move(body);
        set(path, std::move(r));
    }
    /// How many requests reached `path`.
    int hits(const std::string& path) const {
        std::lock_guard lock(mutex_);
        // find() leaves the table unchanged, so asking about a path nobody requested gives 0
        // without adding an entry.
        auto it = hits_.find(path);
        return it == hits_.end() ? 0 : it->second;
    }
    void resetHits() {
        std::lock_guard lock(mutex_);
        hits_.clear();
    }
    int totalHits() const {
        std::lock_guard lock(mutex_);
        int n = 0;
        for (auto& [p, h] : hits_) n += h;
        return n;
    }

    /// A port on 127.0.0.1 that nothing listens on (bound, then closed).
    static int closedPort() {
        int s = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        socklen_t len = sizeof addr;
        ::getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len);
        ::close(s);
        return ntohs(addr.sin_port);
    }

  private:
    void acceptLoop() {
        while (!stop_) {
            pollfd p{listen_, POLLIN, 0};
            // The 20 ms limit brings the loop back to stop_ even when no client connects.
            if (::poll(&p, 1, 20) <= 0) continue;
            int c = ::accept(listen_, nullptr, nullptr);
            if (c < 0) continue;
            std::lock_guard lock(mutex_);
            // Finished threads stay in the list until the destructor joins them.
            workers_.emplace_back([this, c] { handle(c); });
        }
    }

    // Sends the rest after each partial write. False means the client went away or the server is
    // stopping before everything was sent.
    bool sendAll(int c, const std::string& data) {
        std::size_t off = 0;
        while (off < data.size() && !stop_) {
            // MSG_NOSIGNAL makes a closed connection an error return here; without it SIGPIPE
            // could end the test process.
            ssize_t n = ::send(c, data.data() + off, data.size() - off, MSG_NOSIGNAL);
            if (n < 0 && errno == EINTR) continue;
            // The send timeout set in handle() ends up here, and the loop then looks at stop_
            // before trying again.
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) continue;
            if (n <= 0) return false;
            off += static_cast<std::size_t>(n);
        }
        return off == data.size();
    }

    /// Waits up to ms for the client to hang up; true if it did (or we stop).
    bool clientGone(int c, int ms) {
        pollfd p{c, POLLIN, 0};
        if (::poll(&p, 1, ms) > 0) {
            char b[256];
            // Readable can mean data or a hang-up: 0 or an error counts as gone, while leftover
            // bytes mean the client is still there.
            return ::recv(c, b, sizeof b, MSG_DONTWAIT) <= 0;
        }
        return stop_;
    }

    void handle(int c) {
        timeval tv{0, 100 * 1000};  // a blocked send wakes up to see stop_
        ::setsockopt(c, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
        std::string request;
        char buf[2048];
        // Reads up to the blank line that ends the headers, which may arrive in several pieces.
        while (request.find("\r\n\r\n") == std::string::npos && !stop_) {
            pollfd p{c, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            ssize_t n = ::recv(c, buf, sizeof buf, 0);
            if (n <= 0) break;
            request.append(buf, static_cast<std::size_t>(n));
        }
        std::string path;
        // The path lies between the first two spaces: in "GET /pop.json HTTP/1.1" they are at 3
        // and 13, so 9 characters are taken from position 4.
        if (auto sp = request.find(' '); sp != std::string::npos)
            path = request.substr(sp + 1, request.find(' ', sp + 1) - sp - 1);
        Response r;
        bool found = false;
        {
            std::lock_guard lock(mutex_);
            // Counted before any reply is sent, so a client holding its answer is already in
            // hits(). Paths without a route count too.
            ++hits_[path];
            if (auto it = routes_.find(path); it != routes_.end()) {
                // A copy, so the reply goes out without the lock and a later set() affects only
                // later requests.
                r = it->second;
                found = true;
            }
        }
        if (!found) {
            r.status = 404;
            r.body = "not found";
        }
        std::string head = "HTTP/1.1 " + std::to_string(r.status) + " " + reason(r.status) + "\r\n";
        head += "Connection: close\r\n";
        if (!r.location.empty()) head += "Location: " + r.location + "\r\n";
        switch (r.behaviour) {
            case Behaviour::Normal:
                if (r.sendLength)
                    head += "Content-Length: " + std::to_string(r.body.size()) + "\r\n";
                sendAll(c, head + "\r\n" + r.body);
                break;
            case Behaviour::Stall:
                // Headers promise a body that never comes.
                sendAll(c, head + "Content-Length: 100\r\n\r\n");
                while (!clientGone(c, 20)) {
                }
                break;
            case Behaviour::Endless: {
                // No length is announced, so the client cannot tell that the body will not end.
                sendAll(c, head + "\r\n");
                std::string chunk(16 * 1024, 'x');
                while (!stop_ && sendAll(c, chunk)) {
                }
                break;
            }
            case Behaviour::Trickle:
                sendAll(c, head + "\r\n");
                while (!stop_ && sendAll(c, "x")) {
                    // This wait also sets the pace: up to a second passes between bytes unless the
                    // client hangs up.
                    if (clientGone(c, 1000)) break;
                }
                break;
        }
        ::shutdown(c, SHUT_RDWR);
        ::close(c);
    }

    static const char* reason(int status) {
        switch (status) {
            case 200:
                return "OK";
            case 301:
                return "Moved Permanently";
            case 302:
                return "Found";
            case 404:
                return "Not Found";
            case 500:
                return "Internal Server Error";
            default:
                return "Status";
        }
    }

    int listen_ = -1;
    int port_ = 0;
    // Atomic because the threads read it without holding mutex_.
    std::atomic<bool> stop_{false};
    std::thread acceptor_;
    // Mutable so that the const counters hits() and totalHits() can lock it.
    mutable std::mutex mutex_;
    std::vector<std::thread> workers_;
    std::map<std::string, Response> routes_;
    std::map<std::string, int> hits_;
};

}  // namespace testing_http
