#pragma once
// The board scene in a headless host, driven the way a player drives it: presses on squares go
// through the board camera and the picking plane. Black moves the way the computer plays them
// (PlayChessman), so tests of white's half run without the opponent.
#include "ai/ChessAI.h"
#include "board/BoardCommands.h"
#include "board/BoardManager.h"
#include "board/GameRecord.h"
#include "board/GameResume.h"
#include "board/SavedGame.h"
#include "highlights/BoardHighlights.h"
#include "platform/ads_sdk/AdNetwork.h"
#include "platform/engine/Camera.h"
#include "platform/engine/KeyValueStore.h"
#include "platform/engine/Log.h"
#include "platform/host/Headless.h"
#include "rules/Notation.h"
#include "scenes/BoardScene.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <unistd.h>

class BoardTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "_" + info->name();
        for (char& c : name)
            if (c == '/') c = '_';
        // The process id keeps runs of the same test apart (several builds share the machine).
        storeFile = std::filesystem::path(::testing::TempDir())
            / ("board-" + name + "-" + std::to_string(::getpid()) + ".txt");
        std::filesystem::remove(storeFile);
        engine::KeyValueStore::SetDefaultPath(storeFile);
        ads_sdk::Network::Get().Reset(); // the network's defaults: fill on, a short latency
        // Finished games are kept as files: each test keeps its own.
        gamesFolder = storeFile;
        gamesFolder += ".games";
        std::filesystem::remove_all(gamesFolder);
        board::GameRecord::SetFolder(gamesFolder);
    }
    void TearDown() override {
        host.reset();
        engine::KeyValueStore::SetDefaultPath({});
        std::filesystem::remove(storeFile);
        board::GameRecord::SetFolder({});
        std::filesystem::remove_all(gamesFolder);
    }

    // Loads the board scene (alone in the build order, so build index 0 is the board again) and
    // runs its first frame. `extra` adds objects to the scene each time it is built.
    void StartScene(scenes::BoardSceneOptions options = { false }, glm::vec2 screen = { 1280, 720 },
        std::function<void(engine::Engine&)> extra = {}) {
        host = std::make_unique<host::HeadlessHost>(screen);
        engine::SceneDef scene = scenes::BoardScene(options);
        if (extra) {
            scene.build = [inner = scene.build, extra](engine::Engine& e) {
                inner(e);
                extra(e);
            };
        }
        engine().SetBuildOrder({ scene });
        engine().LoadScene(0);
        Frame();
        Refresh();
    }
    // Picks up the singletons of a newly started scene.
    void Refresh() {
        board = board::BoardManager::Instance;
        highlights = highlights::BoardHighlights::Instance;
        ASSERT_NE(board, nullptr);
        ASSERT_NE(highlights, nullptr);
    }

    engine::Engine& engine() { return host->engine(); }
    void Frame() { host->Step(); }

    glm::vec2 ScreenPoint(glm::vec3 world) {
        auto p = engine().MainCamera()->WorldToScreenPoint(world, engine().screenSize());
        EXPECT_TRUE(p.has_value());
        return p.value_or(glm::vec2(-1.0f));
    }
    // A press where the centre of square (x, y) shows; runs one frame.
    void Tap(int x, int y) { PressAt(ScreenPoint(glm::vec3(x, 0, y))); }
    void PressAt(glm::vec2 pixel) {
        engine().input().QueuePress(pixel);
        Frame();
        engine().input().QueueRelease(pixel);
    }
    // Moves the pointer over a world point and runs one frame.
    void Hover(glm::vec3 world) {
        engine().input().QueuePointerMove(ScreenPoint(world));
        Frame();
    }

    // From the third game on the board waits for its interstitial: runs frames until that break
    // is over, closing the ad once it can be closed.
    void WaitOutAdBreak() {
        for (int frame = 0; board->InAdBreak() && frame < 60 * 30; ++frame) {
            const auto shown = ads_sdk::Network::Get().FullScreen();
            if (shown && shown->closable()) {
                ASSERT_FALSE(ads_sdk::Network::Get().CloseFullScreen());
            }
            Frame();
        }
        ASSERT_FALSE(board->InAdBreak());
    }

    void SetUpFen(const std::string& fen) {
        auto error = board->LoadFen(fen);
        ASSERT_FALSE(error) << *error;
    }
    // Black's move as the computer makes it.
    void PlayBlack(int fromX, int fromY, int toX, int toY) {
        rules::Chessman* piece = board->Chessmans->At(fromX, fromY);
        ASSERT_NE(piece, nullptr);
        ASSERT_TRUE(board->PlayChessman(*piece, toX, toY)) << "not a legal move for black";
    }
    void PlayWhite(int fromX, int fromY, int toX, int toY) {
        Tap(fromX, fromY);
        Tap(toX, toY);
    }

    rules::Chessman* At(int x, int y) { return board->Chessmans->At(x, y); }
    engine::GameObject* Panel() { return engine().Find("GameOverPanel"); }
    static rules::Chessman* PieceOf(const engine::Weak<engine::GameObject>& entry) {
        return entry ? entry->GetComponent<rules::Chessman>() : nullptr;
    }
    std::string Tiles() { return board::TilesText(); }

    // The board's invariants: every live piece stands on its square in the grid and in the
    // world, and no other square holds anything.
    void ExpectConsistent() {
        size_t occupied = 0;
        for (int x = 0; x < 8; ++x)
            for (int y = 0; y < 8; ++y)
                if (At(x, y)) ++occupied;
        EXPECT_EQ(occupied, board->GetActiveChessmans().size());
        for (const auto& entry : board->GetActiveChessmans()) {
            rules::Chessman* piece = PieceOf(entry);
            ASSERT_NE(piece, nullptr);
            EXPECT_FALSE(piece->isRemoved);
            EXPECT_EQ(At(piece->currentX, piece->currentY), piece);
            EXPECT_EQ(entry->position(), glm::vec3(piece->currentX, 0, piece->currentY));
            EXPECT_EQ(entry->parent(), board->gameObject());
        }
    }

    // The starting position, its 32 scene objects in creation order and the six references.
    void ExpectStartingPosition() {
        const rules::PieceKind back[8] = { rules::PieceKind::Rook, rules::PieceKind::Knight,
            rules::PieceKind::Bishup, rules::PieceKind::King, rules::PieceKind::Queen,
            rules::PieceKind::Bishup, rules::PieceKind::Knight, rules::PieceKind::Rook };
        struct Row {
            int y;
            bool white;
            bool pawns;
        };
        const Row rows[4]
            = { { 7, true, false }, { 6, true, true }, { 0, false, false }, { 1, false, true } };
        const auto& active = board->GetActiveChessmans();
        ASSERT_EQ(active.size(), 32u);
        size_t i = 0;
        for (const Row& row : rows) {
            for (int x = 0; x < 8; ++x, ++i) {
                rules::Chessman* piece = PieceOf(active[i]);
                ASSERT_NE(piece, nullptr) << i;
                EXPECT_EQ(piece->kind, row.pawns ? rules::PieceKind::Pawn : back[x]) << i;
                EXPECT_EQ(piece->isWhite, row.white) << i;
                EXPECT_EQ(piece->currentX, x) << i;
                EXPECT_EQ(piece->currentY, row.y) << i;
                EXPECT_FALSE(piece->isMoved) << i;
            }
        }
        for (int y = 2; y <= 5; ++y)
            for (int x = 0; x < 8; ++x) EXPECT_EQ(At(x, y), nullptr) << x << "," << y;
        ExpectConsistent();
        EXPECT_EQ(board->WhiteKing.get(), At(3, 7));
        EXPECT_EQ(board->BlackKing.get(), At(3, 0));
        EXPECT_EQ(board->WhiteRook1.get(), At(0, 7));
        EXPECT_EQ(board->WhiteRook2.get(), At(7, 7));
        EXPECT_EQ(board->BlackRook1.get(), At(0, 0));
        EXPECT_EQ(board->BlackRook2.get(), At(7, 0));
        EXPECT_EQ(board->BlackRook2->kind, rules::PieceKind::Rook);
        EXPECT_FALSE(board->BlackRook2->isWhite);
        EXPECT_EQ(board->WhiteKing->kind, rules::PieceKind::King);
        EXPECT_TRUE(board->WhiteKing->isWhite);
        EXPECT_TRUE(board->isWhiteTurn);
    }

    // Records with exactly `text` on one channel.
    int CountOn(engine::log::Channel channel, const std::string& text) {
        int n = 0;
        for (const auto& r : log.records())
            if (r.channel == channel && r.text == text) ++n;
        return n;
    }

    std::filesystem::path storeFile;
    std::filesystem::path gamesFolder;
    std::unique_ptr<host::HeadlessHost> host;
    engine::log::Capture log;
    board::BoardManager* board = nullptr;
    highlights::BoardHighlights* highlights = nullptr;
};

// A board test whose game is saved, after every move, to a file of its own; the file and the
// copies a corrupt one is set aside as go with the test.
class SavedGameTest : public BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        saveFile = storeFile;
        saveFile += ".game";
        std::filesystem::remove(saveFile);
        board::SavedGame::SetFile(saveFile);
        board::GameResume::requested = false; // no Continue left over from another test
    }
    void TearDown() override {
        BoardTest::TearDown();
        board::GameResume::requested = false;
        board::SavedGame::SetFile({});
        for (const char* suffix : { "", ".corrupt", ".corrupt.2" }) {
            std::filesystem::path file = saveFile;
            file += suffix;
            std::filesystem::remove(file);
        }
    }

    // A move of the side to move in UCI notation, played the way the computer plays its moves.
    void Play(const std::string& uci) {
        const auto from = rules::ParseSquareName(uci.substr(0, 2));
        const auto to = rules::ParseSquareName(uci.substr(2, 2));
        ASSERT_TRUE(from && to) << uci;
        ASSERT_NE(At(from->x, from->y), nullptr) << uci;
        ASSERT_EQ(At(from->x, from->y)->isWhite, board->isWhiteTurn) << uci << ": not its turn";
        PlayBlack(from->x, from->y, to->x, to->y);
    }

    std::filesystem::path saveFile;
};
