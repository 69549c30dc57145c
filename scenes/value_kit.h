#pragma once
// The value shapes more than one scene's file writes alike: a sound clip and a
// slider's range. Each is read in one place, so the menus and the gameplay
// scene cannot come to disagree on how a designer writes them.
#include "engine/audio/audio_source.h"
#include "engine/services/value_file.h"

namespace scenes::kit {

/// A slider's range as a file writes it: {"min": ..., "max": ...}.
struct Range {
    float min = 0, max = 1;
    void fields(engine::FieldVisitor& v) { TRACTOR_FIELDS(v, min, max); }
};

/// A clip as a file writes it, {"name": ..., "seconds": ...}, read into `target`.
inline engine::FieldRef clip(engine::AudioClip& target) {
    return engine::group([&target](engine::FieldVisitor& c) {
        c("name", target.name);
        c("seconds", target.seconds);
    });
}

}  // namespace scenes::kit
