#pragma once
// The look of the game-over panel: a compact card at the screen's edge, over the move list's
// place, so the whole board stays in view with the final position and its tiles. The card holds
// the winner text, how the game ended ("Checkmate" or "No legal moves") and the panel's
// buttons; its fold button shrinks it to a small tab, and the tab unfolds it again.
//
// Lives on an object of its own that is always active, so the card is laid out before the
// frame in which the end-of-game test shows it. Update() (every frame, after the board
// manager's): follows the screen's size; the first time the panel shows, writes how the game
// ended. Folding only shows and hides the card's parts: the panel itself, which the game-over
// component shows and hides, stays as it is.
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/UI.h"
#include "platform/engine/Weak.h"

#include <glm/glm.hpp>
#include <map>

namespace ui {

class GameOverCard : public engine::Component {
public:
    ENGINE_COMPONENT(GameOverCard, engine::Component)
    // Assigned in the scene: the panel (GameOver.gameOverUI); the card, whose object holds the
    // parts below it; and the tab. Card and tab are children of the panel.
    engine::Weak<engine::GameObject> gameOverUI;
    engine::Weak<engine::UIPanel> card;
    engine::Weak<engine::UIText> title;
    engine::Weak<engine::UIText> winner;
    engine::Weak<engine::UIText> ending;
    engine::Weak<engine::UIButton> mainMenu;
    engine::Weak<engine::UIButton> quit;
    engine::Weak<engine::UIButton> pgn;
    engine::Weak<engine::UIText> pgnNote;
    engine::Weak<engine::UIButton> fold;
    engine::Weak<engine::UIButton> tab;

    void Update() override;

    // The texts' sizes, in reference units, where they fit their places (long ones are drawn
    // smaller).
    static constexpr float TITLE_FONT_SIZE = 38.0f;
    static constexpr float WINNER_FONT_SIZE = 28.0f;
    static constexpr float ENDING_FONT_SIZE = 26.0f;

    // The card's rows and spaces, in reference units: the title's row (as tall as the fold
    // button at its end), the winner's and the ending's lines, the buttons (48 dp on a phone) and
    // the PGN note's line where it has one of its own.
    static constexpr float TOP = 12.0f;
    static constexpr float FOLD_SIZE = 70.0f;
    static constexpr float WINNER_LINE = 40.0f;
    static constexpr float ENDING_LINE = 30.0f;
    static constexpr float BUTTON_HEIGHT = 70.0f;
    static constexpr float NOTE_LINE = 28.8f;
    static constexpr float GAP = 12.0f;
    static constexpr float INSET = 18.0f;
    static constexpr float HEAD = TOP + FOLD_SIZE + WINNER_LINE + ENDING_LINE + GAP * 0.5f;
    // The card's height with its four buttons in two pairs side by side (the note beside the PGN
    // button), one above the other (the note under them), and with the ways out side by side
    // over the PGN button and its note.
    static constexpr float PAIRED_HEIGHT = HEAD + 2.0f * BUTTON_HEIGHT + GAP + INSET;
    static constexpr float STACKED_HEIGHT
        = HEAD + 3.0f * BUTTON_HEIGHT + 2.0f * GAP + NOTE_LINE + INSET;
    static constexpr float OUTS_PAIRED_HEIGHT
        = HEAD + 2.0f * BUTTON_HEIGHT + GAP + NOTE_LINE + INSET;
    // Room kept on each side of a button's label; how much wider than TextEms counts them the
    // bold labels are drawn, at most.
    static constexpr float LABEL_PADDING = 8.0f;
    static constexpr float BOLD_WIDTH = 1.05f;

    // Button handlers: the card down to its tab, and back.
    void Fold();
    void Unfold();
    bool folded() const { return folded_; }

private:
    void Layout(glm::vec2 screen);

    std::map<const engine::UIButton*, float> buttonFontSizes_; // as the scene made them
    bool folded_ = false;
    bool endingWritten_ = false;
    glm::vec2 laidOutFor_ { 0.0f };
    engine::Insets laidOutInsets_;
    float laidOutDensity_ = 0.0f;
};

} // namespace ui
