#include "ui/GameOverCard.h"

#include "board/BoardManager.h"
#include "board/GameStatus.h"
#include "platform/engine/Engine.h"
#include "ui/BoardLayout.h"
#include "ui/PgnOffer.h"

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
    const float gap = GAP * s;
    const float inset = INSET * s;
    const float button = BUTTON_HEIGHT * s;
    const float width = InnerWidth(area, inset);

    // The card fills the panel's width and as much of its height as its parts need. Its two
    // pairs of buttons (the ways out; the PGN button and its note) sit side by side when the card
    // is wide enough or below the board, else one above the other; where the panel is too short
    // for that, the ways out side by side and the PGN button over its note.
    enum class Arrangement { Paired, Stacked, OutsPaired };
    Arrangement arrangement = Arrangement::Paired;
    if (!layout.portrait && width < 560.0f * s)
        arrangement
            = STACKED_HEIGHT * s <= area.size().y ? Arrangement::Stacked : Arrangement::OutsPaired;
    float height = PAIRED_HEIGHT;
    if (arrangement == Arrangement::Stacked) height = STACKED_HEIGHT;
    if (arrangement == Arrangement::OutsPaired) height = OUTS_PAIRED_HEIGHT;
    height = std::min(height * s, area.size().y);
    engine::Rect cardRect = { area.min, { area.max.x, area.min.y + height } };
    if (layout.portrait) cardRect = { { area.min.x, area.max.y - height }, area.max };
    if (auto* c = card.get()) PlaceAt(*c, cardRect, screen);

    // The title's row is as tall as the fold button at its end; the winner and the ending
    // follow under both, the width of the card.
    const float left = cardRect.min.x + inset;
    const float right = cardRect.max.x - inset;
    const float foldSize = FOLD_SIZE * s;
    float y = cardRect.min.y + TOP * s;
    if (auto* f = fold.get())
        PlaceAt(*f, { { right - foldSize, y }, { right, y + foldSize } }, screen);
    if (auto* t = title.get())
        PlaceAt(*t, { { left, y }, { right - foldSize - gap, y + foldSize } }, screen);
    y += foldSize;
    if (auto* t = winner.get())
        PlaceAt(*t, { { left, y }, { right, y + WINNER_LINE * s } }, screen);
    y += WINNER_LINE * s;
    if (auto* t = ending.get())
        PlaceAt(*t, { { left, y }, { right, y + ENDING_LINE * s } }, screen);
    y += ENDING_LINE * s + gap * 0.5f;

    const float half = (width - gap) * 0.5f;
    const engine::Rect leftHalf { { left, y }, { left + half, y + button } };
    const engine::Rect rightHalf { { right - half, y }, { right, y + button } };
    const engine::Rect whole { { left, y }, { right, y + button } };
    const auto place = [&](engine::UIButton* b, const engine::Rect& r) {
        if (!b) return;
        PlaceAt(*b, r, screen);
        // A label the button cannot hold at the scene's size is drawn smaller.
        const float size = buttonFontSizes_.try_emplace(b, b->fontSize).first->second;
        const float room = (r.size().x - 2.0f * LABEL_PADDING * s) / BOLD_WIDTH;
        b->fontSize = TextEms(b->label) * size * s > room
            ? FitFontSize(b->label, size, room, screen)
            : size;
    };
    const auto below = [&](const engine::Rect& r) {
        return engine::Rect { { r.min.x, r.max.y + gap }, { r.max.x, r.max.y + gap + button } };
    };
    const auto noteUnder = [&](const engine::Rect& r) {
        return engine::Rect { { r.min.x, r.max.y }, { r.max.x, r.max.y + NOTE_LINE * s } };
    };
    engine::Rect pgnRect, noteRect;
    switch (arrangement) {
    case Arrangement::Paired:
        place(mainMenu.get(), leftHalf);
        place(quit.get(), rightHalf);
        pgnRect = below(leftHalf);
        noteRect = below(rightHalf);
        noteRect.min.x += gap;
        break;
    case Arrangement::Stacked:
        place(mainMenu.get(), whole);
        place(quit.get(), below(whole));
        pgnRect = below(below(whole));
        noteRect = noteUnder(pgnRect);
        break;
    case Arrangement::OutsPaired:
        place(mainMenu.get(), leftHalf);
        place(quit.get(), rightHalf);
        pgnRect = below(whole);
        noteRect = noteUnder(pgnRect);
        break;
    }
    place(pgn.get(), pgnRect);
    if (auto* t = pgnNote.get()) PlaceAt(*t, noteRect, screen);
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
