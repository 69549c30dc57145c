// docs/scenarios.md lists exactly the commands and expectations the runner
// registers: a command added without its line, or a line left for a
// command that is gone, fails here.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "app/runner.h"

namespace {

/// The first word of every `code span` in the first cell of the table rows
/// under the heading `section` (for expectations, the word after `expect`).
std::set<std::string> documented(const std::string& doc, const std::string& section,
                                 bool expectations) {
    std::set<std::string> words;
    std::istringstream in(doc);
    std::string line;
    bool inside = false;
    while (std::getline(in, line)) {
        if (line.rfind("## ", 0) == 0) inside = line == "## " + section;
        if (!inside || line.rfind("| `", 0) != 0) continue;
        const std::string cell = line.substr(1, line.find(" |", 1) - 1);
        for (size_t open = cell.find('`'); open != std::string::npos;) {
            const size_t close = cell.find('`', open + 1);
            if (close == std::string::npos) break;
            std::istringstream span(cell.substr(open + 1, close - open - 1));
            std::string first, second;
            span >> first >> second;
            if (!expectations)
                words.insert(first);
            else if (first == "expect")
                words.insert(second);
            open = cell.find('`', close + 1);
        }
    }
    return words;
}

std::string join(const std::set<std::string>& s) {
    std::string out;
    for (const auto& w : s) out += w + " ";
    return out;
}

TEST(ScenarioDocs, ListEveryRegisteredCommandAndExpectationAndNoOther) {
    std::ifstream in(std::string(TRACTOR_SOURCE_DIR) + "/docs/scenarios.md");
    ASSERT_TRUE(in) << "docs/scenarios.md is missing";
    std::stringstream doc;
    doc << in.rdbuf();

    const auto names = runner::commandNames();
    const std::set<std::string> commands(names.begin(), names.end());
    const auto kinds = runner::expectationNames();
    const std::set<std::string> expectations(kinds.begin(), kinds.end());
    ASSERT_GT(commands.size(), 20u);  // the registry is linked in

    EXPECT_EQ(join(documented(doc.str(), "Commands", false)), join(commands));
    EXPECT_EQ(join(documented(doc.str(), "Expectations", true)), join(expectations));
}

}  // namespace
