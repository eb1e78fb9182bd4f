/*
 * Takes the last finished game from the GameRecord and tells on the note what became of it. Offer
 * saves the file, then either hands the text to the download hook or prints the path and keeps it
 * in saved_. While saved_ is set, Update refits the path whenever the note's size changes, and
 * Forget ends that state. The fitting rests on estimated character widths: SavedNote tries font
 * sizes and ShortenMiddle cuts what is still too long.
 */
#include "ui/PgnOffer.h"

#include "board/GameRecord.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string_view>
#include <vector>

namespace ui {

namespace {

using engine::log::Channel;

void Tell(engine::UIText* note, const std::string& text) {
    if (note) note->text = text;
}

// UTF-8 `text` split into its characters.
std::vector<std::string> Chars(const std::string& text) {
    std::vector<std::string> chars;
    for (size_t i = 0; i < text.size(); ++i) {
        // Bytes of the form 10xxxxxx continue the character before them; a stray one at the very
        // start opens a character of its own, so that back() is valid.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 || chars.empty())
            chars.emplace_back();
        chars.back() += text[i];
    }
    return chars;
}

float Ems(const std::vector<std::string>& chars) {
    float ems = 0.0f;
    for (const std::string& c : chars) ems += TextEms(c);
    return ems;
}

// The same width TextEms gives "…", a character beyond ASCII.
constexpr float ELLIPSIS_EMS = 1.0f;

} // namespace

float TextEms(const std::string& text) {
    float ems = 0.0f;
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // Only a character's first byte counts, so "é1" is 1.0 + 0.64 = 1.64 ems.
        if ((c & 0xC0) == 0x80) continue;
        if (std::string_view("ijl.,:;!|'").find(static_cast<char>(c)) != std::string_view::npos)
            ems += 0.32f;
        else if (std::string_view("ftr/\\ ").find(static_cast<char>(c)) != std::string_view::npos)
            ems += 0.42f;
        else if (std::string_view("mwMW~%@&#").find(static_cast<char>(c)) != std::string_view::npos
            || c >= 0x80)
            ems += 1.0f;
        else if (c == '-')
            ems += 0.37f;
        else if (c >= 'A' && c <= 'Z')
            ems += 0.8f;
        else
            ems += 0.64f;
    }
    return ems;
}

// Example: "0123456789" is 6.4 ems. In 4.5 ems the ellipsis leaves 3.5; the tail may use 2.33 and
// takes "789", the head adds "01", and the result is "01…789". With one em or less only the
// ellipsis is returned.
std::string ShortenMiddle(const std::string& text, float ems) {
    const std::vector<std::string> chars = Chars(text);
    if (Ems(chars) <= ems) return text;
    const float room = ems - ELLIPSIS_EMS;
    if (room <= 0.0f) return "…";
    // Two thirds of the room for the tail, the head gets what is left, the tail any rest.
    size_t head = 0, tail = 0;
    float used = 0.0f;
    const auto takeTail = [&](float limit) {
        while (head + tail < chars.size()) {
            const float w = TextEms(chars[chars.size() - 1 - tail]);
            if (used + w > limit) break;
            used += w;
            ++tail;
        }
    };
    takeTail(room * 2.0f / 3.0f);
    while (head + tail < chars.size() && used + TextEms(chars[head]) <= room)
        used += TextEms(chars[head++]);
    // The head stops at the first character too wide for the rest; a slimmer one may still fit at
    // the tail.
    takeTail(room);
    std::string out;
    for (size_t i = 0; i < head; ++i) out += chars[i];
    out += "…";
    for (size_t i = chars.size() - tail; i < chars.size(); ++i) out += chars[i];
    return out;
}

SavedNoteText SavedNote(const std::filesystem::path& file, glm::vec2 size, float fontSize) {
    const std::string folder = file.parent_path().string();
    const std::string name = file.filename().string();
    const std::string sep(1, std::filesystem::path::preferred_separator);
    // The largest size from `fontSize` down to 55% of it at which the file name shows whole.
    SavedNoteText note { {}, fontSize };
    // Steps down by one unit: 24 is tried down to 14, the last size above 13.2. The 0.01 keeps
    // rounding from skipping an exact 55%, as 11 for 20. If the name never fits, the last size
    // tried stays.
    for (float px = fontSize; px >= fontSize * 0.55f - 0.01f; px -= 1.0f) {
        const float ems = size.x / px;
        // Lines are about 1.17 em apart in the UI font.
        const bool twoLines = size.y >= 2.0f * 1.17f * px;
        note.fontSize = px;
        if (twoLines)
            note.text = ShortenMiddle(folder + sep, ems) + "\n" + ShortenMiddle(name, ems);
        else
            note.text = ShortenMiddle(folder + sep, std::max(0.0f, ems - TextEms(name))) + name;
        // On a single line the folder needs at least the width of an ellipsis and a separator
        // beside the name.
        if (ems >= TextEms(name) + (twoLines ? 0.0f : ELLIPSIS_EMS + TextEms(sep))) break;
    }
    return note;
}

const char* PgnOffer::ButtonLabel() {
    return download ? "Download PGN" : "Save PGN";
}

void PgnOffer::Offer() {
    board::GameRecord* record = gameObject()->engine().FindFirst<board::GameRecord>();
    if (!record || record->lastPgn().empty()) {
        Forget();
        Tell(note.get(), "No game");
        return;
    }
    const std::filesystem::path file = record->SaveLast();
    // Ends the previous note first, so that a later resize cannot write the old path over the
    // message set below.
    Forget();
    if (download) {
        download(record->lastName(), record->lastPgn());
        engine::log::Info(Channel::Ui, "PGN offered as a download: " + record->lastName());
        Tell(note.get(), "Downloaded");
        return;
    }
    if (file.empty()) {
        Tell(note.get(),
            board::GameRecord::Folder().empty() ? "This run keeps no files"
                                                : "Could not save the game");
        return;
    }
    const std::string line = file.string() + '\n';
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
    // Forget has put the note back to its own size by now, so this is the size to return to later.
    if (auto* text = note.get(); text && saved_.empty()) fontSize_ = text->fontSize;
    saved_ = file;
    // Differs from the size of a laid-out note, so Update fits the text at once.
    fittedTo_ = glm::vec2(0.0f);
    Update();
}

void PgnOffer::Forget() {
    if (saved_.empty()) return;
    saved_.clear();
    if (auto* text = note.get()) text->fontSize = fontSize_;
}

void PgnOffer::Update() {
    engine::UIText* text = note.get();
    if (saved_.empty() || !text || text->size == fittedTo_) return;
    fittedTo_ = text->size;
    // Fits from the note's own size, not the current one, so text made smaller can grow again in a
    // larger box.
    SavedNoteText fitted = SavedNote(saved_, text->size, fontSize_);
    text->text = std::move(fitted.text);
    text->fontSize = fitted.fontSize;
}

} // namespace ui
