#pragma once
// The board manager: the one component that owns the game in progress. It holds the real
// position (the grid, the live pieces' scene objects, the king and rook references and the en
// passant pair, all in the BoardState it installs for the rules), the side to move and the
// selection; turns presses on the board into selections and moves; executes the moves of both
// sides; and ends the game when the side to move cannot move.
//
// Steps, in the engine's order:
//   Start()   scene start: publishes Instance, installs the board for the rules, finds the
//             camera, spawns the 32 pieces and counts the board-scene start in "FirstTime";
//             from the third, the board waits for the interstitial's break.
//   Update()  every frame: the square under the pointer, the debug lines and a new ad routine,
//             then white's press (select or move) or, on black's turn, the computer's move.
//
// A press acts on the square of the piece whose drawn body it falls on (the nearest to the
// camera), except that with a piece selected a press on one of its targets is that target; a
// press on no piece acts on the picking plane's square. A press that selects a piece and is
// held may drag it: once the pointer has moved DRAG_START_DP from the press, the piece is drawn
// lifted under it; released over a target (chosen as a press there would be) the move plays
// through MoveChessman as a tap there would; released anywhere else, the piece is put back and
// stays selected.
#include "ai/OpponentBoard.h"
#include "board/PlayedMove.h"
#include "highlights/HighlightedBoard.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Signal.h"
#include "rules/BoardState.h"
#include "rules/MoveGrid.h"
#include "rules/PieceRef.h"

#include <array>
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace board {

// How a game ended, for those who hear of it.
enum class GameEnding {
    NoLegalMove, // the side to move could not move (checkmate and stalemate alike) and lost
    WhiteResigned,
};

class BoardManager : public engine::Component,
                     public rules::BoardState,
                     public ai::OpponentBoard,
                     public highlights::HighlightedBoard {
public:
    ENGINE_COMPONENT(BoardManager, engine::Component)
    // Square (x, y) is centred on world (x, 0, y) and spans half a square either side.
    static constexpr float TILE_SIZE = 1.0f;
    static constexpr float TILE_OFFSET = 0.5f;
    // Pointer rays reach this far; the board camera must stay closer to the picking plane.
    static constexpr float PICK_DISTANCE = 25.0f;
    static constexpr int32_t PREFAB_COUNT = 2 * rules::TEMPLATES_PER_COLOUR;
    // A dragged piece is drawn this far above the board, and follows the pointer once it has
    // moved this many density-independent pixels from its press.
    static constexpr float DRAG_LIFT = 0.35f;
    static constexpr float DRAG_START_DP = 8.0f;
    // The interstitial's break (see InterstitialGate): how long a new board waits for its ad to
    // load, how long after any press the ad may open, and how long a show may take to open.
    static constexpr double AD_BREAK_WAIT = 2.0;
    static constexpr double AD_AFTER_PRESS = 0.6;
    static constexpr double AD_OPEN_WAIT = 1.0;
    // Whether the board waits for the interstitial's break before it takes presses.
    bool InAdBreak() const { return adBreak_ != AdBreak::Over; }
    static constexpr const char* START_FEN
        = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

    // The live board manager; none outside the board scene.
    static inline BoardManager* Instance = nullptr;

    BoardManager() = default;
    ~BoardManager() override;

    // The twelve piece templates, filled by the scene in the order of PrefabIndex (rook, knight,
    // bishop, king, queen, pawn; white at 0..5, black at 6..11), each carrying its Chessman with
    // isWhite preset.
    std::vector<engine::Template> ChessmanPrefabs;
    // The piece picked for moving; reads as none once that piece is removed.
    rules::PieceRef SelectedChessman;
    // The move grid of the selected piece, as last computed.
    std::optional<rules::MoveGrid> allowedMoves;
    // Side to move: true = white (the human), false = black (the computer).
    bool isWhiteTurn = true;

    void Start() override;
    void Update() override;

    // Plays SelectedChessman to (x, y) when allowedMoves allows it (captures, en passant,
    // promotion, the en passant target, castling), then in every case drops the selection, hides
    // the tiles, marks the king in check and runs the end-of-game test.
    void MoveChessman(int32_t x, int32_t y);
    // Plays piece to (x, y) the way the computer plays its moves: piece becomes SelectedChessman,
    // its move grid (moves, when the caller has just worked it out) allowedMoves, and
    // MoveChessman(x, y) runs. Returns whether the grid allowed the target; when it did not,
    // MoveChessman refused the move as it refuses any other target.
    bool PlayChessman(rules::Chessman& piece, int32_t x, int32_t y) override;
    bool PlayChessman(rules::Chessman& piece, const rules::MoveGrid& moves, int32_t x, int32_t y);
    // Clears the board after a finished game and sets up a fresh starting position.
    void EndGame();
    // Asks the platform to quit; there for a button to be bound to. No button of the scenes is
    // (theirs quit through GameOver::Quit, PauseMenu::Quit and MainMenu::QuitGame), and no code
    // calls it.
    void ExitGame();
    // White gives the game up: the turn goes to white, the loser (as when white cannot move),
    // GameEnded tells of it and the game-over screen is shown. Nothing once the game is over.
    // From then on presses on the board select and move nothing, until the board is set up anew.
    void Resign();
    // Whether the game has ended (no legal move for the side to move, or white resigned) since
    // the position was set up.
    bool IsGameOver() const { return endTold_; }
    bool Resigned() const { return resigned_; }

    // --- The game as played ---
    // The moves played since the position was set up (scene start, EndGame or LoadFen).
    const std::vector<PlayedMove>& MovesPlayed() const { return movesPlayed_; }
    // Whether that set-up was the starting position (by scene start, EndGame or its FEN).
    bool FromStartPosition() const { return fromStartPosition_; }
    // The FEN of that set-up.
    const std::string& SetUpFen() const { return setUpFen_; }

    // --- What the board tells ---
    // After each played move, once the end-of-game test has run.
    engine::Sink<const PlayedMove&> MovePlayed() { return movePlayed_; }
    // After the board is set up anew without a move (scene start, EndGame, LoadFen).
    engine::Sink<> PositionSetUp() { return positionSetUp_; }
    // After either of those: the position, the last move or the side to move changed.
    engine::Sink<> Changed() const override { return changed_; }
    // Once per game when it ends (the end-of-game test repeats in a mated position; this tells
    // of it the first time).
    engine::Sink<GameEnding> GameEnded() { return gameEnded_; }
    // true when the game-over screen must open (each time the end-of-game test finds no legal
    // move, and on resigning), false when it must close again (HideGameOver).
    engine::Sink<bool> GameOverShown() { return gameOverShown_; }
    // Closes the game-over screen and leaves the clock alone: a resumed game that ended in its
    // replay and was set up afresh.
    void HideGameOver() { gameOverShown_.Emit(false); }

    // Creates a piece from ChessmanPrefabs[index] at a world position; the square is the
    // position's x and z truncated toward zero. Returns the new piece. Public for the FEN import
    // path and for tests; during play only promotion creates pieces.
    rules::Chessman* SpawnChessman(int32_t index, glm::vec3 position);

    // --- FEN ---
    // Replaces the live position with the one a FEN describes, spawning every piece from its
    // template. A malformed FEN, or one whose side not to move stands in check, returns what is
    // wrong and changes nothing.
    [[nodiscard]] std::optional<std::string> LoadFen(std::string_view fen);
    // The live position as FEN, with the halfmove clock and fullmove number kept since set-up.
    std::string Fen() const override;

    // --- Read-only views (tests, scenario commands, the opponent and the highlights) ---
    rules::BoardState& LivePosition() override { return *this; }
    const rules::BoardState& LivePosition() const override { return *this; }
    const rules::Chessman* SelectedPiece() const override { return SelectedChessman.get(); }
    // The scene objects of the live pieces, in creation order.
    const std::vector<engine::Weak<engine::GameObject>>& GetActiveChessmans() const {
        return ActiveChessmans;
    }
    // The fullmove number of the move the side to move is about to make.
    int32_t FullmoveNumber() const { return fullmoveNumber; }
    std::optional<highlights::MoveSquares> LastMove() const override;
    // The square under the pointer, (-1, -1) when none; not clamped to the board.
    std::array<int32_t, 2> Selection() const override { return { selectionX, selectionY }; }
    bool WhiteToMove() const override { return isWhiteTurn; }
    // The piece drawn lifted under the pointer, or none.
    const rules::Chessman* DraggedPiece() const {
        return drag_ && drag_->following ? drag_->piece.get() : nullptr;
    }

    // The board's invariants: each live piece's scene object is in ActiveChessmans, stands on
    // the piece's square in the grid and in the world, and no other square holds a piece.
    // Checked after every move in debug builds; false while a search has its copy installed.
    bool IsConsistent() const;

    // The template index of a piece kind and colour.
    static constexpr int32_t PrefabIndex(rules::PieceKind kind, bool white) {
        return rules::TemplateIndex(kind, white);
    }

private:
    void UpdateSelection();
    // The square a press under the pointer acts on (see the top of this file); it may lie off
    // the board. `ignore` is left out of the pieces a press can fall on.
    std::array<int32_t, 2> PressedSquare(const rules::Chessman* ignore = nullptr) const;
    // The live piece, other than `ignore`, whose drawn body the pointer's ray meets first.
    rules::Chessman* PieceUnderPointer(const rules::Chessman* ignore) const;
    // The drag of the selected piece: following the pointer while it is held, then the drop.
    void ContinueDrag();
    void EndDrag(bool play);
    // Draws the grid and the hovered square's cross, then starts this frame's ad routine: the
    // drawing step runs in every frame of the board scene, whoever's turn it is.
    void DrawChessBoard();
    void SelectChessman();
    void SpawnAllChessmans();
    // The end-of-game test after every move: asks every piece of the side to move for its moves
    // (all of them, also after one has a move). When none can move it opens the game-over
    // screen itself (the checkmate tiles, two log lines, GameOverShown) and returns nothing;
    // the outcome is kept for the move's record.
    void isCheckmate();
    // A new, not yet started instance of the ad routine.
    engine::Routine IEDestoryAd();
    // The ad routine's first step: the interstitial gate on "FirstTime" (see the .cpp).
    void InterstitialGate();
    // Starts this frame's ad routine (see DrawChessBoard for the de-duplication).
    void StartAdRoutine();
    // Takes a live piece off the board: marks it removed, empties its square, drops its scene
    // object from ActiveChessmans and destroys that object.
    void RemoveChessman(rules::Chessman* piece);
    struct SceneHooks;
    void RemoveAllChessmans();
    // The check tile on the king of the side to move, if that king is attacked; whether it is.
    bool MarkCheck();
    // Starts a new record of the game from the position now set up.
    void BeginRecord();
    void TellGameEnd(GameEnding ending);

    engine::Weak<engine::Camera> cam;
    // The pointer's ray of this frame, when there is a camera.
    std::optional<engine::Ray> pointerRay_;
    struct Drag {
        rules::PieceRef piece;
        glm::vec2 from; // where it was pressed, in pixels
        bool following = false;
        glm::vec3 offset { 0.0f }; // where it is drawn, from its square
    };
    std::optional<Drag> drag_;
    std::vector<engine::Weak<engine::GameObject>> ActiveChessmans;
    int32_t selectionX = -1;
    int32_t selectionY = -1;
    // FEN counters; the rules ignore them.
    int32_t halfmoveClock = 0;
    int32_t fullmoveNumber = 1;
    // Game time at which the newest waiting ad routine began.
    std::optional<double> adRoutineStartedAt_;
    // The interstitial's break before the first press of this board scene: waiting for the ad
    // (the board takes no press), the ad asked for or up, or over for the rest of the scene.
    enum class AdBreak { Waiting, Showing, Over };
    AdBreak adBreak_ = AdBreak::Over;
    double adBreakFrom_ = 0.0; // real time at which the break (or the show) began
    bool adSeenUp_ = false;
    // The record of the game since set-up, and who hears of it.
    std::vector<PlayedMove> movesPlayed_;
    bool fromStartPosition_ = true;
    std::string setUpFen_;
    bool endTold_ = false;
    bool resigned_ = false;
    bool sideToMoveStuck_ = false; // the last end-of-game test found no legal move
    engine::Signal<const PlayedMove&> movePlayed_;
    engine::Signal<> positionSetUp_;
    mutable engine::Signal<> changed_; // listening to the board changes nothing of it
    engine::Signal<GameEnding> gameEnded_;
    engine::Signal<bool> gameOverShown_;
};

} // namespace board
