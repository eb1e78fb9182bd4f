#pragma once
// The player's choices on the settings card, kept in the key-value store as integers (1 on,
// 0 off; on while a key is absent): "sound" (the game's sounds), "motion" (pieces slide to their
// squares rather than jump) and "coordinates" (the letters and numbers on the board's frame);
// and "level", the computer's level from 1 (Beginner) to 6 (Master), Standard (3) while absent.
//
// The game reads them through the settings source under the same names: Apply() gives each
// stored choice to it as the key's default, so a settings file, the environment or the command
// line (--set motion=off) still win over what the player chose.
#include <string>

namespace ui {

struct PlayerSettings {
    static constexpr const char* SOUND_KEY = "sound";
    static constexpr const char* MOTION_KEY = "motion";
    static constexpr const char* COORDINATES_KEY = "coordinates";
    static constexpr const char* LEVEL_KEY = "level";

    // The stored choices.
    static bool SoundOn();
    static bool MotionOn();
    static bool CoordinatesOn();
    // Store a choice and put it into effect.
    static void SetSoundOn(bool on);
    static void SetMotionOn(bool on);
    static void SetCoordinatesOn(bool on);

    // The stored level (1..6); a stored number out of range reads as Standard.
    static int Level();
    static void SetLevel(int level);
    // The level after the stored one, Master wrapping round to Beginner: what one tap chooses.
    static int NextLevel();
    // "Level: Standard".
    static std::string LevelLabel(int level);

    // Puts the stored choices into effect: the settings' defaults, and the sound muted or not
    // as the "sound" setting says (the programs call it once the store is open).
    static void Apply();
};

} // namespace ui
