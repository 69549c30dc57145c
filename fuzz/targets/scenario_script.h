#pragma once
// Scenario script text as a tester or a designer could type it, against the
// real main menu: every line split into words, every word read as a value
// and as a TARGET, and the read-only commands (print, expect) run.
//
// Nothing here changes the scene, so each input meets the same menu.
#include <cstdint>
#include <memory>
#include <ostream>
#include <span>
#include <sstream>
#include <streambuf>
#include <string>

#include "app/runner.h"
#include "engine/engine.h"
#include "scenes/scenes.h"

namespace fuzz_targets {

class ScenarioScript {
  public:
    ScenarioScript() : out_(&discard_), runner_(engine_, out_, std::string()) {
        scenes::registerAll(engine_);
        // As the headless start does: the splash's services, then the menu.
        engine_.loadSceneNow(0);
        engine_.loadSceneNow(1);
        for (int i = 0; i < 5; ++i) engine_.frame(1.0 / 60.0);
    }

    void run(std::span<const std::uint8_t> data) {
        const std::string text(reinterpret_cast<const char*>(data.data()), data.size());
        std::istringstream in(text);
        std::string line;
        while (std::getline(in, line)) {
            std::vector<runner::Word> words;
            try {
                words = runner::splitLine(line);
            } catch (const runner::ScriptError&) {
                continue;
            }
            if (words.empty()) continue;
            for (const auto& w : words) {
                try {
                    runner_.parseValue(w);
                } catch (const runner::ScriptError&) {
                } catch (const engine::ValueError&) {
                }
                if (runner::Runner::isNumber(w.text)) runner::Runner::number(w);
            }
            // The commands that only read run through the runner itself.
            if (!words[0].quoted && (words[0].text == "print" || words[0].text == "expect"))
                runner_.runText(line);
        }
    }

  private:
    struct Discard : std::streambuf {
        int overflow(int c) override { return c; }
    };
    engine::Engine engine_;
    Discard discard_;
    std::ostream out_;
    runner::Runner runner_;
};

inline void scenarioScript(std::span<const std::uint8_t> data) {
    // Kept to the end of the process: the engine outliving the log and the
    // other services at exit would only end the run with a false report.
    static auto* script = new ScenarioScript;
    script->run(data);
}

}  // namespace fuzz_targets
