#pragma once
// The player's choices on the settings card, kept in the key-value store as integers (1 on,
// 0 off; on while a key is absent): "sound" (the game's sounds), "motion" (pieces glide to their
// squares rather than jump) and "coordinates" (the letters and numbers on the board's frame).
namespace ui {

struct PlayerSettings {
    static constexpr const char* SOUND_KEY = "sound";
    static constexpr const char* MOTION_KEY = "motion";
    static constexpr const char* COORDINATES_KEY = "coordinates";

    static bool SoundOn();
    static bool MotionOn();
    static bool CoordinatesOn();
    // Store the choice; the sound's takes effect at once.
    static void SetSoundOn(bool on);
    static void SetMotionOn(bool on);
    static void SetCoordinatesOn(bool on);

    // Puts the stored sound choice into effect (the programs call it once the store is open).
    static void Apply();
};

} // namespace ui
