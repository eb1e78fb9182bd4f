/*
 * Draws the captures and moves in a fixed pool of text objects, which BuildRows makes and Arrange
 * refills. A board change, a scroll, a new screen size or a change of the tab only raises stale_;
 * Update then calls Arrange at most once per frame. Arrange rebuilds the rows from the board's
 * whole move history, so a history that got shorter needs no special handling, and it leaves
 * rowCount_ and rowsShown_ for Scroll to clamp against. BuildRows must come before the first
 * Update, or there are no rows to fill.
 */
#include "ui/MoveList.h"

#include "board/BoardManager.h"
#include "platform/engine/Engine.h"
#include "ui/BoardLayout.h"
#include "ui/PgnOffer.h"

#include <algorithm>
#include <cmath>

namespace ui {

using board::PlayedMove;
using rules::PieceKind;

namespace {

// Size of the pool of row texts, and so the most rows in view however tall the panel is.
constexpr size_t MAX_ROWS = 24;
constexpr float INSET = 16.0f;
constexpr float SCROLL_BAR_WIDTH = 6.0f;
const glm::vec4 NUMBER_COLOR { 0.62f, 0.66f, 0.72f, 1.0f };
const glm::vec4 MOVE_COLOR { 0.95f, 0.95f, 0.95f, 1.0f };
// White's pieces ivory on the dark panel; black's near black on a strip the colour of a light
// square.
const glm::vec4 WHITE_PIECE_COLOR { 0.97f, 0.95f, 0.89f, 1.0f };
const glm::vec4 BLACK_PIECE_COLOR { 0.09f, 0.09f, 0.1f, 1.0f };
const glm::vec4 STRIP_COLOR { 0.86f, 0.79f, 0.66f, 1.0f };
const glm::vec4 SCROLL_BAR_COLOR { 0.62f, 0.66f, 0.72f, 0.7f };

// Solid figurines for both colours: the text's colour tells them apart.
const char* Figurine(PieceKind kind) {
    switch (kind) {
    case PieceKind::King:
        return "\u265A";
    case PieceKind::Queen:
        return "\u265B";
    case PieceKind::Rook:
        return "\u265C";
    case PieceKind::Bishup:
        return "\u265D";
    case PieceKind::Knight:
        return "\u265E";
    case PieceKind::Pawn:
        break;
    }
    return "\u265F";
}

engine::UIText* MakeText(engine::GameObject* parent, const char* name, engine::TextAlign align,
    glm::vec4 color, float fontSize) {
    engine::GameObject* object = parent->engine().CreateObject(name, parent);
    auto* text = object->AddComponent<engine::UIText>();
    text->align = align;
    text->color = color;
    text->fontSize = fontSize;
    return text;
}

engine::UIPanel* MakePanel(engine::GameObject* parent, const char* name, glm::vec4 color) {
    engine::GameObject* object = parent->engine().CreateObject(name, parent);
    auto* panel = object->AddComponent<engine::UIPanel>();
    panel->color = color;
    // The strip and the scroll bar lie over the list's panel and must not take the wheel and drags
    // meant for it.
    panel->blocksInput = false;
    panel->cornerRadius = 8.0f;
    return panel;
}

void Show(engine::Component* part, bool shown) {
    if (part) part->gameObject()->SetActive(shown);
}

} // namespace

// A capture belongs to the side that moved, so byWhite gathers black's pieces. Taking a pawn, a
// rook and a pawn gives rook, pawn, pawn.
std::string MoveList::TakenText(const std::vector<PlayedMove>& moves, bool byWhite) {
    std::vector<PieceKind> taken;
    for (const PlayedMove& move : moves)
        if (move.captured && move.white == byWhite) taken.push_back(*move.captured);
    // PieceKind runs from the king down to the pawn: most valuable first.
    std::stable_sort(taken.begin(), taken.end());
    std::string text;
    for (PieceKind kind : taken) text += Figurine(kind);
    return text;
}

std::vector<MoveList::Row> MoveList::Rows(const std::vector<PlayedMove>& moves) {
    std::vector<Row> rows;
    for (const PlayedMove& move : moves) {
        // White's move opens a row and black's fills the last one: e4, e5, Nf3 give "1." e4 e5 and
        // "2." Nf3 with black's cell empty. A history that begins with black's move still gets a
        // row, with "..." in white's place.
        if (move.white || rows.empty()) {
            rows.push_back({ std::to_string(move.moveNumber) + ".", "", "" });
            if (!move.white) rows.back().white = "...";
        }
        (move.white ? rows.back().white : rows.back().black) = move.san;
    }
    return rows;
}

// Appends to rows_, so it is meant to run once. The strip is made before the figurines because
// later objects draw on top.
void MoveList::BuildRows() {
    engine::GameObject* parent = gameObject();
    blackStrip_ = MakePanel(parent, "TakenStrip", STRIP_COLOR);
    takenByWhite_ = MakeText(
        parent, "TakenByWhite", engine::TextAlign::Left, BLACK_PIECE_COLOR, TAKEN_FONT_SIZE);
    takenByBlack_ = MakeText(
        parent, "TakenByBlack", engine::TextAlign::Left, WHITE_PIECE_COLOR, TAKEN_FONT_SIZE);
    for (size_t i = 0; i < MAX_ROWS; ++i) {
        RowTexts row;
        row.number
            = MakeText(parent, "MoveNumber", engine::TextAlign::Right, NUMBER_COLOR, FONT_SIZE);
        row.white = MakeText(parent, "WhiteMove", engine::TextAlign::Left, MOVE_COLOR, FONT_SIZE);
        row.black = MakeText(parent, "BlackMove", engine::TextAlign::Left, MOVE_COLOR, FONT_SIZE);
        rows_.push_back(row);
    }
    scrollBar_ = MakePanel(parent, "MoveListScrollBar", SCROLL_BAR_COLOR);
}

// Lays the list out on the panel and fills it: the groups of taken pieces that are not empty,
// then as many rows as fit, from the first in view.
void MoveList::Arrange(glm::vec2 screen) {
    const BoardLayout layout = LayoutBoardScreen(screen, gameObject()->engine().safeInsets());
    const float s = engine::UiScale(screen);
    const engine::Rect area = besideTab_ ? layout.listBesideTab : layout.sidePanel;
    if (engine::UIPanel* background = panel.get()) PlaceAt(*background, area, screen);

    const board::BoardManager* board = board::BoardManager::Instance;
    // The reference below needs an empty list that outlives this call when there is no board.
    static const std::vector<PlayedMove> none;
    const std::vector<PlayedMove>& moves = board ? board->MovesPlayed() : none;

    const float inset = INSET * s;
    float top = area.min.y + inset * 0.5f;
    const float left = area.min.x + inset;
    const float right = area.max.x - inset;
    const float takenRow = TAKEN_ROW_HEIGHT * s;
    for (bool byWhite : { true, false }) {
        engine::UIText* taken = (byWhite ? takenByWhite_ : takenByBlack_).get();
        const std::string text = TakenText(moves, byWhite);
        // A group is hidden when empty or when less than a full row of height is left; top then
        // stays put, so what follows moves up.
        const bool shown = !text.empty() && area.max.y - top >= takenRow;
        Show(taken, shown);
        if (byWhite) Show(blackStrip_.get(), shown);
        if (!shown || !taken) continue;
        const float pad = 8.0f * s;
        taken->text = text;
        taken->fontSize = FitFontSize(text, TAKEN_FONT_SIZE, right - left - 2.0f * pad, screen);
        const engine::Rect place { { left + pad, top }, { right - pad, top + takenRow } };
        PlaceAt(*taken, place, screen);
        if (engine::UIPanel* strip = blackStrip_.get(); strip && byWhite) {
            // Font sizes are in reference units, hence the factor s. At s = 1, text 3 ems wide at
            // size 46 gives 3 * 46 + 16 = 154 pixels.
            const float width = TextEms(text) * taken->fontSize * s + 2.0f * pad;
            const float bottom = top + takenRow - 3.0f * s;
            PlaceAt(*strip, { { left, top + 3.0f * s }, { std::min(right, left + width), bottom } },
                screen);
        }
        top += takenRow;
    }
    top += inset * 0.25f;

    const float row = ROW_HEIGHT * s;
    // The floor at zero matters: converting a negative float to size_t is undefined. At s = 1, 400
    // pixels left hold 400 / 38 = 10 whole rows.
    const auto fit = static_cast<size_t>(std::max(0.0f, (area.max.y - inset * 0.5f - top) / row));
    rowsShown_ = std::min(fit, rows_.size());
    const std::vector<Row> rows = Rows(moves);
    rowCount_ = rows.size();
    // The first row that still fills the view: 40 rows with 10 shown give 30. The comparison keeps
    // the unsigned subtraction from wrapping in a short game.
    const size_t last = rowCount_ > rowsShown_ ? rowCount_ - rowsShown_ : 0;
    // Also pulls the view back when the game got shorter or more rows fit than before. Resting on
    // the last position then counts as following again.
    if (following_ || firstRow_ > last) firstRow_ = last;
    following_ = firstRow_ == last;

    const float numberWidth = 64.0f * s;
    const float gap = 12.0f * s;
    // Kept free even while no bar shows, so the columns don't shift when the game outgrows the
    // panel.
    const float barRoom = (SCROLL_BAR_WIDTH + 4.0f) * s;
    const float movesLeft = left + numberWidth + gap;
    const float column = (right - barRoom - movesLeft) * 0.5f;
    for (size_t i = 0; i < rows_.size(); ++i) {
        const size_t index = firstRow_ + i;
        const bool used = i < rowsShown_ && index < rows.size();
        const float y = top + static_cast<float>(i) * row;
        // Unused pool texts are hidden and emptied; value is null for them, so it is read only
        // when used is true.
        auto set = [&](engine::UIText* text, const std::string* value, float x0, float x1) {
            if (!text) return;
            text->gameObject()->SetActive(used);
            text->text = used ? *value : "";
            if (!used) return;
            text->fontSize = FitFontSize(text->text, FONT_SIZE, x1 - x0, screen);
            PlaceAt(*text, { { x0, y }, { x1, y + row } }, screen);
        };
        const Row* r = used ? &rows[index] : nullptr;
        set(rows_[i].number.get(), r ? &r->number : nullptr, left, left + numberWidth);
        set(rows_[i].white.get(), r ? &r->white : nullptr, movesLeft, movesLeft + column);
        set(rows_[i].black.get(), r ? &r->black : nullptr, movesLeft + column,
            movesLeft + 2.0f * column);
    }

    // Where the rows in view lie in the whole game, once it is longer than the panel.
    const bool scrolls = rowCount_ > rowsShown_ && rowsShown_ > 0;
    Show(scrollBar_.get(), scrolls);
    if (engine::UIPanel* bar = scrollBar_.get(); bar && scrolls) {
        const float height = static_cast<float>(rowsShown_) * row;
        const float total = static_cast<float>(rowCount_);
        const float barTop = top + height * static_cast<float>(firstRow_) / total;
        // Long games would shrink the bar to a sliver, so it has a minimum height. At s = 1, 400
        // rows with 10 shown over 380 pixels give 9.5, raised to 12; at the end the bar would
        // reach 382.5, so its bottom is cut at 380.
        const float barHeight
            = std::max(height * static_cast<float>(rowsShown_) / total, 12.0f * s);
        const float x = right - SCROLL_BAR_WIDTH * s;
        PlaceAt(
            *bar, { { x, barTop }, { right, std::min(barTop + barHeight, top + height) } }, screen);
    }
}

// Back toward the game's start (rows above 0) or on toward its newest move.
void MoveList::Scroll(float rows) {
    scrollCarry_ += rows;
    // A drag of exactly a row's height is a row, whatever the rounding.
    const float whole = std::trunc(scrollCarry_ + (scrollCarry_ > 0.0f ? 1e-3f : -1e-3f));
    // Less than a row stays in the carry for later frames: three drags of 0.4 rows move the list
    // by one and leave 0.2.
    if (whole == 0.0f) return;
    scrollCarry_ -= whole;
    const size_t last = rowCount_ > rowsShown_ ? rowCount_ - rowsShown_ : 0;
    // Signed, because scrolling back 5 rows from row 2 gives -3, which the clamp turns into 0.
    const auto first = static_cast<long long>(firstRow_) - static_cast<long long>(whole);
    firstRow_ = static_cast<size_t>(std::clamp(first, 0LL, static_cast<long long>(last)));
    following_ = firstRow_ == last;
    stale_ = true;
}

void MoveList::Start() {
    // Only marks the list, so several changes between two updates cost one layout.
    if (board::BoardManager* board = board::BoardManager::Instance)
        board->Changed().Connect(this, [this] { stale_ = true; });
}

void MoveList::Update() {
    engine::Engine& engine = gameObject()->engine();
    const glm::vec2 screen = engine.screenSize();
    if (screen != laidOutFor_ || engine.safeInsets() != laidOutInsets_
        || engine.screenDensity() != laidOutDensity_) {
        laidOutDensity_ = engine.screenDensity();
        laidOutFor_ = screen;
        laidOutInsets_ = engine.safeInsets();
        stale_ = true;
    }
    // A missing tab counts as hidden. The flag flips only when it differs from the tab's state, so
    // the list is laid out again once per change.
    if (const engine::UIElement* tab = foldedTab.get(); (tab && tab->visible()) != besideTab_) {
        besideTab_ = !besideTab_;
        stale_ = true;
    }
    if (const engine::UIPanel* p = panel.get()) {
        const float rowPixels = ROW_HEIGHT * engine::UiScale(screen);
        // Drags come in pixels and are turned into rows: at s = 0.5 a row is 19 pixels, so a drag
        // of 38 is 2 rows, as is one notch of the wheel. Scrolling before the stale_ test lets it
        // show in the same frame.
        const float rows = p->wheelSteps * ROWS_PER_NOTCH + p->dragPixels / rowPixels;
        if (rows != 0.0f) Scroll(rows);
    }
    if (!stale_) return;
    stale_ = false;
    Arrange(screen);
}

} // namespace ui
