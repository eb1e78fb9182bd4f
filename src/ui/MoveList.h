#pragma once
// The move list beside the board (landscape) or below it (portrait): the pieces each side has
// taken, then the moves in standard algebraic notation, one row per move number, scrolled so
// that the newest move is always in view.
//
// Start() (scene start, after the board manager's) listens to the board. Update() (every frame,
// after the board manager's) follows the screen's size and rewrites the rows once the board has
// changed.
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
    // The panel the list is drawn on, assigned in the scene.
    engine::Weak<engine::UIPanel> panel;

    // Makes the texts of the list as children of this object. The scene calls it while it is
    // built, so the list draws under whatever the scene creates later (the game-over card).
    void BuildRows();
    void Start() override;
    void Update() override;

    // The pieces one side has taken, most valuable first, as chess figurines.
    static std::string TakenText(const std::vector<board::PlayedMove>& moves, bool byWhite);
    // The rows of the list: "12.", white's move, black's move (either may be empty).
    struct Row {
        std::string number;
        std::string white;
        std::string black;
    };
    static std::vector<Row> Rows(const std::vector<board::PlayedMove>& moves);

private:
    struct RowTexts {
        engine::Weak<engine::UIText> number;
        engine::Weak<engine::UIText> white;
        engine::Weak<engine::UIText> black;
    };
    void Layout(glm::vec2 screen);
    void Fill();

    engine::Weak<engine::UIText> takenByWhite_;
    engine::Weak<engine::UIText> takenByBlack_;
    std::vector<RowTexts> rows_;
    size_t rowsShown_ = 0; // rows that fit the panel at the current screen size
    glm::vec2 laidOutFor_ { 0.0f };
    bool stale_ = true; // the board changed since the rows were written
    engine::Insets laidOutInsets_;
};

} // namespace ui
