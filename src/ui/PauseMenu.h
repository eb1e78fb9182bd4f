#pragma once
// The pause menu: Escape toggles its panel and stops or restarts the game clock. From the panel
// the player may also leave the game: a new game or resigning, each after a confirming question.
// Resign is offered only while the game goes on.
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/UI.h"
#include "platform/engine/Weak.h"

#include <vector>

namespace ui {

class Question;

class PauseMenu : public engine::Component {
public:
    ENGINE_COMPONENT(PauseMenu, engine::Component)
    // The pause panel is up. Static, so it outlives scene loads like the clock does.
    static inline bool GameIsPaused = false;
    // The pause panel, assigned in the scene; reads as none once the panel is destroyed.
    engine::Weak<engine::GameObject> pauseMenuUI;
    // The question before a new game, shown over the pause panel; assigned in the scene.
    engine::Weak<engine::GameObject> newGameConfirmUI;
    // The question before resigning, over the pause panel; assigned in the scene.
    engine::Weak<Question> resignQuestion;
    // The card's buttons from top to bottom, `buttonTop` reference units below the card's
    // centre and `buttonStep` apart; the Resign button among them, which the card leaves out
    // (closing up the column) once the game is over. Assigned in the scene.
    std::vector<engine::Weak<engine::UIButton>> buttons;
    engine::Weak<engine::UIButton> resignButton;
    float buttonTop = 0.0f;
    float buttonStep = 82.0f;
    // The card and its title, `cardHeight` tall with every button, the title `titleTop` below
    // its centre; without Resign the card is a step shorter, its parts kept centred on it. On a
    // screen too short for the column under the board screen's top band (a phone turned), the
    // buttons stand in two columns on a wider card.
    engine::Weak<engine::UIPanel> card;
    engine::Weak<engine::UIText> title;
    float cardHeight = 0.0f;
    float titleTop = 0.0f;

    // Scene start: lays out the card's column of buttons, and again, with or without Resign,
    // whenever the board's game ends or the board is set up anew.
    void Start() override;
    // Escape (key code 27) in this frame: TogglePause.
    void Update() override;
    // What Escape does: Resume when paused, otherwise Pause; either way an open question closes.
    // The board's pause button calls it too.
    void TogglePause();

    // Button handlers.
    void Resume();
    void LoadOptions();
    void Quit();
    // Asks whether to give this game up for a new one.
    void NewGame();
    // The question's answers: a fresh board scene (the saved game dropped), or back to the panel.
    void ConfirmNewGame();
    void CancelNewGame();
    // The Resign button: asks whether to give the game up.
    void AskResign();
    void CancelResign();
    // The question's "Resign": white gives the game up; the panel closes and the game-over
    // panel names black the winner.
    void Resign();

private:
    void Pause();
    void PlaceButtons(bool offerResign);
    bool offerResign_ = true;
    float cardWidth_ = 0.0f; // with one column
    glm::vec2 placedFor_ { 0.0f };
    engine::Insets placedInsets_;
};

} // namespace ui
