#pragma once
// The moves as the player sees them: a short slide from the old square to the new one (a knight
// hops, the rook of a castling follows its king, a captured piece sinks into the board, a
// promoted pawn turns into its queen). It is drawn only: the board manager has already put every
// piece on its square and the game goes on at once; the pieces' scene objects stay where the
// game put them, and only what the renderer draws is moved (MeshRenderer::displayOffset and
// displayScale). Pieces taken off the board are shown by stand-ins of their own until they
// have sunk away.
//
// Each move is told by the board manager's MovePlayed signal; a move begins once the one before has
// arrived, so black's answer, played in the next frame, follows white's slide. The motion runs
// in game time and stands still while the game clock does (pause menu). A move that ends the
// game, the end of the game and a new set-up of the board (FEN, EndGame) put everything in its
// place at once. The setting "motion" (on by default) turns it off.
#include "board/PlayedMove.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Mesh.h"

#include <cstdint>
#include <vector>

namespace board {

class PieceMotion : public engine::Component {
public:
    ENGINE_COMPONENT(PieceMotion, engine::Component)
    static constexpr double SLIDE_SECONDS = 0.2;
    static constexpr double TURN_SECONDS = 0.12; // a promoted pawn into its queen
    static constexpr float HOP_HEIGHT = 0.6f; // a knight's, at the middle of its move
    static constexpr float SINK_DEPTH = 1.1f;

    void Start() override;
    void Update() override;

    // The pieces drawn away from their squares, stand-ins included; 0 when all is still.
    size_t InFlight() const { return tracks_.size(); }
    bool enabled() const { return enabled_; }

private:
    enum class Path { Slide, Hop, Sink, Shrink, Grow };
    struct Track {
        engine::Weak<engine::GameObject> object;
        Path path;
        glm::vec3 offset; // where the piece is drawn at the start, from its square
        double start; // on the motion's clock
        double duration;
        bool standIn; // destroyed when its motion ends
    };

    void OnMove(const PlayedMove& move);
    void Advance();
    void FinishAll();
    engine::GameObject* StandInFor(rules::PieceKind kind, bool white, int32_t x, int32_t y);
    static void Draw(const Track& track, double progress);

    std::vector<Track> tracks_;
    double clock_ = 0.0;
    double lastArrival_ = 0.0; // when the newest move's piece reaches its square
    bool enabled_ = true;
};

} // namespace board
