#pragma once
// The game-over card's PGN button. Every finished game is already kept as a file (GameRecord);
// on the desktop the button ("Save PGN") makes sure that file is there, prints its path to the
// standard output (the log names it too) and tells on the card where it went: the folder and
// the file name, shortened in the middle to fit the note; in the browser ("Download PGN") it
// hands the game to the page as a download as well.
#include "platform/engine/Component.h"
#include "platform/engine/UI.h"
#include "platform/engine/Weak.h"

#include <filesystem>
#include <functional>
#include <string>

namespace ui {

// About how many ems wide UTF-8 `text` is in the UI font (DejaVu Sans), never less than the
// font draws it for the characters of a path: 0.64 for digits and most letters, less for the
// slim ones, 1 for m, w, a few signs and
// characters beyond ASCII.
float TextEms(const std::string& text);

// `text` in at most `ems` ems (TextEms): a head, "…" and a tail, the tail kept longer so a path
// keeps its file name. Returned unchanged when it fits.
std::string ShortenMiddle(const std::string& text, float ems);

// The note that says where `file` went, fitted to a box of `size` for text of at most
// `fontSize` (both in the same units): the folder on one line and the file name on the next
// when the box holds two lines, else the whole path on one; each line shortened in the middle
// to fit, the text made smaller (down to 55%) as far as it takes to show the file name whole.
struct SavedNoteText {
    std::string text;
    float fontSize;
};
SavedNoteText SavedNote(const std::filesystem::path& file, glm::vec2 size, float fontSize);

class PgnOffer : public engine::Component {
public:
    ENGINE_COMPONENT(PgnOffer, engine::Component)
    // Hands a file to the player's browser as a download; set by the browser's entry point
    // before the first scene loads, unset on the desktop.
    static inline std::function<void(const std::string& name, const std::string& text)> download;

    // "Download PGN" where downloads are offered, else "Save PGN".
    static const char* ButtonLabel();

    // Assigned in the scene: where the card tells what became of the game.
    engine::Weak<engine::UIText> note;

    // Button handler.
    void Offer();

    // Fits the saved file's note again when the card is laid out anew.
    void Update() override;

private:
    // Drops the saved file's note, giving the note back its own font size.
    void Forget();
    std::filesystem::path saved_;
    float fontSize_ = 0.0f;
    glm::vec2 fittedTo_ { 0.0f };
};

} // namespace ui
