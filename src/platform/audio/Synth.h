#pragma once
// The game's sounds, made at start from tones and noise (there are no sound files): a wooden tap
// for a move, a heavier knock for a capture, a bright two-note chime for check, a falling
// three-note phrase for the end of a game and a short tick for buttons.
#include <cstdint>
#include <vector>

namespace audio {

enum class Sound : uint8_t { Move, Capture, Check, GameOver, Button };
constexpr int SOUND_COUNT = 5;
constexpr int SAMPLE_RATE = 44100;

// "move", "capture", "check", "game-over", "button".
const char* SoundName(Sound sound);

// The sound as 16-bit mono samples at SAMPLE_RATE. Each starts and ends at silence (no click),
// peaks below full scale and is the same on every call.
std::vector<int16_t> Synthesize(Sound sound);

} // namespace audio
