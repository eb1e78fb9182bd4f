#include "ui/BoardSounds.h"

#include "board/BoardManager.h"
#include "board/GameResume.h"
#include "platform/audio/Audio.h"
#include "ui/PlayerSettings.h"

namespace ui {

namespace {

bool Replaying() {
    return board::GameResume::Instance && board::GameResume::Instance->replaying();
}

} // namespace

audio::Sound BoardSounds::SoundOf(const board::PlayedMove& move) {
    if (move.check) return audio::Sound::Check;
    if (move.capture) return audio::Sound::Capture;
    return audio::Sound::Move;
}

void BoardSounds::Start() {
    PlayerSettings::Apply(); // the store may have been loaded since the program began
    board::BoardManager* board = board::BoardManager::Instance;
    if (!board) return;
    board->AddMoveListener([](const board::PlayedMove& move) {
        if (!move.noLegalMove && !Replaying()) audio::Audio::Play(SoundOf(move));
    });
    board->AddGameEndListener([](board::GameEnding) {
        if (!Replaying()) audio::Audio::Play(audio::Sound::GameOver);
    });
}

} // namespace ui
