// chess3d-kill-writer: writes one of the game's files over and over, the way the game does, so
// that a test can kill it with SIGKILL at any moment; and reads the file back afterwards.
//
//   chess3d-kill-writer write KIND FILE [NAME]   writes until killed; after each write the game
//                                         would count as done it prints "written N" (N grows
//                                         by one)
//   chess3d-kill-writer check KIND FILE [NAME]   reads FILE with the game's own reader and
//                                         prints "holds N", the last N it holds; exit 1 when the
//                                         file does not read whole
//   chess3d-kill-writer checks KIND FILE  the same for every line of its input, each line a NAME
//                                         (an empty line for none): one answer line each, read
//                                         afresh from the file every time; exit 1 after the first
//                                         file that does not read whole
// KIND is store (the key-value store), game (the saved unfinished game) or queue (the analytics
// queue). A writer starts from what FILE holds, so every run adds to the same file. NAME tells
// two writers of one file apart (two programs on one data folder): each counts under a key or
// session of its own; the saved game, one game for both, counts the moves of whichever wrote last.
#include "board/SavedGame.h"
#include "platform/analytics_sdk/EventQueue.h"
#include "platform/engine/KeyValueStore.h"
#include "platform/engine/Log.h"
#include "rules/Position.h"
#include "rules/UciMoves.h"

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

namespace {

using Count = long long;

// The knights go out and back: legal forever, and no move ends the game.
constexpr const char* KNIGHT_DANCE[] = { "g1f3", "g8f6", "f3g1", "f6g8" };

bool Corrupt(const std::filesystem::path& file) {
    std::filesystem::path aside = file;
    aside += ".corrupt";
    return std::filesystem::exists(aside);
}

void Written(Count n) {
    std::printf("written %lld\n", n);
    std::fflush(stdout);
}

// --- The key-value store ---

Count StoreHolds(engine::KeyValueStore& store, const std::string& name) {
    return store.GetInt("written" + name, 0);
}

[[noreturn]] void WriteStore(const std::filesystem::path& file, const std::string& name) {
    engine::KeyValueStore store(file);
    for (Count n = StoreHolds(store, name) + 1;; ++n) {
        store.SetInt("written" + name, static_cast<int>(n));
        // A value whose length changes, so files of every size are cut short.
        store.SetString("padding" + name, std::string(static_cast<size_t>(n % 700), 'x'));
        if (store.Save()) Written(n);
    }
}

// --- The saved game ---

[[noreturn]] void WriteGame(const std::filesystem::path& file) {
    board::SavedGame::SetFile(file);
    board::SavedGameData game;
    if (auto saved = board::SavedGame::Load()) game = *saved;
    auto made
        = rules::Position::FromFen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    rules::Position& position = *std::get<std::unique_ptr<rules::Position>>(made);
    for (const std::string& move : game.moves) rules::PlayUciMove(position, move);
    for (;;) {
        game.moves.push_back(KNIGHT_DANCE[game.moves.size() % 4]);
        rules::PlayUciMove(position, game.moves.back());
        game.fen = position.Fen();
        if (board::SavedGame::Write(game)) Written(static_cast<Count>(game.moves.size()));
    }
}

// --- The analytics queue ---

constexpr const char* SESSION = "killtest";

std::string Session(const std::string& name) {
    return SESSION + name;
}
constexpr size_t QUEUE_BYTES = 64 * 1024 * 1024; // no rotation: every line stays

analytics_sdk::Reporter Quiet() {
    return [](engine::log::Level, std::string) {};
}

// The sequence numbers the file holds, and whether a line is damaged beyond what a kill leaves:
// a write cut short leaves the start of an event, which the next run ends with a line break and
// the reader skips. Such a line was never reported written.
std::vector<Count> QueueHolds(
    const std::filesystem::path& file, const std::string& name, bool& damaged) {
    auto contents = analytics_sdk::ReadQueueFile(file, Quiet());
    std::vector<Count> held;
    damaged = false;
    for (const auto& line : contents.lines) {
        if (line.key && line.key->session == Session(name))
            held.push_back(static_cast<Count>(line.key->sequence));
        else if (line.text.rfind("{\"", 0) != 0)
            damaged = true;
    }
    return held;
}

[[noreturn]] void WriteQueue(const std::filesystem::path& file, const std::string& name) {
    bool damaged = false;
    const auto held = QueueHolds(file, name, damaged);
    analytics_sdk::EventQueue queue(file, QUEUE_BYTES, Quiet());
    for (Count n = held.empty() ? 1 : held.back() + 1;; ++n) {
        analytics_sdk::Event event;
        event.timeMs = 1700000000000 + n;
        event.session = Session(name);
        event.sequence = static_cast<uint64_t>(n);
        event.id = "Kill:Test";
        event.value = static_cast<float>(n % 1000);
        queue.Append({ event });
        if (queue.Flush()) Written(n);
    }
}

int Check(const std::string& kind, const std::filesystem::path& file, const std::string& name) {
    Count holds = 0;
    if (kind == "store") {
        engine::KeyValueStore store(file);
        holds = StoreHolds(store, name);
    } else if (kind == "game") {
        board::SavedGame::SetFile(file);
        auto saved = board::SavedGame::Load();
        holds = saved ? static_cast<Count>(saved->moves.size()) : 0;
    } else {
        bool damaged = false;
        const auto held = QueueHolds(file, name, damaged);
        if (damaged) {
            std::printf("damaged line in %s\n", file.c_str());
            return 1;
        }
        for (size_t i = 0; i < held.size(); ++i)
            if (held[i] != static_cast<Count>(i) + 1) {
                std::printf("the queue lost or repeated an event before %lld\n", held[i]);
                return 1;
            }
        holds = held.empty() ? 0 : held.back();
    }
    if (Corrupt(file)) {
        std::printf("%s did not read whole and was set aside\n", file.c_str());
        return 1;
    }
    std::printf("holds %lld\n", holds);
    return 0;
}

// Check for every NAME on standard input, in one program: a test that checks after each of
// hundreds of kills starts no program per check.
int Checks(const std::string& kind, const std::filesystem::path& file) {
    for (std::string line; std::getline(std::cin, line);) {
        const int code = Check(kind, file, line.empty() ? "" : "-" + line);
        std::fflush(stdout);
        if (code != 0) return code;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() < 3 || args.size() > 4
        || (args[0] != "write" && args[0] != "check" && args[0] != "checks")
        || (args[0] == "checks" && args.size() != 3)
        || (args[1] != "store" && args[1] != "game" && args[1] != "queue")) {
        std::fprintf(stderr,
            "usage: chess3d-kill-writer write|check store|game|queue FILE [NAME]\n"
            "       chess3d-kill-writer checks store|game|queue FILE   (NAMEs on standard "
            "input)\n");
        return 2;
    }
    engine::log::Configure("off");
    const std::filesystem::path file = args[2];
    const std::string name = args.size() == 4 ? "-" + args[3] : "";
    if (args[0] == "checks") return Checks(args[1], file);
    if (args[0] == "check") return Check(args[1], file, name);
    if (args[1] == "store") WriteStore(file, name);
    if (args[1] == "game") WriteGame(file);
    WriteQueue(file, name);
}
