#pragma once
// Global audio state. Headless runs keep the numbers and make no sound.

namespace engine {

class Audio {
  public:
    /// The listener's global volume, 0 (silent) to 1 (full).
    static float volume() { return volume_(); }
    static void setVolume(float v) { volume_() = v < 0 ? 0 : (v > 1 ? 1 : v); }

  private:
    static float& volume_() {
        static float v = 1.0f;
        return v;
    }
};

}  // namespace engine
