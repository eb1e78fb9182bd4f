#include "scenes/BoardScene.h"

#include "ads/AdmobBanner.h"
#include "ads/AdmobInterstitial.h"
#include "ads/AdmobOpenApp.h"
#include "ads/AdmobRewardedInterstitial.h"
#include "ads/AdmobRewardedVideo.h"
#include "ai/ChessAI.h"
#include "ai/LevelOpponent.h"
#include "analytics/OnClickAnalytics.h"
#include "board/BoardManager.h"
#include "board/GameRecord.h"
#include "board/GameResume.h"
#include "board/Hints.h"
#include "board/PieceMotion.h"
#include "board/Takeback.h"
#include "highlights/BoardHighlights.h"
#include "highlights/HoverHighlight.h"
#include "highlights/LastMoveMarker.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Mesh.h"
#include "platform/engine/Physics.h"
#include "platform/engine/UI.h"
#include "rules/Chessman.h"
#include "scenes/BoardCameraFit.h"
#include "scenes/BoardModels.h"
#include "scenes/CameraOrbit.h"
#include "scenes/PieceModels.h"
#include "scenes/SceneParts.h"
#include "ui/BoardButtons.h"
#include "ui/BoardLayout.h"
#include "ui/BoardSounds.h"
#include "ui/GameOver.h"
#include "ui/GameOverCard.h"
#include "ui/MoveList.h"
#include "ui/PauseButtonPlace.h"
#include "ui/PauseMenu.h"
#include "ui/PgnOffer.h"
#include "ui/Question.h"
#include "ui/StatusLine.h"
#include "ui/UpdateWinner.h"

using ai::ChessAI;
using board::BoardManager;
using highlights::BoardHighlights;
using rules::Chessman;
using rules::ClassName;
using rules::PieceKind;
using ui::GameOver;
using ui::PauseMenu;
using ui::UpdateWinner;

namespace scenes {

namespace {

using engine::GameObject;
using engine::Material;
using engine::MeshRenderer;

// --- Templates ---

engine::Template PieceTemplate(PieceKind kind, bool white) {
    engine::Template t;
    t.name = std::string(white ? "White" : "Black") + ClassName(kind);
    t.rotation = PieceFacing(kind, white);
    t.build = [kind, white, mesh = PieceMesh(kind), coarse = MirrorPieceMesh(kind)](GameObject& o) {
        o.AddComponent<MeshRenderer>(mesh, PieceMaterial(white))->reflectionMesh = coarse;
        Chessman* piece = o.AttachComponent(rules::MakeChessman(kind));
        piece->isWhite = white;
        piece->isMoved = false;
    };
    return t;
}

engine::Template TileTemplate(const char* name, TileLook look, glm::vec4 color, int drawOrder) {
    engine::Template t;
    t.name = name;
    t.active = false; // fresh tiles start hidden
    t.build = [mesh = TileMesh(look), color, drawOrder](GameObject& o) {
        Material m;
        m.baseColor = color;
        m.unlit = true;
        m.castShadow = false;
        m.receiveShadow = false;
        o.AddComponent<MeshRenderer>(mesh, m)->drawOrder = drawOrder;
    };
    return t;
}

// --- Scene parts ---

void AddBoard(engine::Engine& e) {
    AddBoardModels(e);

    // The picking plane: exactly the 64 squares, at the height of the board.
    GameObject* plane = e.CreateObject("ChessPlane");
    plane->localPosition = { 3.5f, 0.0f, 3.5f };
    engine::Collider::MakePlane(
        plane->AddComponent<engine::Collider>(), "ChessPlane", { 8.0f, 8.0f });
}

void AddBoardManager(engine::Engine& e) {
    auto* manager = e.CreateObject("BoardManager")->AddComponent<BoardManager>();
    for (int32_t index = 0; index < BoardManager::PREFAB_COUNT; ++index) {
        const bool white = index < rules::TEMPLATES_PER_COLOUR;
        const PieceKind kind = rules::KindInTemplateSlot(index % rules::TEMPLATES_PER_COLOUR);
        manager->ChessmanPrefabs.push_back(PieceTemplate(kind, white));
    }
}

void AddHighlights(engine::Engine& e) {
    auto* highlights = e.CreateObject("BoardHighlights")->AddComponent<BoardHighlights>();
    highlights->BlueHighlightPrefab
        = TileTemplate("BlueTile", TileLook::Inset, { 0.22f, 0.52f, 0.98f, 0.8f }, 2);
    highlights->YellowHighlightPrefab
        = TileTemplate("YellowTile", TileLook::Fill, { 1.0f, 0.84f, 0.18f, 0.78f }, 2);
    highlights->RedHighlightPrefab
        = TileTemplate("RedTile", TileLook::Ring, { 0.9f, 0.08f, 0.1f, 0.95f }, 4);
    highlights->PurpleHighlightPrefab
        = TileTemplate("PurpleTile", TileLook::Octagon, { 0.64f, 0.3f, 0.92f, 0.85f }, 2);
    // The check frame lies over the selection's fill, so a picked king in check shows both.
    highlights->CheckHighlightPrefab
        = TileTemplate("CheckTile", TileLook::Frame, { 1.0f, 0.33f, 0.08f, 0.95f }, 3);
}

// The marker of the last move and the outline of the hovered square, each in a look of its own
// under the highlight tiles.
void AddLastMoveMarker(engine::Engine& e) {
    auto* marker = e.CreateObject("LastMoveMarker")->AddComponent<highlights::LastMoveMarker>();
    marker->MarkerPrefab
        = TileTemplate("LastMoveTile", TileLook::Fill, { 0.36f, 0.78f, 0.7f, 0.42f }, 1);
    auto* hover = e.CreateObject("HoverHighlight")->AddComponent<highlights::HoverHighlight>();
    hover->OutlinePrefab
        = TileTemplate("HoverTile", TileLook::Outline, { 0.95f, 0.96f, 1.0f, 0.55f }, 1);
}

// The status line in the top band and the move list beside or below the board, neither over a
// square. The status line takes no presses; the list takes the wheel and drags, which scroll it.
void AddGameViews(engine::Engine& e) {
    GameObject* statusObject = e.CreateObject("StatusLine");
    auto* status = statusObject->AddComponent<ui::StatusLine>();
    auto* bar = statusObject->AddComponent<engine::UIPanel>();
    bar->color = { 0.07f, 0.08f, 0.11f, 0.78f };
    bar->cornerRadius = 14.0f;
    bar->blocksInput = false;
    auto* text = e.CreateObject("StatusText", statusObject)->AddComponent<engine::UIText>();
    text->fontSize = ui::StatusLine::FONT_SIZE;
    text->align = engine::TextAlign::Left;
    status->bar = bar;
    status->text = text;
    auto* thinking = e.CreateObject("ThinkingMark", statusObject)->AddComponent<engine::UIText>();
    thinking->fontSize = 24.0f;
    thinking->align = engine::TextAlign::Right;
    thinking->color = { 0.85f, 0.82f, 0.74f, 1.0f };
    status->thinking = thinking;

    GameObject* listObject = e.CreateObject("MoveList");
    auto* list = listObject->AddComponent<ui::MoveList>();
    auto* panel = listObject->AddComponent<engine::UIPanel>();
    panel->color = { 0.07f, 0.08f, 0.11f, 0.72f };
    panel->cornerRadius = 16.0f;
    panel->scrolls = true;
    list->panel = panel;
    list->BuildRows();
}

// The game-over panel: it takes every press from the board as a dimmed panel would, but leaves
// the board clear; a compact card at the edge holds the winner, the ending and the two ways out,
// and folds down to a tab.
void AddGameOverPanel(engine::Engine& e) {
    auto* gameOver = e.CreateObject("GameOver")->AddComponent<GameOver>();
    GameObject* panel = e.CreateObject("GameOverPanel");
    panel->SetActive(false);
    auto* blocker = panel->AddComponent<engine::UIPanel>();
    blocker->fullScreen = true;
    blocker->color = { 0.0f, 0.0f, 0.0f, 0.0f };
    blocker->blocksScroll = false; // the move list, once the card is folded, still scrolls
    gameOver->gameOverUI = panel;

    auto* layout = e.CreateObject("GameOverCard")->AddComponent<ui::GameOverCard>();
    layout->gameOverUI = panel;
    GameObject* cardObject = e.CreateObject("GameOverCardPanel", panel);
    auto* card = cardObject->AddComponent<engine::UIPanel>();
    // Opaque: the move list it lies over must not show through.
    card->color = { 0.07f, 0.08f, 0.11f, 1.0f };
    card->cornerRadius = 18.0f;
    layout->card = card;

    auto* title = e.CreateObject("GameOverTitle", cardObject)->AddComponent<engine::UIText>();
    title->text = "Game Over";
    title->fontSize = ui::GameOverCard::TITLE_FONT_SIZE;
    title->align = engine::TextAlign::Left;
    layout->title = title;

    GameObject* winnerObject = e.CreateObject("WinnerText", cardObject);
    auto* winner = winnerObject->AddComponent<engine::UIText>();
    winner->fontSize = ui::GameOverCard::WINNER_FONT_SIZE;
    winner->color = { 1.0f, 0.84f, 0.4f, 1.0f };
    winner->align = engine::TextAlign::Left;
    winnerObject->AddComponent<UpdateWinner>()->winner = winner;
    layout->winner = winner;

    auto* ending = e.CreateObject("EndingText", cardObject)->AddComponent<engine::UIText>();
    ending->fontSize = ui::GameOverCard::ENDING_FONT_SIZE;
    ending->color = { 0.85f, 0.87f, 0.9f, 1.0f };
    ending->align = engine::TextAlign::Left;
    layout->ending = ending;

    auto* mainMenu = AddCardButton(e, cardObject, "MainMenuButton", "Main Menu", 0.0f, GO_BUTTON);
    mainMenu->AddListener(gameOver, &GameOver::MainMenu);
    layout->mainMenu = mainMenu;
    auto* quit = AddCardButton(e, cardObject, "QuitButton", "Quit Game", 0.0f, LEAVE_BUTTON);
    quit->AddListener(gameOver, &GameOver::Quit);
    layout->quit = quit;

    // The finished game as PGN: saved (and its place shown) or downloaded in the browser.
    auto* offer = cardObject->AddComponent<ui::PgnOffer>();
    auto* note = e.CreateObject("PgnNote", cardObject)->AddComponent<engine::UIText>();
    note->fontSize = 24.0f;
    note->align = engine::TextAlign::Left;
    note->color = { 0.85f, 0.87f, 0.9f, 1.0f };
    offer->note = note;
    layout->pgnNote = note;
    auto* pgn
        = AddCardButton(e, cardObject, "PgnButton", ui::PgnOffer::ButtonLabel(), 0.0f, GO_BUTTON);
    pgn->AddListener(offer, &ui::PgnOffer::Offer);
    layout->pgn = pgn;

    auto* fold = AddCardButton(e, cardObject, "FoldButton", "\u25BE", 0.0f, GO_BUTTON);
    fold->fontSize = 30.0f;
    fold->AddListener(layout, &ui::GameOverCard::Fold);
    layout->fold = fold;
    auto* tab = AddCardButton(e, panel, "UnfoldButton", "Game Over \u25B4", 0.0f, GO_BUTTON);
    tab->gameObject()->SetActive(false);
    tab->fontSize = 26.0f;
    tab->AddListener(layout, &ui::GameOverCard::Unfold);
    layout->tab = tab;
    if (auto* list = e.FindFirst<ui::MoveList>()) list->foldedTab = tab;
}

// The button that brings back the fitted view; the camera's orbit keeps it in its place.
void AddResetViewButton(engine::Engine& e, CameraOrbit* orbit) {
    auto* reset = AddCardButton(e, nullptr, "ResetViewButton", "Reset view", 0.0f, GO_BUTTON);
    reset->fontSize = 24.0f;
    reset->color.w = 0.82f;
    reset->AddListener(orbit, &CameraOrbit::Reset);
    orbit->resetButton = reset;
}

// Undo and Hint beside the reset-view button, like it above the game-over panel: a game that has
// just ended can be taken back from there. The hint's marker has a look of its own.
void AddBoardButtons(engine::Engine& e) {
    GameObject* object = e.CreateObject("BoardButtons");
    auto* takeback = object->AddComponent<board::Takeback>();
    auto* hints = object->AddComponent<board::Hints>();
    hints->MarkerPrefab
        = TileTemplate("HintTile", TileLook::Ring, { 0.3f, 0.95f, 0.45f, 0.95f }, 3);
    auto* place = object->AddComponent<ui::BoardButtons>();
    auto* undo = AddCardButton(e, nullptr, "UndoButton", "Undo", 0.0f, GO_BUTTON);
    undo->fontSize = 24.0f;
    undo->color.w = 0.82f;
    undo->AddListener(takeback, &board::Takeback::Undo);
    place->undo = engine::Weak<engine::UIButton>(undo);
    place->takeback = engine::Weak<board::Takeback>(takeback);
    auto* hint = AddCardButton(e, nullptr, "HintButton", "Hint", 0.0f, GO_BUTTON);
    hint->fontSize = 24.0f;
    hint->color.w = 0.82f;
    hint->AddListener(hints, &board::Hints::Hint);
    hints->button = engine::Weak<engine::UIButton>(hint);
    place->hint = engine::Weak<engine::UIButton>(hint);
    place->hints = engine::Weak<board::Hints>(hints);
}

// The pause card, shown by Escape over the board: back to the game, the options, or quitting.
void AddPausePanel(engine::Engine& e) {
    GameObject* menuObject = e.CreateObject("PauseMenu");
    auto* pause = menuObject->AddComponent<PauseMenu>();
    const glm::vec2 cardSize { 480.0f, 556.0f };
    GameObject* panel = AddOverlayCard(e, "Pause", "Paused", cardSize, -222.0f);
    pause->pauseMenuUI = panel;
    pause->card = e.Find("PauseCard")->GetComponent<engine::UIPanel>();
    pause->title = e.Find("PauseTitle")->GetComponent<engine::UIText>();
    pause->cardHeight = cardSize.y;
    pause->titleTop = -222.0f;

    // The column of buttons; the pause menu places them (Resign only while the game goes on).
    pause->buttonTop = -136.0f;
    pause->buttonStep = 82.0f;
    const auto add
        = [&](const char* name, const char* label, ButtonColors colors, void (PauseMenu::*act)()) {
              auto* button = AddCardButton(e, panel, name, label, 0.0f, colors);
              button->AddListener(pause, act);
              pause->buttons.emplace_back(button);
              return button;
          };
    add("ResumeButton", "Resume", GO_BUTTON, &PauseMenu::Resume);
    add("NewGameButton", "New Game", GO_BUTTON, &PauseMenu::NewGame);
    pause->resignButton = add("ResignButton", "Resign", LEAVE_BUTTON, &PauseMenu::AskResign);
    add("OptionsButton", "Options", GO_BUTTON, &PauseMenu::LoadOptions);
    add("PauseQuitButton", "Quit Game", LEAVE_BUTTON, &PauseMenu::Quit);

    // The question before a new game, over the pause card; it closes with the pause panel.
    GameObject* confirm
        = AddOverlayCard(e, "NewGameConfirm", "New Game?", { 480.0f, 380.0f }, -120.0f);
    confirm->SetParent(panel);
    // Opaque, so the pause card's buttons do not show through.
    e.Find("NewGameConfirmCard")->GetComponent<engine::UIPanel>()->color.w = 1.0f;
    confirm->SetActive(false);
    pause->newGameConfirmUI = confirm;
    auto* question = e.CreateObject("NewGameQuestion", confirm)->AddComponent<engine::UIText>();
    question->text = "This game will not be kept.";
    question->fontSize = 26.0f;
    question->color = { 0.85f, 0.82f, 0.74f, 1.0f };
    question->size = { 440.0f, 40.0f };
    question->offset = { 0.0f, -56.0f };
    auto* confirmNew
        = AddCardButton(e, confirm, "NewGameConfirmButton", "New Game", 28.0f, LEAVE_BUTTON);
    confirmNew->AddListener(pause, &PauseMenu::ConfirmNewGame);
    auto* cancelNew = AddCardButton(e, confirm, "NewGameCancelButton", "Cancel", 112.0f, GO_BUTTON);
    cancelNew->AddListener(pause, &PauseMenu::CancelNewGame);
    confirm->AddComponent<ui::Question>()->answers = { confirmNew, cancelNew };

    // The question before resigning, over the pause card; it closes with the pause panel.
    const QuestionParts resign
        = AddQuestion(e, "Resign", "Resign this game?", "", "Resign", LEAVE_BUTTON);
    resign.question->gameObject()->SetParent(panel);
    pause->resignQuestion = resign.question;
    resign.confirm->AddListener(pause, &PauseMenu::Resign);
    resign.cancel->AddListener(pause, &PauseMenu::CancelResign);
}

// A thumb-sized button in the top-left corner that does what Escape does: it pauses, and while
// the pause card is up (it stays above it) it resumes.
void AddPauseButton(engine::Engine& e) {
    GameObject* object = e.CreateObject("PauseButton");
    auto* button = object->AddComponent<engine::UIButton>();
    button->anchor = { 0.0f, 0.0f };
    button->pivot = { 0.0f, 0.0f };
    button->size = glm::vec2(ui::PAUSE_BUTTON_SIZE);
    button->color = { 0.07f, 0.08f, 0.11f, 0.8f };
    button->hoverColor = { 0.16f, 0.18f, 0.23f, 0.9f };
    button->pressedColor = { 0.04f, 0.05f, 0.07f, 0.9f };
    button->cornerRadius = 16.0f;
    object->AddComponent<analytics::OnClickAnalytics>();
    button->AddListener(e.FindFirst<PauseMenu>(), &PauseMenu::TogglePause);
    auto* place = object->AddComponent<ui::PauseButtonPlace>();
    place->button = engine::Weak<engine::UIButton>(button);
    for (int i = 0; i < 2; ++i) {
        auto* bar = e.CreateObject(i == 0 ? "PauseBarLeft" : "PauseBarRight", object)
                        ->AddComponent<engine::UIPanel>();
        bar->anchor = { 0.0f, 0.0f };
        bar->pivot = { 0.0f, 0.0f };
        bar->color = { 0.96f, 0.95f, 0.92f, 1.0f };
        bar->cornerRadius = 3.0f;
        bar->blocksInput = false;
        place->bars[i] = engine::Weak<engine::UIPanel>(bar);
    }
}

} // namespace

engine::SceneDef BoardScene(BoardSceneOptions options) {
    return { "Board", [options](engine::Engine& e) {
                AddAnalyticsManager(e);
                AddSun(e);

                GameObject* cameraObject = e.CreateObject("BoardCamera");
                auto* camera = cameraObject->AddComponent<engine::Camera>();
                camera->nearPlane = 0.5f;
                camera->farPlane = 80.0f;
                SetBackdrop(*camera);
                cameraObject->AddComponent<BoardCameraFit>();
                auto* orbit = cameraObject->AddComponent<CameraOrbit>();

                AddBoard(e);
                AddBoardManager(e);
                e.CreateObject("PieceMotion")->AddComponent<board::PieceMotion>();
                AddHighlights(e);
                AddLastMoveMarker(e);
                AddGameViews(e);
                if (options.opponent) {
                    GameObject* opponent = e.CreateObject("ChessAI");
                    opponent->AddComponent<ChessAI>();
                    opponent->AddComponent<ai::LevelOpponent>();
                }
                AddGameOverPanel(e);
                // Above the game-over panel, so the final position can be seen from anywhere.
                AddResetViewButton(e, orbit);
                AddBoardButtons(e);
                AddPausePanel(e);
                AddPauseButton(e);
                if (options.ads) {
                    GameObject* adsObject = e.CreateObject("Ads");
                    adsObject->AddComponent<ads::AdmobBanner>();
                    adsObject->AddComponent<ads::AdmobInterstitial>();
                    // The rewarded ad that refills the hints, with its fallbacks as on the menu.
                    GameObject* rewardObject = e.CreateObject("RewardAds");
                    rewardObject->AddComponent<ads::AdmobOpenApp>();
                    rewardObject->AddComponent<ads::AdmobRewardedInterstitial>();
                    rewardObject->AddComponent<ads::AdmobRewardedVideo>();
                }
                e.CreateObject("BoardSounds")->AddComponent<ui::BoardSounds>();
                e.CreateObject("GameRecord")->AddComponent<board::GameRecord>();
                // Last, so that it starts after the board and replays onto a board set up.
                e.CreateObject("GameResume")->AddComponent<board::GameResume>();
            } };
}

} // namespace scenes
