#pragma once
// The board's sounds: a tap for each move, a knock for a capture, a chime when a king is put in
// check and a phrase when the game ends (by a move or a resignation). A replayed saved game is
// silent. Start() listens to the board manager; the scene creates this component after it.
#include "board/BoardManager.h"
#include "board/GameResume.h"
#include "platform/audio/Synth.h"
#include "platform/engine/Component.h"

namespace ui {

class BoardSounds : public engine::Component {
public:
    ENGINE_COMPONENT(BoardSounds, engine::Component)
    void Start() override;

    // The sound of a move that does not end the game (the game's end has a sound of its own).
    static audio::Sound SoundOf(const board::PlayedMove& move);

private:
    bool Replaying() const;

    // The scene's replay of a saved game, which plays silently.
    engine::Weak<const board::GameResume> resume_;
};

} // namespace ui
