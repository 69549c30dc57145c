#pragma once
// Making the code-made textures and icons ahead of need. A scene that uses a
// texture first makes it while it loads (a few milliseconds each, a hundred
// or so for the gameplay scene's set); made on a worker thread while the
// splash waits, they cost the loads nothing.
namespace engine::textures {

/// Starts making every texture and icon on a worker thread (once per
/// process; later calls do nothing). Callers may ask for any of them
/// meanwhile: a texture being made is waited for, the rest are made on the
/// caller's thread as before. The worker stops early when the process ends.
void prepareInBackground();

}  // namespace engine::textures
