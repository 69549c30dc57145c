// assets/CREDITS.md names every model, picture, sound and font the game
// ships, by its path below assets/ in the first column of one of its tables:
// a file added without its credit fails here, and so does a credit left for
// a file that is gone.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

const fs::path assets_dir = fs::path(TRACTOR_SOURCE_DIR) / "assets";

/// The extensions of content made or taken from elsewhere; the .json files
/// beside them are the game's own data.
bool is_content(const fs::path& path) {
    static const std::set<std::string> kinds = {".glb", ".gltf", ".bin", ".png", ".jpg", ".jpeg",
                                                ".ogg", ".wav",  ".mp3", ".ttf", ".otf"};
    return kinds.contains(path.extension().string());
}

std::string trim(const std::string& s) {
    const size_t first = s.find_first_not_of(" \t");
    if (first == std::string::npos) return "";
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

/// The first cell of every table row, its backticks dropped. Only that cell
/// names the file: the other columns name sources, which often share the
/// shipped file's name.
std::set<std::string> credited(const std::string& credits) {
    std::set<std::string> names;
    std::istringstream in(credits);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind('|', 0) != 0) continue;
        const size_t end = line.find('|', 1);
        if (end == std::string::npos) continue;
        std::string cell = line.substr(1, end - 1);
        std::erase(cell, '`');
        cell = trim(cell);
        if (!cell.empty() && cell.find_first_not_of("-: ") != std::string::npos) names.insert(cell);
    }
    return names;
}

std::set<std::string> shipped() {
    std::set<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(assets_dir))
        if (entry.is_regular_file() && is_content(entry.path()))
            files.insert(entry.path().lexically_relative(assets_dir).generic_string());
    return files;
}

std::string read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string joined(const std::set<std::string>& names) {
    std::string out;
    for (const auto& n : names) out += "\n  " + n;
    return out;
}

TEST(Credits, FirstCellOfATableRowNamesTheFile) {
    const std::string fixture =
        "Some text naming sounds/loose.ogg outside a table.\n"
        "| File | Source | Licence |\n"
        "|---|---|---|\n"
        "| sounds/click.ogg | pkg: data/sfx/plopp.ogg | CC0 |\n"
        "| `models/tractor.glb` | `art/models/tractor.py` | CC0 1.0 |\n"
        "| other.png | pkg: textures/rain.png | CC0 |\n";
    const std::set<std::string> names = credited(fixture);
    for (const char* listed : {"sounds/click.ogg", "models/tractor.glb", "other.png"})
        EXPECT_TRUE(names.contains(listed)) << listed;
    for (const char* not_listed :
         {"sounds/loose.ogg", "data/sfx/plopp.ogg", "textures/rain.png", "---"})
        EXPECT_FALSE(names.contains(not_listed)) << not_listed;
}

TEST(Credits, EveryShippedContentFileIsCredited) {
    const std::set<std::string> files = shipped();
    ASSERT_TRUE(files.contains("models/tractor.glb")) << "no assets found in " << assets_dir;
    const std::set<std::string> names = credited(read(assets_dir / "CREDITS.md"));
    std::set<std::string> missing;
    std::ranges::set_difference(files, names, std::inserter(missing, missing.end()));
    EXPECT_TRUE(missing.empty()) << "shipped under assets/ but not in assets/CREDITS.md:"
                                 << joined(missing);
}

TEST(Credits, EveryCreditedPathIsShipped) {
    std::set<std::string> gone;
    for (const auto& name : credited(read(assets_dir / "CREDITS.md"))) {
        // Rows naming files outside assets/ (the fonts the page packs) are prose.
        if (name.find(' ') != std::string::npos || !is_content(fs::path(name))) continue;
        if (!fs::is_regular_file(assets_dir / name)) gone.insert(name);
    }
    EXPECT_TRUE(gone.empty()) << "credited in assets/CREDITS.md but not under assets/:"
                              << joined(gone);
}

}  // namespace
