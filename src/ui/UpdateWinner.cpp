/*
 * Writes the winner's text once; the flag is set only after writing, so a frame without board or
 * text tries again.
 */
#include "ui/UpdateWinner.h"

#include "board/BoardManager.h"

namespace ui {

using board::BoardManager;

void UpdateWinner::Update() {
    if (updated) return;
    const BoardManager* board = BoardManager::Instance;
    engine::UIText* text = winner.get();
    if (!board || !text) return;
    text->text = board->isWhiteTurn ? "Black Team Wins!!" : "White Team Wins!!";
    updated = true;
}

} // namespace ui
