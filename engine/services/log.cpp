/*
 * Hands each log or journal line to the sinks registered for it, before the call returns. Log and
 * Journal own separate lists, so handles from one mean nothing to the other.
 */
#include "engine/services/log.h"

#include <map>
#include <mutex>

namespace engine {
namespace {

template <class SinkT>
struct SinkList {
    std::recursive_mutex mutex;  // a sink may itself log
    std::map<int, SinkT> sinks;
    int next = 1;

    int add(SinkT s) {
        std::lock_guard lock(mutex);
        sinks.emplace(next, std::move(s));
        // Handles count up from 1 and removal does not free them, so removing one twice erases
        // nothing.
        return next++;
    }
    void remove(int h) {
        std::lock_guard lock(mutex);
        sinks.erase(h);
    }
    template <class... A>
    void fan(A&&... args) {
        std::lock_guard lock(mutex);
        // A sink removed by an earlier one still gets this line; a sink added during the pass
        // first hears the next.
        auto copy = sinks;  // a sink may remove itself
        for (auto& [h, s] : copy) s(args...);
    }
};

SinkList<Log::Sink>& logSinks() {
    static SinkList<Log::Sink> s;
    return s;
}
SinkList<Journal::Sink>& journalSinks() {
    static SinkList<Journal::Sink> s;
    return s;
}

}  // namespace

void Log::info(std::string_view line) {
    logSinks().fan(LogLevel::Info, line);
}
void Log::error(std::string_view line) {
    logSinks().fan(LogLevel::Error, line);
}
int Log::addSink(Sink sink) {
    return logSinks().add(std::move(sink));
}
void Log::removeSink(int handle) {
    logSinks().remove(handle);
}

void Journal::write(std::string_view line) {
    journalSinks().fan(line);
}
int Journal::addSink(Sink sink) {
    return journalSinks().add(std::move(sink));
}
void Journal::removeSink(int handle) {
    journalSinks().remove(handle);
}

}  // namespace engine
