/*
 * Start connects the board manager's move and ending events to sounds, and both handlers ask
 * Replaying first.
 */
#include "ui/BoardSounds.h"

#include "board/BoardManager.h"
#include "platform/audio/Audio.h"
#include "ui/PlayerSettings.h"

namespace ui {

// Check outranks capture: a capture that gives check sounds only the check.
audio::Sound BoardSounds::SoundOf(const board::PlayedMove& move) {
    if (move.check) return audio::Sound::Check;
    if (move.capture) return audio::Sound::Capture;
    return audio::Sound::Move;
}

// With no GameResume in the scene this is false, so sounds play.
bool BoardSounds::Replaying() const {
    return resume_ && resume_->replaying();
}

void BoardSounds::Start() {
    PlayerSettings::Apply(); // the store may have been loaded since the program began
    board::BoardManager* board = board::BoardManager::Instance;
    if (!board) return;
    resume_ = gameObject()->engine().FindFirst<board::GameResume>();
    board->MovePlayed().Connect(this, [this](const board::PlayedMove& move) {
        // A move that leaves no legal reply is left to the GameEnded sound.
        if (!move.noLegalMove && !Replaying()) audio::Audio::Play(SoundOf(move));
    });
    board->GameEnded().Connect(this, [this](board::GameEnding) {
        if (!Replaying()) audio::Audio::Play(audio::Sound::GameOver);
    });
}

} // namespace ui
