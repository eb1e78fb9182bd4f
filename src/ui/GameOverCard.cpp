#include "ui/GameOverCard.h"

#include "board/BoardManager.h"
#include "board/GameStatus.h"
#include "platform/engine/Engine.h"
#include "ui/BoardLayout.h"

#include <algorithm>
#include <utility>

namespace ui {

namespace {

// The card's inner width: the panel's, less the insets on both sides.
float InnerWidth(const engine::Rect& area, float inset) {
    return area.size().x - 2.0f * inset;
}

void Show(engine::Component* part, bool shown) {
    if (part) part->gameObject()->SetActive(shown);
}

} // namespace

void GameOverCard::Fold() {
    folded_ = true;
    Show(card.get(), false);
    Show(tab.get(), true);
}

void GameOverCard::Unfold() {
    folded_ = false;
    Show(card.get(), true);
    Show(tab.get(), false);
}

void GameOverCard::Layout(glm::vec2 screen) {
    const BoardLayout layout = LayoutBoardScreen(screen, gameObject()->engine().safeInsets());
    const float s = engine::UiScale(screen);
    const engine::Rect area = layout.sidePanel;
    const float gap = 12.0f * s;
    const float inset = 18.0f * s;

    // The card fills the panel's width and as much of its height as its parts need.
    const float line = 48.0f * s;
    const float button = 70.0f * s; // 48 dp on a phone
    const float width = InnerWidth(area, inset);
    const bool sideBySide = layout.portrait || width >= 560.0f * s;
    // The title's row is as tall as the fold button at its end; the winner and the ending
    // follow under both, the width of the card.
    const float foldSize = 70.0f * s;
    const float winnerLine = 40.0f * s;
    const float endingLine = 30.0f * s;
    const float top = 12.0f * s;
    float height
        = top + foldSize + winnerLine + endingLine + gap * 0.5f + button * 2.0f + gap + inset;
    if (!sideBySide) height += gap + button + line * 0.6f;
    height = std::min(height, area.size().y);
    engine::Rect cardRect = { area.min, { area.max.x, area.min.y + height } };
    if (layout.portrait) cardRect = { { area.min.x, area.max.y - height }, area.max };
    if (auto* c = card.get()) PlaceAt(*c, cardRect, screen);

    const float left = cardRect.min.x + inset;
    const float right = cardRect.max.x - inset;
    float y = cardRect.min.y + top;
    if (auto* f = fold.get())
        PlaceAt(*f, { { right - foldSize, y }, { right, y + foldSize } }, screen);
    if (auto* t = title.get())
        PlaceAt(*t, { { left, y }, { right - foldSize - gap, y + foldSize } }, screen);
    y += foldSize;
    if (auto* t = winner.get()) PlaceAt(*t, { { left, y }, { right, y + winnerLine } }, screen);
    y += winnerLine;
    if (auto* t = ending.get()) PlaceAt(*t, { { left, y }, { right, y + endingLine } }, screen);
    y += endingLine + gap * 0.5f;

    // Two buttons side by side when the card is wide enough or below the board, else one above
    // the other; the PGN button and its note share the next row or take one each.
    if (sideBySide) {
        const float half = (width - gap) * 0.5f;
        if (auto* b = mainMenu.get())
            PlaceAt(*b, { { left, y }, { left + half, y + button } }, screen);
        if (auto* b = quit.get())
            PlaceAt(*b, { { right - half, y }, { right, y + button } }, screen);
        y += button + gap;
        if (auto* b = pgn.get()) PlaceAt(*b, { { left, y }, { left + half, y + button } }, screen);
        if (auto* t = pgnNote.get())
            PlaceAt(*t, { { right - half + gap, y }, { right, y + button } }, screen);
    } else {
        if (auto* b = mainMenu.get()) PlaceAt(*b, { { left, y }, { right, y + button } }, screen);
        y += button + gap;
        if (auto* b = quit.get()) PlaceAt(*b, { { left, y }, { right, y + button } }, screen);
        y += button + gap;
        if (auto* b = pgn.get()) PlaceAt(*b, { { left, y }, { right, y + button } }, screen);
        y += button;
        if (auto* t = pgnNote.get())
            PlaceAt(*t, { { left, y }, { right, y + line * 0.6f } }, screen);
    }

    if (auto* t = tab.get()) PlaceAt(*t, layout.foldedTab, screen);
}

void GameOverCard::Update() {
    const glm::vec2 screen = gameObject()->engine().screenSize();
    if (screen != laidOutFor_ || gameObject()->engine().safeInsets() != laidOutInsets_
        || gameObject()->engine().screenDensity() != laidOutDensity_) {
        laidOutDensity_ = gameObject()->engine().screenDensity();
        laidOutFor_ = screen;
        laidOutInsets_ = gameObject()->engine().safeInsets();
        Layout(screen);
    }
    engine::GameObject* panel = gameOverUI.get();
    if (!panel || !panel->activeInHierarchy()) return;
    // Texts written while the card shows (the winner's among them) are drawn small enough to
    // keep to their place.
    for (auto [text, size] :
        { std::pair { title.get(), TITLE_FONT_SIZE }, std::pair { winner.get(), WINNER_FONT_SIZE },
            std::pair { ending.get(), ENDING_FONT_SIZE } }) {
        if (text)
            text->fontSize
                = FitFontSize(text->text, size, text->ScreenRect(screen).size().x, screen);
    }
    if (endingWritten_) return;
    endingWritten_ = true;
    if (auto* t = ending.get()) {
        if (const board::BoardManager* board = board::BoardManager::Instance)
            t->text = board::EndingText(*board);
    }
}

} // namespace ui
