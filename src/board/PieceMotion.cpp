/*
 * Animates moves by changing only the offset and scale at which the renderer draws a piece.
 * OnMove() turns a played move into tracks, each with a path, a start and a duration; Update()
 * runs the clock and Advance() draws the tracks and drops the finished ones. lastArrival_ makes a
 * move wait for the one before it. FinishAll() cuts all motion short. Whichever way a track of a
 * living object ends, its drawing must return to offset 0 and scale 1, or the piece would stay
 * drawn off its square.
 */
#include "board/PieceMotion.h"

#include "board/BoardManager.h"
#include "platform/engine/Settings.h"

#include <algorithm>
#include <cmath>

namespace board {

namespace {

glm::vec3 Square(int32_t x, int32_t y) {
    return { static_cast<float>(x), 0.0f, static_cast<float>(y) };
}

// Eases in and out, with no speed at either end: 0.25 gives about 0.16, 0.5 gives 0.5 and 1 gives
// 1.
double Smooth(double t) {
    return t * t * (3.0 - 2.0 * t);
}

void DrawAt(engine::GameObject* object, glm::vec3 offset, float scale) {
    if (!object) return;
    if (auto* renderer = object->GetComponent<engine::MeshRenderer>()) {
        renderer->displayOffset = offset;
        renderer->displayScale = scale;
    }
}

} // namespace

void PieceMotion::Start() {
    enabled_ = engine::Settings::Global().IsOn("motion", true);
    BoardManager* board = BoardManager::Instance;
    if (!board || !enabled_) return;
    board->MovePlayed().Connect(this, &PieceMotion::OnMove);
    // Set up anew without a move: nothing of the old position may go on moving.
    board->PositionSetUp().Connect(this, &PieceMotion::FinishAll);
    board->GameEnded().Connect(this, [this](GameEnding) { FinishAll(); });
}

void PieceMotion::Update() {
    if (!enabled_) return;
    clock_ += gameObject()->engine().deltaTime();
    Advance();
}

void PieceMotion::OnMove(const PlayedMove& move) {
    BoardManager* board = BoardManager::Instance;
    if (!board) return;
    // The mate is shown where it stands: the clock stops with the game-over card.
    if (move.noLegalMove) {
        FinishAll();
        return;
    }
    // One move waits for the one before; a third in line (a replay) puts the others in place.
    if (lastArrival_ - SLIDE_SECONDS > clock_) FinishAll();
    // With the clock at 0, a first move runs from 0 to 0.2 and a second from 0.2 to 0.4. At a
    // third, 0.4 - 0.2 is past the clock, so FinishAll() clears both and sets lastArrival_ to the
    // clock, and the third starts at 0.
    const double start = std::max(clock_, lastArrival_);
    lastArrival_ = start + SLIDE_SECONDS;

    auto add = [&](engine::GameObject* object, Path path, glm::vec3 offset, double begin,
                   double duration, bool standIn) {
        if (!object) return;
        // A piece has one track at most; two would write different offsets to the same renderer in
        // each frame.
        std::erase_if(tracks_, [&](const Track& t) {
            if (t.object.get() != object) return false;
            DrawAt(object, glm::vec3(0.0f), 1.0f);
            return true;
        });
        Track track { object, path, offset, begin, duration, standIn };
        // Drawn at once, even if its start lies ahead: a waiting piece would otherwise show on its
        // new square until its turn came.
        Draw(track, 0.0);
        tracks_.push_back(track);
    };

    // Old square minus new, as the piece already stands on the new one: from row 1 to row 3 the
    // offset begins at -2 and shrinks to 0.
    const glm::vec3 travel = Square(move.fromX, move.fromY) - Square(move.toX, move.toY);
    rules::Chessman* arrived = board->Chessmans->AtOrNone(move.toX, move.toY);
    engine::GameObject* mover = arrived ? arrived->gameObject() : nullptr;
    if (move.promotion) {
        add(StandInFor(rules::PieceKind::Pawn, move.white, move.fromX, move.fromY), Path::Shrink,
            travel, start, SLIDE_SECONDS + TURN_SECONDS, true);
        // Begins when the pawn arrives. Until then the queen is drawn at scale 0, so she is not
        // seen during the slide.
        add(mover, Path::Grow, glm::vec3(0.0f), start + SLIDE_SECONDS, TURN_SECONDS, false);
    } else {
        // From where the piece is drawn: its old square, or where a drag let go of it.
        const auto* look = mover ? mover->GetComponent<engine::MeshRenderer>() : nullptr;
        // Has to be read before add(), which resets the offset of a piece still in motion.
        const glm::vec3 drawn = look ? look->displayOffset : glm::vec3(0.0f);
        const Path path = move.kind == rules::PieceKind::Knight ? Path::Hop : Path::Slide;
        add(mover, path, travel + drawn, start, SLIDE_SECONDS, false);
    }
    if (move.castling) {
        // Looked up on its new column, where it already stands. It sets off 0.04 seconds after the
        // king.
        if (rules::Chessman* rook = board->Chessmans->AtOrNone(move.rookToX, move.toY)) {
            add(rook->gameObject(), Path::Slide,
                Square(move.rookFromX, move.toY) - Square(move.rookToX, move.toY),
                start + SLIDE_SECONDS * 0.2, SLIDE_SECONDS, false);
        }
    }
    if (move.captured) {
        add(StandInFor(*move.captured, !move.white, move.capturedX, move.capturedY), Path::Sink,
            glm::vec3(0.0f), start + SLIDE_SECONDS * 0.5, SLIDE_SECONDS, true);
    }
}

// A copy of the look of the piece the move just took off (x, y): the board manager has
// destroyed its object, which lives on until the end of the frame.
engine::GameObject* PieceMotion::StandInFor(
    rules::PieceKind kind, bool white, int32_t x, int32_t y) {
    engine::Engine& engine = gameObject()->engine();
    const engine::GameObject* source = nullptr;
    for (const auto& object : engine.objects()) {
        const auto* piece = object->GetComponent<rules::Chessman>();
        if (!piece || piece->kind != kind || piece->isWhite != white) continue;
        if (piece->currentX != x || piece->currentY != y) continue;
        // A piece still in play is never copied, even if its kind, colour and square fit.
        if (!piece->isRemoved) continue;
        source = object.get();
    }
    const auto* look = source ? source->GetComponent<engine::MeshRenderer>() : nullptr;
    if (!look) return nullptr;
    engine::GameObject* standIn = engine.CreateObject("MotionStandIn", gameObject());
    standIn->SetPosition(source->position());
    standIn->SetRotation(source->rotation());
    standIn->localScale = source->lossyScale();
    standIn->AddComponent<engine::MeshRenderer>(look->mesh, look->material)->reflectionMesh
        = look->reflectionMesh;
    return standIn;
}

void PieceMotion::Draw(const Track& track, double progress) {
    const double p = std::clamp(progress, 0.0, 1.0);
    const float along = static_cast<float>(1.0 - Smooth(p));
    glm::vec3 offset = track.offset * along;
    float scale = 1.0f;
    switch (track.path) {
    case Path::Slide:
        break;
    case Path::Hop:
        // A parabola, 0 at both ends and 1 at p = 0.5, where the knight is at its full height.
        offset.y += HOP_HEIGHT * static_cast<float>(4.0 * p * (1.0 - p));
        break;
    case Path::Sink:
        offset = glm::vec3(0.0f, -SINK_DEPTH * static_cast<float>(p * p), 0.0f);
        scale = static_cast<float>(1.0 - 0.4 * p);
        break;
    case Path::Shrink: {
        // Slides over the first part of its time, then shrinks away while the queen grows.
        const double slide = SLIDE_SECONDS / (SLIDE_SECONDS + TURN_SECONDS);
        const double moved = std::min(p / slide, 1.0);
        offset = track.offset * static_cast<float>(1.0 - Smooth(moved));
        scale = p <= slide ? 1.0f : static_cast<float>(1.0 - (p - slide) / (1.0 - slide));
        break;
    }
    case Path::Grow:
        scale = static_cast<float>(Smooth(p));
        break;
    }
    DrawAt(track.object.get(), offset, scale);
}

void PieceMotion::Advance() {
    engine::Engine& engine = gameObject()->engine();
    std::erase_if(tracks_, [&](const Track& track) {
        engine::GameObject* object = track.object.get();
        // A piece can be taken while it is still sliding; its track goes without another draw.
        if (!object || object->destroyed()) return true;
        const double progress = (clock_ - track.start) / track.duration;
        if (progress < 1.0) {
            Draw(track, progress);
            return false;
        }
        DrawAt(object, glm::vec3(0.0f), 1.0f);
        if (track.standIn) engine.Destroy(object);
        return true;
    });
}

void PieceMotion::FinishAll() {
    engine::Engine& engine = gameObject()->engine();
    for (const Track& track : tracks_) {
        engine::GameObject* object = track.object.get();
        if (!object || object->destroyed()) continue;
        DrawAt(object, glm::vec3(0.0f), 1.0f);
        if (track.standIn) engine.Destroy(object);
    }
    tracks_.clear();
    // Lets the next move start at once instead of waiting for motion that was cut short.
    lastArrival_ = clock_;
}

} // namespace board
