#pragma once
// Drawing the code-made textures' and icons' pixels ahead of need. Whatever
// first looks at a picture's pixels draws them (a few milliseconds each, a
// hundred or so for the gameplay scene's set, in the first frame that shows
// them); drawn on a worker thread while the splash waits (in the page, a
// few milliseconds' worth at the start of each frame), they cost the frames
// nothing.
namespace engine::textures {

/// Starts drawing every texture's and icon's pixels on a worker thread (once
/// per process; later calls do nothing). Callers may look at any of them
/// meanwhile: pixels being drawn are waited for, the rest are drawn on the
/// caller's thread as before. The worker stops early when the process ends.
void prepareInBackground();

}  // namespace engine::textures
