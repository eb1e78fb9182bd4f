#pragma once
// The game's sound output: through OpenAL Soft on the desktop (Audio.cpp), straight through Web
// Audio in the browser (AudioWeb.cpp, which spares the page emscripten's OpenAL). The programs
// that show the game open it; everything else (tests, the command line) leaves it closed, and
// Play then does nothing. Without an audio device one line goes to the log and the game plays on
// silently.
//
// Implemented:
//  [x] The synthesised sounds (Synth) played on a few voices, each sound at once.
//  [x] Muting while the game runs (the player's sound setting).
// Known limits:
//  [ ] No music, no streaming, no positional sound; a few voices at once.
#include "platform/audio/Synth.h"

#include <string>

namespace audio {

class Audio {
public:
    // Opens the device named by the setting "sound_device" (the system's default when unset),
    // makes the sounds and hands them to it. Without a device: one log line, silence after.
    static void Open();
    // Frees the sounds and closes the device.
    static void Close();
    // Whether a device is open.
    static bool HasDevice();

    // Starts `sound` unless muted or without a device; sounds may overlap.
    static void Play(Sound sound);
    // The player's sound setting: muted, Play does nothing.
    static void SetMuted(bool muted);
    static bool Muted();

    // How many sounds (of one kind, or in all) have been started on the device since it was
    // opened (tests).
    static int StartedCount(Sound sound);
    static int StartedCount();
};

} // namespace audio
