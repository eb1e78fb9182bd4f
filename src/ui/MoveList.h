#pragma once
// The move list beside the board (landscape) or below it (portrait): the pieces each side has
// taken, grouped by colour (black's on a light strip, white's on the dark panel), then the moves
// in standard algebraic notation, one row per move number. The list follows the newest move
// until the player scrolls back (the wheel over it, or a press on it dragged); scrolled to its
// end again, it follows once more.
//
// Start() (scene start, after the board manager's) listens to the board. Update() (every frame,
// after the board manager's) follows the screen's size, the player's scrolling and the board's
// changes.
#include "board/PlayedMove.h"
#include "platform/engine/Component.h"
#include "platform/engine/UI.h"
#include "platform/engine/Weak.h"

#include <glm/glm.hpp>
#include <string>
#include <vector>

namespace ui {

class MoveList : public engine::Component {
public:
    ENGINE_COMPONENT(MoveList, engine::Component)
    // In reference units: the taken pieces' figurines, the moves' text and rows.
    static constexpr float TAKEN_FONT_SIZE = 46.0f;
    static constexpr float TAKEN_ROW_HEIGHT = 54.0f;
    static constexpr float FONT_SIZE = 26.0f;
    static constexpr float ROW_HEIGHT = 38.0f;
    // Rows one notch of the wheel scrolls.
    static constexpr float ROWS_PER_NOTCH = 2.0f;

    // The panel the list is drawn on, assigned in the scene; it scrolls (UIPanel::scrolls).
    engine::Weak<engine::UIPanel> panel;
    // The folded game-over card's tab, assigned in the scene: while it shows, the list keeps to
    // the part of its place the tab leaves (BoardLayout::listBesideTab).
    engine::Weak<engine::UIElement> foldedTab;

    // Makes the texts of the list as children of this object. The scene calls it while it is
    // built, so the list draws under whatever the scene creates later (the game-over card).
    void BuildRows();
    void Start() override;
    void Update() override;

    // The pieces one side has taken, most valuable first, as solid chess figurines.
    static std::string TakenText(const std::vector<board::PlayedMove>& moves, bool byWhite);
    // The rows of the list: "12.", white's move, black's move (either may be empty).
    struct Row {
        std::string number;
        std::string white;
        std::string black;
    };
    static std::vector<Row> Rows(const std::vector<board::PlayedMove>& moves);

    // The first row in view, and whether the list keeps the newest move in view.
    size_t firstRow() const { return firstRow_; }
    bool following() const { return following_; }
    size_t rowsShown() const { return rowsShown_; }

private:
    struct RowTexts {
        engine::Weak<engine::UIText> number;
        engine::Weak<engine::UIText> white;
        engine::Weak<engine::UIText> black;
    };
    void Arrange(glm::vec2 screen);
    void Scroll(float rows);

    engine::Weak<engine::UIText> takenByWhite_;
    engine::Weak<engine::UIText> takenByBlack_;
    engine::Weak<engine::UIPanel> blackStrip_; // under the black pieces white has taken
    engine::Weak<engine::UIPanel> scrollBar_;
    std::vector<RowTexts> rows_;
    size_t rowCount_ = 0; // rows of the game
    size_t rowsShown_ = 0; // rows that fit the panel at the current screen size
    size_t firstRow_ = 0;
    bool following_ = true;
    float scrollCarry_ = 0.0f; // a part of a row scrolled, in rows
    glm::vec2 laidOutFor_ { 0.0f };
    engine::Insets laidOutInsets_;
    float laidOutDensity_ = 0.0f;
    bool besideTab_ = false; // laid out beside the folded card's tab
    bool stale_ = true; // the board changed, or the list scrolled, since it was arranged
};

} // namespace ui
