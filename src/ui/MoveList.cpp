#include "ui/MoveList.h"

#include "board/BoardManager.h"
#include "platform/engine/Engine.h"
#include "ui/BoardLayout.h"

#include <algorithm>

namespace ui {

using board::PlayedMove;
using rules::PieceKind;

namespace {

constexpr size_t MAX_ROWS = 24;
constexpr float ROW_HEIGHT = 38.0f; // reference units
constexpr float FONT_SIZE = 26.0f;
constexpr float INSET = 16.0f;
const glm::vec4 NUMBER_COLOR { 0.62f, 0.66f, 0.72f, 1.0f };
const glm::vec4 MOVE_COLOR { 0.95f, 0.95f, 0.95f, 1.0f };
const glm::vec4 TAKEN_COLOR { 0.93f, 0.82f, 0.55f, 1.0f };

// Figurines: the outline set for white's pieces, the solid set for black's.
const char* Figurine(PieceKind kind, bool white) {
    switch (kind) {
    case PieceKind::King:
        return white ? "\u2654" : "\u265A";
    case PieceKind::Queen:
        return white ? "\u2655" : "\u265B";
    case PieceKind::Rook:
        return white ? "\u2656" : "\u265C";
    case PieceKind::Bishup:
        return white ? "\u2657" : "\u265D";
    case PieceKind::Knight:
        return white ? "\u2658" : "\u265E";
    case PieceKind::Pawn:
        break;
    }
    return white ? "\u2659" : "\u265F";
}

engine::UIText* MakeText(engine::GameObject* parent, const char* name, engine::TextAlign align,
    glm::vec4 color, float fontSize = FONT_SIZE) {
    engine::GameObject* object = parent->engine().CreateObject(name, parent);
    auto* text = object->AddComponent<engine::UIText>();
    text->align = align;
    text->color = color;
    text->fontSize = fontSize;
    return text;
}

} // namespace

std::string MoveList::TakenText(const std::vector<PlayedMove>& moves, bool byWhite) {
    std::vector<PieceKind> taken;
    for (const PlayedMove& move : moves)
        if (move.captured && move.white == byWhite) taken.push_back(*move.captured);
    // PieceKind runs from the king down to the pawn: most valuable first.
    std::stable_sort(taken.begin(), taken.end());
    std::string text;
    for (PieceKind kind : taken) text += Figurine(kind, !byWhite);
    return text;
}

std::vector<MoveList::Row> MoveList::Rows(const std::vector<PlayedMove>& moves) {
    std::vector<Row> rows;
    for (const PlayedMove& move : moves) {
        if (move.white || rows.empty()) {
            rows.push_back({ std::to_string(move.moveNumber) + ".", "", "" });
            if (!move.white) rows.back().white = "...";
        }
        (move.white ? rows.back().white : rows.back().black) = move.san;
    }
    return rows;
}

void MoveList::BuildRows() {
    engine::GameObject* parent = gameObject();
    takenByWhite_ = MakeText(parent, "TakenByWhite", engine::TextAlign::Left, TAKEN_COLOR, 30.0f);
    takenByBlack_ = MakeText(parent, "TakenByBlack", engine::TextAlign::Left, TAKEN_COLOR, 30.0f);
    for (size_t i = 0; i < MAX_ROWS; ++i) {
        RowTexts row;
        row.number = MakeText(parent, "MoveNumber", engine::TextAlign::Right, NUMBER_COLOR);
        row.white = MakeText(parent, "WhiteMove", engine::TextAlign::Left, MOVE_COLOR);
        row.black = MakeText(parent, "BlackMove", engine::TextAlign::Left, MOVE_COLOR);
        rows_.push_back(row);
    }
}

void MoveList::Layout(glm::vec2 screen) {
    const BoardLayout layout = LayoutBoardScreen(screen, gameObject()->engine().safeInsets());
    const float s = engine::UiScale(screen);
    const engine::Rect area = layout.sidePanel;
    if (engine::UIPanel* background = panel.get()) PlaceAt(*background, area, screen);

    const float inset = INSET * s;
    const float row = ROW_HEIGHT * s;
    float top = area.min.y + inset * 0.5f;
    const float left = area.min.x + inset;
    const float right = area.max.x - inset;
    for (auto* taken : { takenByWhite_.get(), takenByBlack_.get() }) {
        if (taken) PlaceAt(*taken, { { left, top }, { right, top + row } }, screen);
        top += row;
    }
    top += inset * 0.5f;
    rowsShown_ = static_cast<size_t>(std::max(0.0f, (area.max.y - inset * 0.5f - top) / row));
    rowsShown_ = std::min(rowsShown_, rows_.size());
    const float numberWidth = 64.0f * s;
    const float column = (right - left - numberWidth - 12.0f * s) * 0.5f;
    for (size_t i = 0; i < rows_.size(); ++i) {
        const float y = top + static_cast<float>(i) * row;
        const float movesLeft = left + numberWidth + 12.0f * s;
        if (auto* t = rows_[i].number.get())
            PlaceAt(*t, { { left, y }, { left + numberWidth, y + row } }, screen);
        if (auto* t = rows_[i].white.get())
            PlaceAt(*t, { { movesLeft, y }, { movesLeft + column, y + row } }, screen);
        if (auto* t = rows_[i].black.get())
            PlaceAt(*t, { { movesLeft + column, y }, { right, y + row } }, screen);
    }
}

void MoveList::Fill() {
    const board::BoardManager* board = board::BoardManager::Instance;
    static const std::vector<PlayedMove> none;
    const std::vector<PlayedMove>& moves = board ? board->MovesPlayed() : none;
    if (auto* t = takenByWhite_.get()) t->text = TakenText(moves, true);
    if (auto* t = takenByBlack_.get()) t->text = TakenText(moves, false);

    const std::vector<Row> rows = Rows(moves);
    // The newest rows that fit, the newest at the bottom once the list is full.
    const size_t first = rows.size() > rowsShown_ ? rows.size() - rowsShown_ : 0;
    for (size_t i = 0; i < rows_.size(); ++i) {
        const size_t index = first + i;
        const bool used = i < rowsShown_ && index < rows.size();
        auto set = [used](engine::UIText* text, const std::string& value) {
            if (!text) return;
            text->gameObject()->SetActive(used);
            text->text = used ? value : "";
        };
        set(rows_[i].number.get(), used ? rows[index].number : "");
        set(rows_[i].white.get(), used ? rows[index].white : "");
        set(rows_[i].black.get(), used ? rows[index].black : "");
    }
}

void MoveList::Start() {
    if (board::BoardManager* board = board::BoardManager::Instance)
        board->Changed().Connect(this, [this] { stale_ = true; });
}

void MoveList::Update() {
    const glm::vec2 screen = gameObject()->engine().screenSize();
    bool changed = false;
    if (screen != laidOutFor_ || gameObject()->engine().safeInsets() != laidOutInsets_) {
        laidOutFor_ = screen;
        laidOutInsets_ = gameObject()->engine().safeInsets();
        Layout(screen);
        changed = true;
    }
    if (changed || stale_) {
        stale_ = false;
        Fill();
    }
}

} // namespace ui
