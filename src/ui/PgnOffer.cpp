#include "ui/PgnOffer.h"

#include "board/GameRecord.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

#include <iostream>

namespace ui {

namespace {

using engine::log::Channel;

void Tell(engine::UIText* note, const std::string& text) {
    if (note) note->text = text;
}

} // namespace

const char* PgnOffer::ButtonLabel() {
    return download ? "Download PGN" : "Save PGN";
}

void PgnOffer::Offer() {
    board::GameRecord* record = gameObject()->engine().FindFirst<board::GameRecord>();
    if (!record || record->lastPgn().empty()) {
        Tell(note.get(), "No game");
        return;
    }
    const std::filesystem::path file = record->SaveLast();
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
    std::cout << file.string() << std::endl;
    Tell(note.get(), "Saved");
}

} // namespace ui
