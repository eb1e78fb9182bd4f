/*
 * Counts the hints of a game, marks a hinted move on two squares and turns ad rewards into more
 * hints. The reward callback touches shared atomics alone; Update() collects the grants on the
 * frame, adds them and saves the count. Hint() asks for an ad or runs the search, depending on the
 * count. The markers follow shown_ through Place(), so code that changes shown_ must call it
 * afterwards. On the menu, grants go into the key-value store instead, where NewGame() picks them
 * up and deletes them.
 */
#include "board/Hints.h"

#include "ads/AdmobRewardedVideo.h"
#include "analytics/GameAnalyticsManager.h"
#include "board/BoardManager.h"
#include "board/GameResume.h"
#include "board/HintMove.h"
#include "board/Takeback.h"
#include "highlights/BoardHighlights.h"
#include "platform/engine/KeyValueStore.h"
#include "platform/engine/Log.h"
#include "rules/Notation.h"

#include <string>

namespace board {

using engine::log::Channel;

namespace {

void SendDesign(std::string_view id, std::optional<float> value = std::nullopt) {
    auto* analytics = analytics::GameAnalyticsManager::Instance.get();
    if (!analytics) return;
    if (value)
        analytics->SendDesignEvent(id, *value);
    else
        analytics->SendDesignEvent(id);
}

} // namespace

// --- The reward ---

RewardListener::RewardListener()
    : listener_([grants = grants_, expecting = expectingShared_] {
        // The callback shares ownership of both atomics, so they last as long as it does, even
        // past the listener. exchange(false) lets one raise through: after an Expect(), two raises
        // still add 1. Both pointers must stay declared before listener_, which is built from
        // them.
        if (expecting->exchange(false)) ++*grants;
    }) {
    ads::AdEventManager::OnGiveReward.Subscribe(listener_);
}

RewardListener::~RewardListener() {
    ads::AdEventManager::OnGiveReward.Unsubscribe(listener_);
}

// --- Hints in the board scene ---

Hints::Hints() = default;

std::string Hints::Label(int left) {
    if (left <= 0) return "Watch an ad for " + std::to_string(PER_AD) + " hints";
    return "Hint (" + std::to_string(left) + ")";
}

void Hints::GrantForNextGame(int hints) {
    engine::KeyValueStore& store = engine::KeyValueStore::Default();
    // Adds to what is already waiting, so two separate grants of 3 leave 6 in the store.
    store.SetInt(NEXT_GAME_KEY, store.GetInt(NEXT_GAME_KEY, 0) + hints);
    store.Save();
}

void Hints::Start() {
    engine::Engine& engine = gameObject()->engine();
    for (engine::Weak<engine::GameObject>* marker : { &from_, &to_ }) {
        engine::GameObject* object = engine.Instantiate(MarkerPrefab, glm::vec3(0.0f));
        object->SetParent(gameObject());
        object->SetActive(false);
        *marker = object;
    }
    takeback_ = engine.FindFirst<Takeback>();
    NewGame();
    BoardManager* board = BoardManager::Instance;
    if (!board) return;
    board->MovePlayed().Connect(this, [this](const PlayedMove&) {
        shown_.reset();
        Place();
    });
    board->PositionSetUp().Connect(this, [this] {
        shown_.reset();
        Place();
        // A takeback sets the board up again within the same game.
        const Takeback* takeback = takeback_.get();
        if (!takeback || !takeback->takingBack()) NewGame();
    });
}

void Hints::NewGame() {
    engine::KeyValueStore& store = engine::KeyValueStore::Default();
    const int won = store.GetInt(NEXT_GAME_KEY, 0);
    // Kept apart from left_ because Resume() replaces the count and has to add these again.
    wonForThisGame_ = std::max(won, 0);
    left_ = PER_GAME + wonForThisGame_;
    // Tests the raw value, not the clamped one, so that a negative entry is deleted as well.
    if (won != 0) {
        store.DeleteKey(NEXT_GAME_KEY);
        store.Save();
        engine::log::Info(Channel::Board, "Hints in this game: " + std::to_string(left_));
    }
}

void Hints::Resume(int left) {
    // The PER_GAME allowance from NewGame() is dropped here: a save with 1 left and 3 won on the
    // menu gives 4. A negative saved count is taken as 0.
    left_ = std::max(left, 0) + wonForThisGame_;
    engine::log::Info(Channel::Board, "Hints in this game: " + std::to_string(left_));
}

void Hints::Keep() {
    if (GameResume* resume = gameObject()->engine().FindFirst<GameResume>()) resume->Keep();
}

void Hints::Update() {
    if (const int grants = reward_.Take(); grants > 0) {
        // Grants that came in between two frames are paid together: 2 grants add 6. The save comes
        // after the addition so that it holds the new count.
        left_ += grants * PER_AD;
        Keep();
        engine::log::Info(Channel::Board, "Hints granted: " + std::to_string(grants * PER_AD));
        SendDesign("Board:HintsGranted", static_cast<float>(grants * PER_AD));
    }
    if (engine::UIButton* b = button.get()) {
        std::string label = Label(left_);
        if (label != label_) {
            // Holds the text as Label() gives it, before the line break goes in; the broken text
            // would never match and the button would be set again each frame.
            label_ = label;
            // The ad's offer takes two lines of the button.
            if (left_ <= 0) {
                const size_t space = label.find(" for ");
                if (space != std::string::npos) label[space] = '\n';
            }
            b->label = label;
        }
    }
}

void Hints::Hint() {
    BoardManager* board = BoardManager::Instance;
    if (!board) return;
    if (left_ <= 0) {
        auto* rewarded = gameObject()->engine().FindFirst<ads::AdmobRewardedVideo>();
        if (!rewarded) return;
        // Must come before the ad is shown: a reward raised while the flag is still down is not
        // counted.
        reward_.Expect();
        rewarded->ShowRewardedAd();
        return;
    }
    if (!CanHint()) return;
    shown_ = HintMove(board->Fen());
    if (!shown_) return;
    // Charged after the search has found a move, so a search without a result costs nothing.
    --left_;
    Keep();
    engine::log::Info(Channel::Board, "Hint: " + *shown_);
    SendDesign("Board:Hint");
    Place();
}

bool Hints::CanHint() const {
    if (left_ <= 0) return true; // the ad's offer
    const BoardManager* board = BoardManager::Instance;
    // Only on white's turn of a game that goes on, and once per position.
    if (!board || !board->isWhiteTurn || board->Resigned() || shown_) return false;
    if (!gameObject() || gameObject()->engine().timeScale() == 0.0f) return false;
    // The end is read from the last record, without another search for legal moves; before the
    // first move there is no record to read.
    return board->MovesPlayed().empty() || !board->MovesPlayed().back().noLegalMove;
}

void Hints::Place() {
    std::optional<rules::BoardSquare> from, to;
    if (shown_) {
        // UCI keeps the old square in characters 0 and 1 and the new one in 2 and 3; a promotion
        // letter after them is ignored. Without a hint both squares stay empty and put() hides the
        // markers.
        from = rules::ParseSquareName(shown_->substr(0, 2));
        to = rules::ParseSquareName(shown_->substr(2, 2));
    }
    auto put = [](engine::GameObject* marker, const std::optional<rules::BoardSquare>& square) {
        if (!marker) return;
        marker->SetActive(square.has_value());
        if (square) {
            marker->SetPosition({ static_cast<float>(square->x),
                highlights::BoardHighlights::TILE_HEIGHT, static_cast<float>(square->y) });
        }
    };
    put(from_.get(), from);
    put(to_.get(), to);
}

// --- The main menu's reward ---

void NextGameHints::Update() {
    const int grants = reward_.Take();
    if (grants <= 0) return;
    Hints::GrantForNextGame(grants * Hints::PER_AD);
    // Read back after the grant so that the note gives the whole sum: 3 already waiting and one
    // more grant show +6.
    const int waiting = engine::KeyValueStore::Default().GetInt(Hints::NEXT_GAME_KEY, 0);
    engine::log::Info(Channel::Ui, "Hints for the next game: " + std::to_string(waiting));
    if (engine::UIText* text = note.get()) {
        // Built by appending: GCC 12 warns falsely (-Wrestrict) on "..." + std::string.
        text->text = std::to_string(waiting);
        text->text.insert(text->text.begin(), '+');
        text->text.append(" hints in your next game");
    }
    SendDesign("MainMenu:HintsGranted", static_cast<float>(grants * Hints::PER_AD));
}

} // namespace board
