// Hints: the move found for white (the strongest level's search), the marker and count on the
// board, the reward that refills them once per ad, and hints won for the next game.
#include "tests/board/BoardFixture.h"

#include "ads/AdEventManager.h"
#include "board/HintMove.h"
#include "board/Hints.h"
#include "board/Takeback.h"
#include "platform/engine/Mesh.h"
#include "rules/Fen.h"
#include "rules/Notation.h"
#include "rules/Position.h"

#include <variant>

using board::Hints;

namespace {

// HintMove works from a FEN alone, so no scene is needed. It answers for white only: an empty
// optional covers both black to move and white without a legal move.
TEST(HintMove, FindsWhitesMateInOneAndNothingWithoutAMove) {
    struct Case {
        const char* fen;
        std::optional<std::string> hint;
    };
    const Case cases[] = {
        { "6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", "a1a8" }, // the back rank
        { "r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4", "h5f7" },
        { "7k/8/8/8/8/8/8/K7 b - - 0 1", std::nullopt }, // black to move
        { "8/8/8/8/8/1q6/8/K6k w - - 0 1", std::nullopt }, // white stalemated
    };
    for (const Case& c : cases) EXPECT_EQ(board::HintMove(c.fen), c.hint) << c.fen;
    // Black left without a move loses here, stalemated or mated: either ends the game at once.
    const auto win = board::HintMove("7k/5P2/6K1/8/8/8/8/8 w - - 0 1");
    // Promoting on f8 mates, while Kh6 leaves the king on h8 without a move and out of check. Both
    // win at once, so the search may pick either. An empty result equals neither string and fails
    // too.
    EXPECT_TRUE(win == "f7f8q" || win == "g6h6") << win.value_or("none");
}

TEST(RewardListener, GrantsOncePerAdShownHoweverOftenTheAdRewards) {
    // The listener hears rewards from the static GiveReward, whoever showed the ad, so it counts
    // one only after Expect has announced an ad of its own.
    board::RewardListener listener;
    ads::AdEventManager::GiveReward();
    EXPECT_EQ(listener.Take(), 0) << "a reward of an ad shown for someone else";
    listener.Expect();
    ads::AdEventManager::GiveReward(); // the click
    // Expect allows a single grant and the click has used it up, so this second report from the
    // same ad adds nothing.
    ads::AdEventManager::GiveReward(); // the close
    EXPECT_EQ(listener.Take(), 1);
    // Take hands over what has gathered and empties it, so a grant cannot be collected twice.
    EXPECT_EQ(listener.Take(), 0);
    // Two ads pass before anyone calls Take: the grants add up to 2 and the second does not
    // replace the first.
    for (int ad = 0; ad < 2; ++ad) {
        listener.Expect();
        ads::AdEventManager::GiveReward(); // a close without a click
    }
    EXPECT_EQ(listener.Take(), 2);
}

class HintsTest : public BoardTest {
protected:
    Hints* hints() { return engine().FindFirst<Hints>(); }
    // Counts the marker tiles that really show. activeInHierarchy also rules out a tile that is
    // active itself but sits under a hidden parent.
    int MarkersShown() {
        int shown = 0;
        for (auto* o : engine().FindAll<engine::MeshRenderer>())
            if (o->gameObject()->name == "HintTile" && o->gameObject()->activeInHierarchy())
                ++shown;
        return shown;
    }
};

TEST_F(HintsTest, AHintMarksWhitesMoveUntilWhiteMovesAndCountsDown) {
    StartScene();
    ASSERT_NE(hints(), nullptr);
    EXPECT_EQ(hints()->Left(), Hints::PER_GAME);
    SetUpFen("6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1");
    hints()->Hint();
    ASSERT_EQ(hints()->Shown(), std::optional<std::string>("a1a8"));
    EXPECT_EQ(hints()->Left(), Hints::PER_GAME - 1);
    Frame();
    // One move takes two tiles.
    EXPECT_EQ(MarkersShown(), 2);
    hints()->Hint();
    EXPECT_EQ(hints()->Left(), Hints::PER_GAME - 1) << "the hint shown is not paid again";
    // White plays something other than the hint; the marker has to go all the same, since the
    // position it was found for is gone.
    PlayWhite(7, 7, 6, 7); // a1-b1 instead
    EXPECT_EQ(hints()->Shown(), std::nullopt);
    EXPECT_EQ(MarkersShown(), 0);
}

TEST_F(HintsTest, TheButtonIsDimmedWhileAPressWouldGiveNoHint) {
    StartScene();
    // The frame runs first so that the button can take on the state just set; an alpha below one
    // half counts as dimmed.
    auto dimmed = [&] {
        Frame();
        return hints()->button->color.w < 0.5f;
    };
    EXPECT_TRUE(hints()->CanHint());
    EXPECT_FALSE(dimmed()) << "white to move";
    hints()->Hint();
    ASSERT_TRUE(hints()->Shown());
    EXPECT_FALSE(hints()->CanHint()) << "a hint shows";
    EXPECT_TRUE(dimmed());
    // Moves either side through PlayBlack, turning the UCI squares into board coordinates: e2
    // becomes (3,6). Only the first four characters are read, and both must name real squares,
    // since the results are used unchecked.
    auto play = [&](const char* uci) {
        auto from = rules::ParseSquareName(std::string(uci).substr(0, 2));
        auto to = rules::ParseSquareName(std::string(uci).substr(2, 2));
        PlayBlack(from->x, from->y, to->x, to->y);
    };
    play("e2e4"); // black to move (no opponent in this scene)
    EXPECT_FALSE(hints()->CanHint()) << "black to move";
    EXPECT_TRUE(dimmed());
    play("e7e5");
    EXPECT_TRUE(hints()->CanHint());
    EXPECT_FALSE(dimmed());
    board->Resign();
    EXPECT_FALSE(hints()->CanHint()) << "a resigned game";
    // Calls Hint directly, past the dimmed button, so the refusal must come from Hint itself and
    // not just from how the button looks.
    const int left = hints()->Left();
    hints()->Hint();
    EXPECT_EQ(hints()->Left(), left) << "nothing is spent on a resigned game";
}

TEST_F(HintsTest, WithNoneLeftTheButtonOffersTheAdAndATakebackRefillsNothing) {
    StartScene();
    auto play = [&](const char* white, const char* black) {
        for (const char* uci : { white, black }) {
            auto from = rules::ParseSquareName(std::string(uci).substr(0, 2));
            auto to = rules::ParseSquareName(std::string(uci).substr(2, 2));
            PlayBlack(from->x, from->y, to->x, to->y);
        }
    };
    // Three rounds use up the game's three hints. Each pair gives the turn back to white and
    // clears the hint shown, without which the next press would be free.
    const char* moves[][2] = { { "e2e4", "e7e5" }, { "g1f3", "b8c6" }, { "f1c4", "g8f6" } };
    for (const auto& pair : moves) {
        hints()->Hint();
        EXPECT_TRUE(hints()->Shown());
        play(pair[0], pair[1]);
    }
    EXPECT_EQ(hints()->Left(), 0);
    Frame();
    EXPECT_EQ(Hints::Label(0), "Watch an ad for 3 hints");
    EXPECT_EQ(hints()->button->label, "Watch an ad\nfor 3 hints") << "on two lines";
    hints()->Hint();
    EXPECT_FALSE(hints()->Shown()) << "no ad in this scene: nothing shows, nothing is granted";
    // Going back takes the position to an earlier point but not the count, otherwise a takeback
    // would be a way to get spent hints again.
    engine().FindFirst<board::Takeback>()->Undo();
    EXPECT_EQ(hints()->Left(), 0) << "the same game";
    // EndGame sets up a fresh game in the same scene, and that is what refills the count.
    board->EndGame();
    EXPECT_EQ(hints()->Left(), Hints::PER_GAME) << "a new game";
    Frame();
    EXPECT_EQ(hints()->button->label, "Hint (3)");
}

TEST_F(HintsTest, HintsWonOnTheMenuGoToTheNextGameOnly) {
    // Granted before any scene exists, so the extra hints have to be kept outside the Hints object
    // until the next game picks them up.
    Hints::GrantForNextGame(Hints::PER_AD);
    StartScene();
    EXPECT_EQ(hints()->Left(), Hints::PER_GAME + Hints::PER_AD);
    board->EndGame();
    // The first game used up the grant, so the second starts with the usual number alone, even
    // though none of the extra hints was spent.
    EXPECT_EQ(hints()->Left(), Hints::PER_GAME);
}

} // namespace
