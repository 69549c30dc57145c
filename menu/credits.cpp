/*
 * Turns the markdown credits table into display lines: each row is cut at its bars, its cells are
 * trimmed, and it is kept when its last cell names a CC-BY licence.
 */
#include "menu/credits.h"

#include <sstream>



namespace {

std::string trim(const std::string& s) {
    const auto a = s.find_first_not_of(" \t`");
    if (a == std::string::npos) return "";
    const auto b = s.find_last_not_of(" \t`\r");
    return s.substr(a, b - a + 1);
}

}  // namespace

std::vector<std::string> ccByCredits(const std::string& markdown) {
    std::vector<std::string> out;
    std::istringstream in(markdown);
    for (std::string line; std::getline(in, line);) {
        line = trim(line);
        if (line.size() < 2 || line.front() != '|') continue;
        std::vector<std::string> cells;
        std::istringstream row(line.substr(1));
        for (std::string cell; std::getline(row, cell, '|');) cells.push_back(trim(cell));
        if (!cells.empty() && cells.back().empty()) cells.pop_back();  // the closing bar
        if (cells.size() < 3) continue;
        const std::string& licence = cells.back();
        // A match at position 0 is a prefix test; "CC-BY-SA 4.0" also begins with "CC-BY", so it
        // needs its own exclusion.
        if (licence.rfind("CC-BY", 0) != 0 || licence.rfind("CC-BY-SA", 0) == 0) continue;
        // Cells a.png, site, Ann, CC-BY 4.0 give "a.png: Ann (CC-BY 4.0)".
        out.push_back(cells.front() + ": " + cells[cells.size() - 2] + " (" + licence + ")");
    }
    return out;
}


