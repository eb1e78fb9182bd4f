#include "board/BoardManager.h"

#include "ads/AdmobBanner.h"
#include "ads/AdmobInterstitial.h"
#include "ai/ChessAI.h"
#include "ai/LevelOpponent.h"
#include "highlights/BoardHighlights.h"
#include "platform/engine/KeyValueStore.h"
#include "platform/engine/Log.h"
#include "platform/engine/Mesh.h"
#include "platform/engine/Physics.h"
#include "platform/engine/ReadNumber.h"
#include "rules/ApplyMove.h"
#include "rules/Fen.h"
#include "rules/Notation.h"
#include "rules/Position.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>

namespace board {

using ads::AdmobBanner;
using ads::AdmobInterstitial;
using ai::ChessAI;
using highlights::BoardHighlights;
using rules::BoardGrid;
using rules::BoardState;
using rules::Chessman;
using rules::FenError;
using rules::FenPiece;
using rules::FenPosition;
using rules::MoveEffect;
using rules::ParseFen;
using rules::PieceKind;
using rules::Position;
using rules::ToFen;

using engine::log::Channel;

namespace {

constexpr const char* FIRST_TIME_KEY = "FirstTime";
constexpr double AD_ROUTINE_WAIT = 4.0;
const glm::vec4 DEBUG_LINE_COLOR { 1.0f, 1.0f, 1.0f, 0.35f };

// The shortest plain decimal text that reads back as the same double: 1.234 stays "1.234",
// 2.5 "2.5", 3.0 "3" and 100000.0 "100000" (never an exponent form).
std::string GeneralDecimal(double value) {
    // The fewest fixed digits that read back as the same double (the browser build's library
    // has no floating-point to_chars, so both builds take this one path).
    char buffer[400];
    for (int digits = 0; digits < 330; ++digits) {
        std::snprintf(buffer, sizeof buffer, "%.*f", digits, value);
        if (engine::text::ReadDouble(buffer) == value) break;
    }
    return buffer;
}

// The world point at the centre of square (x, y), where a piece on it stands.
glm::vec3 SquareCentre(int32_t x, int32_t y) {
    return { static_cast<float>(x), 0.0f, static_cast<float>(y) };
}

} // namespace

BoardManager::~BoardManager() {
    if (Instance == this) Instance = nullptr;
    if (ai::OpponentBoard::Live == this) ai::OpponentBoard::Live = nullptr;
    if (highlights::HighlightedBoard::Live == this) highlights::HighlightedBoard::Live = nullptr;
}

// --- Set-up ---

void BoardManager::Start() {
    Instance = this;
    ai::OpponentBoard::Live = this;
    highlights::HighlightedBoard::Live = this;
    BoardState::SetCurrent(this);
    cam = gameObject()->engine().FindFirst<engine::Camera>();
    ActiveChessmans.clear();
    Chessmans = std::make_shared<BoardGrid>();
    EnPassant = std::make_shared<std::array<int32_t, 2>>(std::array<int32_t, 2> { -1, -1 });
    SpawnAllChessmans();
    BeginRecord();

    // "FirstTime" counts board-scene starts, so the interstitial gate (which opens above 2)
    // stays shut for a player's first two games.
    auto& store = engine::KeyValueStore::Default();
    const int started = store.GetInt(FIRST_TIME_KEY, 0);
    if (started < std::numeric_limits<int>::max()) store.SetInt(FIRST_TIME_KEY, started + 1);
    const bool interstitial = store.GetInt(FIRST_TIME_KEY, 0) > 2 && AdmobInterstitial::_instance;
    adBreak_ = interstitial ? AdBreak::Waiting : AdBreak::Over;
    adBreakFrom_ = gameObject()->engine().realTime();
}

Chessman* BoardManager::SpawnChessman(int32_t index, glm::vec3 position) {
    assert(index >= 0 && index < static_cast<int32_t>(ChessmanPrefabs.size())
        && "SpawnChessman: no such template; the board scene fills all 12 ChessmanPrefabs");
    const engine::Template& prefab = ChessmanPrefabs[static_cast<size_t>(index)];
    engine::GameObject* object
        = gameObject()->engine().Instantiate(prefab, position, prefab.rotation);
    object->SetParent(gameObject());
    ActiveChessmans.emplace_back(object);

    const auto x = static_cast<int32_t>(position.x);
    const auto y = static_cast<int32_t>(position.z);
    Chessman* piece = object->GetComponent<Chessman>();
    assert(piece && "SpawnChessman: the template carries no Chessman");
    Chessmans->Set(x, y, piece);
    piece->SetPosition(x, y);
    return piece;
}

void BoardManager::SpawnAllChessmans() {
    constexpr int32_t WHITE_PAWN = PrefabIndex(PieceKind::Pawn, true);
    constexpr int32_t BLACK_PAWN = PrefabIndex(PieceKind::Pawn, false);
    for (int32_t x = 0; x < 8; ++x)
        SpawnChessman(PrefabIndex(rules::BACK_RANK[x], true), SquareCentre(x, 7));
    for (int32_t x = 0; x < 8; ++x) SpawnChessman(WHITE_PAWN, SquareCentre(x, 6));
    for (int32_t x = 0; x < 8; ++x)
        SpawnChessman(PrefabIndex(rules::BACK_RANK[x], false), SquareCentre(x, 0));
    for (int32_t x = 0; x < 8; ++x) SpawnChessman(BLACK_PAWN, SquareCentre(x, 1));
    // The kings on (3, 7) and (3, 0), the rooks on the four corners.
    SetKingAndRookReferences();
}

void BoardManager::RemoveChessman(Chessman* piece) {
    piece->isRemoved = true;
    if (BoardGrid::OnBoard(piece->currentX, piece->currentY)
        && Chessmans->At(piece->currentX, piece->currentY) == piece) {
        Chessmans->Set(piece->currentX, piece->currentY, nullptr);
    }
    engine::GameObject* object = piece->gameObject();
    std::erase_if(ActiveChessmans,
        [object](const engine::Weak<engine::GameObject>& entry) { return entry.get() == object; });
    if (object) object->engine().Destroy(object);
}

void BoardManager::RemoveAllChessmans() {
    for (const auto& entry : ActiveChessmans) {
        engine::GameObject* object = entry.get();
        if (!object) continue;
        if (Chessman* piece = object->GetComponent<Chessman>()) piece->isRemoved = true;
        object->engine().Destroy(object);
    }
    ActiveChessmans.clear();
    Chessmans->Clear();
}

// --- The frame ---

void BoardManager::Update() {
    UpdateSelection();
    DrawChessBoard();
    if (!isWhiteTurn) {
        // The search runs inside this frame and normally passes the turn back at once; when black
        // has no move (the game is over) nothing is played, so it searches again every frame.
        // No opponent in the scene (a test of white's half, say): black's turn simply waits. The
        // levels other than Standard search off the frame and play in a later one.
        if (ai::LevelOpponent::Instance && ai::LevelOpponent::Instance->TakeTurn()) return;
        if (ChessAI::Instance) ChessAI::Instance->NPCMove();
        return;
    }
    const engine::Input& input = gameObject()->engine().input();
    if (drag_ && !input.PrimaryPressed()) {
        ContinueDrag();
        return;
    }
    if (drag_) EndDrag(false);
    if (!input.PrimaryPressed()) return;
    if (resigned_) return; // a game given up takes no more moves
    if (InAdBreak()) return; // the interstitial's break: the game has not begun yet
    const auto [x, y] = PressedSquare();
    selectionX = x;
    selectionY = y;
    if (!BoardGrid::OnBoard(selectionX, selectionY)) return;
    if (!SelectedChessman) {
        SelectChessman();
        // Held on, the press that selected may drag the piece.
        if (SelectedChessman && input.PrimaryHeld())
            drag_ = Drag { SelectedChessman.get(), input.pointerPosition() };
    } else {
        MoveChessman(selectionX, selectionY);
    }
}

void BoardManager::UpdateSelection() {
    selectionX = -1;
    selectionY = -1;
    pointerRay_.reset();
    engine::Camera* camera = cam.get();
    if (!camera) return;
    engine::Engine& engine = gameObject()->engine();
    const engine::Ray ray
        = camera->ScreenPointToRay(engine.input().pointerPosition(), engine.screenSize());
    pointerRay_ = ray;
    const auto hit = engine::Raycast(engine, ray, PICK_DISTANCE, "ChessPlane");
    if (!hit) return;
    selectionX = static_cast<int32_t>(hit->point.x + TILE_OFFSET);
    selectionY = static_cast<int32_t>(hit->point.z + TILE_OFFSET);
}

// --- Pressing and dragging pieces ---

Chessman* BoardManager::PieceUnderPointer(const Chessman* ignore) const {
    if (!pointerRay_) return nullptr;
    Chessman* nearest = nullptr;
    float nearestDistance = PICK_DISTANCE;
    for (const auto& entry : ActiveChessmans) {
        const engine::GameObject* object = entry.get();
        Chessman* piece = object ? object->GetComponent<Chessman>() : nullptr;
        if (!piece || piece->isRemoved || piece == ignore) continue;
        const auto* look = object->GetComponent<engine::MeshRenderer>();
        if (!look || !look->mesh || look->displayScale <= 0.0f) continue;
        const auto distance = engine::IntersectMesh(*pointerRay_, *look->mesh, look->DrawnModel());
        if (distance && *distance < nearestDistance) {
            nearestDistance = *distance;
            nearest = piece;
        }
    }
    return nearest;
}

std::array<int32_t, 2> BoardManager::PressedSquare(const Chessman* ignore) const {
    const std::array<int32_t, 2> plane { selectionX, selectionY };
    if (SelectedChessman && allowedMoves && BoardGrid::OnBoard(plane[0], plane[1])
        && allowedMoves->At(plane[0], plane[1]))
        return plane;
    if (const Chessman* piece = PieceUnderPointer(ignore))
        return { piece->currentX, piece->currentY };
    return plane;
}

void BoardManager::ContinueDrag() {
    engine::Engine& engine = gameObject()->engine();
    Chessman* piece = drag_->piece.get();
    // Only the selected piece of a game going on, with the clock running, is dragged.
    if (!piece || piece != SelectedChessman.get() || resigned_ || engine.timeScale() == 0.0f) {
        EndDrag(false);
        return;
    }
    if (!engine.input().PrimaryHeld()) {
        EndDrag(drag_->following);
        return;
    }
    const glm::vec2 at = engine.input().pointerPosition();
    if (!drag_->following
        && glm::distance(at, drag_->from) < DRAG_START_DP * engine.screenDensity())
        return;
    drag_->following = true;
    // Under the pointer where its ray meets the board, kept to the table around it.
    if (!pointerRay_ || std::abs(pointerRay_->direction.y) < 1e-6f) return;
    const float t = -pointerRay_->origin.y / pointerRay_->direction.y;
    if (t <= 0.0f) return;
    glm::vec3 ground = pointerRay_->origin + pointerRay_->direction * t;
    ground.x = std::clamp(ground.x, -1.0f, 8.0f);
    ground.z = std::clamp(ground.z, -1.0f, 8.0f);
    drag_->offset = ground - SquareCentre(piece->currentX, piece->currentY)
        + glm::vec3(0.0f, DRAG_LIFT, 0.0f);
    if (auto* look = piece->gameObject()->GetComponent<engine::MeshRenderer>())
        look->displayOffset = drag_->offset;
}

void BoardManager::EndDrag(bool play) {
    const Drag drag = *drag_;
    drag_.reset();
    Chessman* piece = drag.piece.get();
    if (!piece || !drag.following) return;
    auto* look = piece->gameObject()->GetComponent<engine::MeshRenderer>();
    const auto [x, y] = PressedSquare(piece);
    if (play && allowedMoves && BoardGrid::OnBoard(x, y) && allowedMoves->At(x, y)) {
        // The drop is the press that moves. The motion, when it is on, takes the piece on from
        // where it is drawn; otherwise it is drawn on its square at once.
        selectionX = x;
        selectionY = y;
        MoveChessman(x, y);
        if (look && look->displayOffset == drag.offset) look->displayOffset = glm::vec3(0.0f);
        return;
    }
    if (look) look->displayOffset = glm::vec3(0.0f);
}

void BoardManager::DrawChessBoard() {
    engine::Engine& engine = gameObject()->engine();
    for (int i = 0; i <= 8; ++i) {
        const float edge = static_cast<float>(i) - TILE_OFFSET;
        engine.DrawLine({ -0.5f, 0.0f, edge }, { 7.5f, 0.0f, edge }, DEBUG_LINE_COLOR);
        engine.DrawLine({ edge, 0.0f, -0.5f }, { edge, 0.0f, 7.5f }, DEBUG_LINE_COLOR);
    }
    if (BoardGrid::OnBoard(selectionX, selectionY)) {
        const auto sx = static_cast<float>(selectionX);
        const auto sy = static_cast<float>(selectionY);
        engine.DrawLine(
            { sx - 0.5f, 0.0f, sy - 0.5f }, { sx + 0.5f, 0.0f, sy + 0.5f }, DEBUG_LINE_COLOR);
        engine.DrawLine(
            { sx - 0.5f, 0.0f, sy + 0.5f }, { sx + 0.5f, 0.0f, sy - 0.5f }, DEBUG_LINE_COLOR);
    }
    // Every frame starts a new ad routine, from here: the drawing step runs in every frame, on
    // either side's turn and after the game has ended, and so does the routine's interstitial gate.
    StartAdRoutine();
}

void BoardManager::SelectChessman() {
    Chessman* piece = Chessmans->At(selectionX, selectionY);
    if (!piece) return;
    if (piece->isWhite != isWhiteTurn) return;
    SelectedChessman = piece;
    BoardHighlights* highlights = BoardHighlights::Instance;
    if (highlights) highlights->SetTileYellow(selectionX, selectionY);
    allowedMoves = piece->PossibleMoves();
    if (highlights) highlights->HighlightPossibleMoves(*allowedMoves, isWhiteTurn);
}

// --- Move execution ---

// What the live board adds to the move executor's steps: taken pieces leave ActiveChessmans and
// their scene objects are destroyed, a promotion spawns the queen's scene object (which becomes
// the selection), and every piece that moves has its scene object placed on its square at once.
struct BoardManager::SceneHooks : rules::MoveHooks {
    BoardManager& board;
    explicit SceneHooks(BoardManager& owner)
        : board(owner) { }
    bool capture = false;

    void Captured(Chessman* piece, MoveEffect::Square) {
        if (!piece) return;
        board.RemoveChessman(piece);
        capture = true;
    }
    Chessman* Promoted(Chessman& pawn, int32_t x, int32_t y) {
        board.RemoveChessman(&pawn);
        // Row 0 is white's far end, row 7 black's: the queen takes the pawn's colour.
        Chessman* queen
            = board.SpawnChessman(PrefabIndex(PieceKind::Queen, y == 0), SquareCentre(x, y));
        board.SelectedChessman = queen;
        return queen;
    }
    void Placed(Chessman& piece) {
        if (engine::GameObject* object = piece.gameObject())
            object->SetPosition(SquareCentre(piece.currentX, piece.currentY));
    }
};

void BoardManager::MoveChessman(int32_t x, int32_t y) {
    Chessman* s = SelectedChessman.get();
    std::optional<PlayedMove> played;
    if (s && allowedMoves && allowedMoves->At(x, y)) {
        played = DescribeMove(*s, x, y, fullmoveNumber);
        const bool pawnMove = s->kind == PieceKind::Pawn;
        SceneHooks hooks(*this);
        rules::ApplyMove(*Chessmans, *EnPassant, *s, x, y, hooks);

        halfmoveClock = hooks.capture || pawnMove ? 0 : rules::NextCounter(halfmoveClock);
        if (!isWhiteTurn) fullmoveNumber = rules::NextCounter(fullmoveNumber);
        isWhiteTurn = !isWhiteTurn;
    }

    SelectedChessman = nullptr;
    if (BoardHighlights::Instance) BoardHighlights::Instance->DisableAllHighlights();
    const bool check = MarkCheck();
    isCheckmate();
    assert(IsConsistent() && "MoveChessman left the grid, the pieces and their objects apart");

    if (!played) return;
    played->check = check;
    played->noLegalMove = sideToMoveStuck_;
    if (check) played->san += sideToMoveStuck_ ? '#' : '+';
    movesPlayed_.push_back(*played);
    // A listener may load another scene or reset the board; each hears this move as it was.
    const PlayedMove move = *played;
    changed_.Emit();
    movePlayed_.Emit(move);
    if (move.noLegalMove) TellGameEnd(GameEnding::NoLegalMove);
}

bool BoardManager::PlayChessman(Chessman& piece, int32_t x, int32_t y) {
    return PlayChessman(piece, piece.PossibleMoves(), x, y);
}

bool BoardManager::PlayChessman(
    Chessman& piece, const rules::MoveGrid& moves, int32_t x, int32_t y) {
    SelectedChessman = &piece;
    allowedMoves = moves;
    const bool allowed = moves.At(x, y);
    MoveChessman(x, y);
    return allowed;
}

bool BoardManager::IsConsistent() const {
    if (!Chessmans->BitsMatchSquares()) return false;
    size_t occupied = 0;
    for (int x = 0; x < 8; ++x)
        for (int y = 0; y < 8; ++y)
            if (Chessmans->At(x, y)) ++occupied;
    if (occupied != ActiveChessmans.size()) return false;
    for (const auto& entry : ActiveChessmans) {
        const engine::GameObject* object = entry.get();
        const Chessman* piece = object ? object->GetComponent<Chessman>() : nullptr;
        if (!piece || piece->isRemoved || !BoardGrid::OnBoard(piece->currentX, piece->currentY))
            return false;
        if (Chessmans->At(piece->currentX, piece->currentY) != piece) return false;
        if (object->position() != SquareCentre(piece->currentX, piece->currentY)) return false;
    }
    return true;
}

bool BoardManager::MarkCheck() {
    Chessman* king = (isWhiteTurn ? WhiteKing : BlackKing).get();
    if (!king || !king->InDanger()) return false;
    if (BoardHighlights::Instance)
        BoardHighlights::Instance->SetTileCheck(king->currentX, king->currentY);
    return true;
}

void BoardManager::BeginRecord() {
    movesPlayed_.clear();
    setUpFen_ = Fen();
    fromStartPosition_ = setUpFen_ == START_FEN;
    endTold_ = false;
    resigned_ = false;
    sideToMoveStuck_ = false;
    changed_.Emit();
    positionSetUp_.Emit();
}

void BoardManager::TellGameEnd(GameEnding ending) {
    if (endTold_) return;
    endTold_ = true;
    gameEnded_.Emit(ending);
}

// --- End of game ---

void BoardManager::isCheckmate() {
    bool canMove = false;
    for (const auto& entry : ActiveChessmans) {
        engine::GameObject* object = entry.get();
        Chessman* piece = object ? object->GetComponent<Chessman>() : nullptr;
        if (!piece || piece->isRemoved || piece->isWhite != isWhiteTurn) continue;
        // Every piece is asked, also after a move has been found.
        if (piece->PossibleMoves().Any()) canMove = true;
    }
    sideToMoveStuck_ = !canMove;
    if (canMove) return;

    if (BoardHighlights::Instance) BoardHighlights::Instance->HighlightCheckmate(isWhiteTurn);
    engine::log::Info(Channel::Board, "CheckMate");
    // Without an opponent in the scene no response time was ever measured.
    const int64_t average = ChessAI::Instance ? ChessAI::Instance->averageResponseTime : 0;
    engine::log::Info(Channel::Board,
        "Average Response Time of computer (in seconds): "
            + GeneralDecimal(static_cast<double>(average) / 1000.0));
    gameOverShown_.Emit(true);
}

void BoardManager::EndGame() {
    engine::log::Info(Channel::Board, isWhiteTurn ? "Black team wins" : "White team wins");
    RemoveAllChessmans();
    isWhiteTurn = true;
    halfmoveClock = 0;
    fullmoveNumber = 1;
    if (BoardHighlights::Instance) BoardHighlights::Instance->DisableAllHighlights();
    SpawnAllChessmans();
    BeginRecord();
}

void BoardManager::ExitGame() {
    gameObject()->engine().Quit();
}

void BoardManager::Resign() {
    if (endTold_) return; // the game is over already
    engine::log::Info(Channel::Board, "White resigns");
    isWhiteTurn = true;
    resigned_ = true;
    SelectedChessman = nullptr;
    allowedMoves.reset();
    if (BoardHighlights::Instance) BoardHighlights::Instance->DisableAllHighlights();
    MarkCheck();
    changed_.Emit(); // the views say so
    TellGameEnd(GameEnding::WhiteResigned);
    gameOverShown_.Emit(true);
}

// --- The ad routine ---

// A new routine would begin in every frame, and while the clock stands still (pause, game over)
// none of them can finish, so they would pile up without bound. Routines that begin at the same
// instant of game time all wake in the same frame and, after the first has removed the banner,
// find nothing left to do: one waiting routine per instant does the same work. In a frame that
// adds none, the first step still runs here.
void BoardManager::StartAdRoutine() {
    engine::Engine& engine = gameObject()->engine();
    const double now = engine.time();
    if (adRoutineStartedAt_ && *adRoutineStartedAt_ == now) {
        InterstitialGate();
        return;
    }
    adRoutineStartedAt_ = now;
    engine.StartRoutine(this, IEDestoryAd());
}

engine::Routine BoardManager::IEDestoryAd() {
    InterstitialGate();
    co_await engine::WaitForSeconds(AD_ROUTINE_WAIT);
    AdmobBanner* banner = AdmobBanner::_instance.get();
    if (banner && banner->_bannerView) banner->DestroyAd();
}

// From the third game on, each board scene shows one interstitial, at a break in play: before
// the board takes its first press. The board waits, taking no press, until the ad has loaded
// and AD_AFTER_PRESS seconds have passed since the last press of any kind (the one that started
// the game, say), then shows it and goes on waiting until it has closed (or failed to open);
// an ad that has not loaded within AD_BREAK_WAIT (or whose load failed) is said not to be ready,
// once, and the game begins without it. Once the break is over no interstitial comes for the rest
// of the scene. The times are real seconds: a paused clock does not hold the break up.
void BoardManager::InterstitialGate() {
    if (adBreak_ == AdBreak::Over) return;
    const engine::Engine& engine = gameObject()->engine();
    AdmobInterstitial* interstitial = AdmobInterstitial::_instance.get();
    if (!interstitial) {
        adBreak_ = AdBreak::Over;
        return;
    }
    const double waited = engine.realTime() - adBreakFrom_;
    if (adBreak_ == AdBreak::Showing) {
        const bool up = interstitial->IsUp();
        adSeenUp_ = adSeenUp_ || up;
        if ((adSeenUp_ && !up) || (!adSeenUp_ && waited >= AD_OPEN_WAIT)) adBreak_ = AdBreak::Over;
        return;
    }
    if (interstitial->CanShowInterstitialAd() && engine.secondsSincePress() >= AD_AFTER_PRESS) {
        interstitial->ShowInterstitialAd();
        adBreak_ = AdBreak::Showing;
        adBreakFrom_ = engine.realTime();
        adSeenUp_ = false;
        return;
    }
    if (waited < AD_BREAK_WAIT && !interstitial->LoadFailed()) return;
    // Loaded but pressed on until the end: no ad, and nothing to say. Not loaded: not ready.
    if (!interstitial->CanShowInterstitialAd()) interstitial->ShowInterstitialAd();
    adBreak_ = AdBreak::Over;
}

// --- FEN ---

std::optional<std::string> BoardManager::LoadFen(std::string_view fen) {
    std::variant<FenPosition, FenError> parsed = ParseFen(fen);
    if (auto* error = std::get_if<FenError>(&parsed)) return error->message;
    const FenPosition& position = std::get<FenPosition>(parsed);
    {
        // The free-standing position judges what the text alone cannot: whether the side that is
        // not to move stands in check. It installs itself for the rules only while it lives.
        Position::Result check = Position::FromFen(position);
        if (auto* error = std::get_if<FenError>(&check)) return error->message;
    }

    RemoveAllChessmans();
    for (const FenPiece& piece : position.pieces) {
        Chessman* spawned
            = SpawnChessman(PrefabIndex(piece.kind, piece.white), SquareCentre(piece.x, piece.y));
        spawned->isMoved = piece.isMoved;
    }
    EnPassant = std::make_shared<std::array<int32_t, 2>>(position.enPassant);

    SetKingAndRookReferences();

    isWhiteTurn = position.whiteToMove;
    halfmoveClock = position.halfmove;
    fullmoveNumber = position.fullmove;
    SelectedChessman = nullptr;
    allowedMoves.reset();
    if (BoardHighlights::Instance) BoardHighlights::Instance->DisableAllHighlights();
    // Between moves the board shows the check tile of the side to move; so does a new position.
    MarkCheck();
    BeginRecord();
    return std::nullopt;
}

std::string BoardManager::Fen() const {
    return ToFen(*this, isWhiteTurn, halfmoveClock, fullmoveNumber);
}

std::optional<highlights::MoveSquares> BoardManager::LastMove() const {
    if (movesPlayed_.empty()) return std::nullopt;
    const PlayedMove& last = movesPlayed_.back();
    return highlights::MoveSquares { last.fromX, last.fromY, last.toX, last.toY };
}

} // namespace board
