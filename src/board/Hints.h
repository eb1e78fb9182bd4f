#pragma once
// Hints: Hint() marks the move the computer would play for white (HintMove) on its two squares
// until white moves or the board is set up anew. Each game starts with PER_GAME hints, and those
// the main menu's ad won for the next game (a continued game with those it had left, kept in its
// save, and those won); with none left the button offers a rewarded ad, and
// each ad shown for it grants PER_AD more. The wrappers raise their reward on a click and again
// on the close: a shown ad grants once, however often it raises it.
//
// RewardListener is the reward's subscriber, in the board scene (Hints) and on the main menu
// (where the hints won go to the store for the next game).
//
// Start() (scene start, after the board manager's) makes the two markers from MarkerPrefab,
// hidden, and listens to the board.
#include "ads/AdEventManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/UI.h"

#include <atomic>
#include <memory>
#include <optional>
#include <string>

namespace board {

class Takeback;

// Listens to AdEventManager::OnGiveReward while it lives and counts one grant per Expect(): the
// first reward after an ad was shown is that ad's, the rest of its raises are not. The reward
// may be raised on any thread; Take() hands the grants to the frame.
class RewardListener {
public:
    RewardListener();
    ~RewardListener();
    RewardListener(const RewardListener&) = delete;
    RewardListener& operator=(const RewardListener&) = delete;

    // An ad is about to be shown for this listener.
    void Expect() { expecting_ = true; }
    // The grants since the last call.
    int Take() { return grants_->exchange(0); }

private:
    std::shared_ptr<std::atomic<int>> grants_ = std::make_shared<std::atomic<int>>(0);
    std::shared_ptr<std::atomic<bool>> expectingShared_
        = std::make_shared<std::atomic<bool>>(false);
    std::atomic<bool>& expecting_ = *expectingShared_;
    ads::AdListener listener_;
};

class Hints : public engine::Component {
public:
    ENGINE_COMPONENT(Hints, engine::Component)
    static constexpr int PER_GAME = 3;
    static constexpr int PER_AD = 3;
    // The store's key of the hints the main menu's ad won for the next game.
    static constexpr const char* NEXT_GAME_KEY = "hints_next_game";

    // A flat marker a square in size, filled by the scene.
    engine::Template MarkerPrefab;
    // The button, whose label shows how many are left.
    engine::Weak<engine::UIButton> button;

    Hints();
    void Start() override;
    void Update() override;

    // The button handler: shows a hint, or with none left the rewarded ad.
    void Hint();
    // Whether a press would do something now: with hints left, white to move in a game that
    // goes on and no hint showing (black thinking, a finished or resigned game, a pause or a
    // hint already shown take none); with none left, the ad's offer always.
    bool CanHint() const;
    int Left() const { return left_; }
    // A continued game: the hints it had left, and those won on the menu for it.
    void Resume(int left);
    // The move shown as UCI ("e2e4"); nothing while no hint shows.
    const std::optional<std::string>& Shown() const { return shown_; }
    // "Hint (3)", or the ad's offer when none is left.
    static std::string Label(int left);
    // Adds hints the main menu's ad won to the store, for the next game.
    static void GrantForNextGame(int hints);

private:
    void NewGame();
    void Grant();
    void Place();

    // Writes the count into the saved game.
    void Keep();

    int left_ = PER_GAME;
    int wonForThisGame_ = 0; // from the main menu's ad
    std::optional<std::string> shown_;
    engine::Weak<engine::GameObject> from_;
    engine::Weak<engine::GameObject> to_;
    engine::Weak<Takeback> takeback_;
    RewardListener reward_;
    std::string label_;
};

// The main menu's side of the reward: its "Watch an ad" button expects a reward (Expect, a
// listener beside the button's own), and each ad shown grants PER_AD hints for the next game and
// says so in `note`.
class NextGameHints : public engine::Component {
public:
    ENGINE_COMPONENT(NextGameHints, engine::Component)
    engine::Weak<engine::UIText> note;

    void Expect() { reward_.Expect(); }
    void Update() override;

private:
    RewardListener reward_;
};

} // namespace board
