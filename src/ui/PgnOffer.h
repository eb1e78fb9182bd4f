#pragma once
// The game-over card's PGN button. Every finished game is already kept as a file (GameRecord);
// on the desktop the button ("Save PGN") makes sure that file is there, prints its path to the
// standard output (the log names it too) and says "Saved" on the card; in the browser
// ("Download PGN") it hands the game to the page as a download as well.
#include "platform/engine/Component.h"
#include "platform/engine/UI.h"
#include "platform/engine/Weak.h"

#include <functional>
#include <string>

namespace ui {

class PgnOffer : public engine::Component {
public:
    // Hands a file to the player's browser as a download; set by the browser's entry point
    // before the first scene loads, unset on the desktop.
    static inline std::function<void(const std::string& name, const std::string& text)> download;

    // "Download PGN" where downloads are offered, else "Save PGN".
    static const char* ButtonLabel();

    // Assigned in the scene: where the card tells what became of the game.
    engine::Weak<engine::UIText> note;

    // Button handler.
    void Offer();
};

} // namespace ui
