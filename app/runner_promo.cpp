// Runner commands for downloads and the data folder.
//
//   web settle [S]          run frames until no web request or picture decode
//                           is in flight (at most S seconds of real time,
//                           default 30)
//   web internet yes|no     requests may leave this machine (the shipped
//                           promotion host, say); no by default, when only
//                           loopback servers and the hosts of web addresses
//                           the script presets or sets are reached
//   data write NAME TEXT    a file of the data folder holds TEXT
//   data asset NAME FILE    a file of the data folder holds assets/FILE
//   data delete NAME        the file is gone
//   expect data NAME yes|no the file exists (or not)
//   expect data NAME TEXT   the file holds exactly TEXT
//   expect logged TEXT      a line equal to TEXT came at any time in the run
#include <chrono>
#include <thread>

#include "app/runner.h"
#include "engine/services/assets.h"
#include "engine/services/background.h"
#include "engine/services/files.h"
#include "engine/services/web.h"

namespace runner {
namespace {

const Command web("web", [](Runner& r, const std::vector<Word>& a) {
    if (a.size() == 2 && a[0].text == "internet") {
        engine::Web::setReach(Runner::boolean(a[1]) ? engine::WebReach::Everywhere
                                                    : engine::WebReach::ThisMachine);
        return;
    }
    if (a.empty() || a[0].text != "settle")
        throw ScriptError("usage: web settle [S] | web internet yes|no");
    const double limit = a.size() > 1 ? Runner::number(a[1]) : 30.0;
    using Clock = std::chrono::steady_clock;
    // The deadline and the quiet frames so far outlive a yield to the page.
    auto& started = r.notes()["web settle started"];
    auto& quietSoFar = r.notes()["web settle quiet"];
    if (started.empty())
        started = std::to_string(Clock::now().time_since_epoch().count()), quietSoFar = "0";
    const auto until = Clock::time_point(Clock::duration(std::stoll(started))) +
                       std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(limit));
    // While a transfer runs no frame passes: game time waits for the network
    // as if it answered at once. A finished download may start the next one
    // on a later frame, hence a few quiet frames before giving back.
    int quiet = std::stoi(quietSoFar);
    while (quiet < 3) {
        if (Clock::now() > until) {
            started.clear();
            r.fail("web settle: " + std::to_string(engine::Web::inFlight()) +
                   " request(s) still in flight");
        }
#ifdef __EMSCRIPTEN__
        // The page's answers arrive only between its turns; its background
        // work runs as main-thread tasks, so frames carry it on.
        if (engine::Web::inFlight() > 0 && engine::Web::answered() == 0) {
            quietSoFar = std::to_string(quiet);
            throw Yield{};
        }
#else
        if ((engine::Web::inFlight() > 0 && engine::Web::answered() == 0) ||
            engine::Background::running() > 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        }
#endif
        quiet = engine::Web::inFlight() == 0 && engine::Background::inFlight() == 0 ? quiet + 1 : 0;
        r.frames(1);
    }
    started.clear();
});

const Command data("data", [](Runner&, const std::vector<Word>& a) {
    if (a.size() >= 3 && a[0].text == "write") {
        if (!engine::Files::writeText(a[1].text, a[2].text))
            throw ScriptError("cannot write " + a[1].text);
    } else if (a.size() >= 3 && a[0].text == "asset") {
        auto bytes = engine::readAsset(a[2].text);
        if (!bytes) throw ScriptError("no asset " + a[2].text);
        if (!engine::Files::writeText(a[1].text, *bytes))
            throw ScriptError("cannot write " + a[1].text);
    } else if (a.size() >= 2 && a[0].text == "delete") {
        if (!engine::Files::remove(a[1].text)) throw ScriptError("cannot delete " + a[1].text);
    } else {
        throw ScriptError("usage: data write NAME TEXT | data asset NAME FILE | data delete NAME");
    }
});

const Expectation dataFile("data", [](Runner& r, const std::vector<Word>& a) {
    if (a.size() < 2) throw ScriptError("usage: expect data NAME yes|no|TEXT");
    const bool exists = engine::Files::exists(a[0].text);
    if (!a[1].quoted && (a[1].text == "yes" || a[1].text == "no")) {
        if (exists != (a[1].text == "yes"))
            r.fail("data file " + a[0].text + (exists ? " exists" : " does not exist"));
    } else {
        const std::string got = engine::Files::readText(a[0].text).value_or("");
        if (!exists || got != a[1].text)
            r.fail("data file " + a[0].text +
                   (exists ? " holds \"" + got + "\"" : " does not exist"));
    }
    r.pass();
});

}  // namespace
}  // namespace runner

namespace runner {
namespace {

// Answers from the network arrive in whatever order the servers answer:
// `expect logged TEXT` holds when a line equal to TEXT came at any time in
// the run, and leaves the log cursor where it is.
const Expectation logged("logged", [](Runner& r, const std::vector<Word>& a) {
    if (a.empty()) throw ScriptError("usage: expect logged TEXT");
    for (const auto& line : r.logLines())
        if (line.text == a[0].text) {
            r.pass();
            return;
        }
    r.fail("no log line \"" + a[0].text + "\"");
});

}  // namespace
}  // namespace runner
