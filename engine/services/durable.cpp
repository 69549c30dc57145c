/*
 * Passes word of data-folder changes and saved values to a script object, Module.tractorStore, in
 * Emscripten builds, and reads back what that object still holds as pending. Both notifications do
 * nothing when the page has no such object, and a restore then finds empty text and returns 0.
 * Other builds get empty versions of the same functions.
 */
#include "engine/services/durable.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <cstdlib>
#include <sstream>

#include "engine/services/prefs.h"
#endif

namespace engine::durable {

#ifdef __EMSCRIPTEN__

void folderChanged() {
    EM_ASM({
        if (Module.tractorStore) Module.tractorStore.changed();
    });
}

void valueWritten(const std::string& key, const std::string& text) {
    EM_ASM(
        {
            if (Module.tractorStore) Module.tractorStore.wrote(UTF8ToString($0), UTF8ToString($1));
        },
        key.c_str(), text.c_str());
}

int restorePending() {
    // One line a value: KEY TAB "int N" | "float F".
    char* raw = reinterpret_cast<char*>(EM_ASM_INT({
        const text = Module.tractorStore ? Module.tractorStore.pending() : "";
        const n = lengthBytesUTF8(text) + 1;
        const p = _malloc(n);
        stringToUTF8(text, p, n);
        return p;
    }));
    // The script allocated this buffer with _malloc; the stream copies the text, so it can be
    // freed before parsing.
    std::istringstream in(raw);
    std::free(raw);
    std::string line;
    int restored = 0;
    while (std::getline(in, line)) {
        const auto tab = line.find('\t');
        if (tab == std::string::npos) continue;
        const std::string key = line.substr(0, tab), value = line.substr(tab + 1);
        // "int 5" is parsed from offset 4 and "float 1.5" from offset 6, just past the type word.
        // Other types are skipped and not counted.
        if (value.rfind("int ", 0) == 0)
            Prefs::setInt(key, std::atoi(value.c_str() + 4));
        else if (value.rfind("float ", 0) == 0)
            Prefs::setFloat(key, std::strtof(value.c_str() + 6, nullptr));
        else
            continue;
        ++restored;
    }
    return restored;
}

#else

void folderChanged() {}
void valueWritten(const std::string&, const std::string&) {}
int restorePending() {
    return 0;
}

#endif

}  // namespace engine::durable
