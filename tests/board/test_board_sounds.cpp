// The board's sounds, heard on OpenAL Soft's silent output: one sound per move of the kind the
// move calls for, the end of a game, buttons, nothing while muted or while a saved game replays.
#include "BoardFixture.h"

#include "board/GameResume.h"
#include "board/SavedGame.h"
#include "platform/audio/Audio.h"
#include "platform/engine/Settings.h"
#include "platform/engine/UI.h"
#include "rules/Notation.h"
#include "ui/PlayerSettings.h"

#include <cstdlib>

using audio::Audio;
using audio::Sound;

namespace {

// Never the machine's speakers; the silent output is the device.
const bool silentOutput = ::setenv("ALSOFT_DRIVERS", "null", 1) == 0;

class SoundTest : public SavedGameTest {
protected:
    void SetUp() override {
        SavedGameTest::SetUp();
        ASSERT_TRUE(silentOutput);
        engine::Settings::Global().Set("sound_device", "No Output");
        Audio::Open();
        engine::Settings::Global().Set("sound_device", "");
        ASSERT_TRUE(Audio::HasDevice());
    }
    void TearDown() override {
        Audio::Close();
        Audio::SetMuted(false);
        SavedGameTest::TearDown();
    }

    // The sounds started since the last call, by name: "move capture".
    std::string Heard() {
        std::string heard;
        for (Sound sound :
            { Sound::Move, Sound::Capture, Sound::Check, Sound::GameOver, Sound::Button }) {
            for (int i = counted_[static_cast<size_t>(sound)]; i < Audio::StartedCount(sound); ++i)
                heard += std::string(heard.empty() ? "" : " ") + audio::SoundName(sound);
            counted_[static_cast<size_t>(sound)] = Audio::StartedCount(sound);
        }
        return heard;
    }

    std::array<int, audio::SOUND_COUNT> counted_ {};
};

TEST_F(SoundTest, EachMoveSoundsAsWhatItDoes) {
    StartScene();
    struct Step {
        const char* move;
        const char* heard;
    };
    // A check that captures sounds as a check; the mating move is the end of the game.
    for (const Step& step : { Step { "e2e4", "move" }, Step { "d7d5", "move" },
             Step { "e4d5", "capture" }, Step { "d8d5", "capture" }, Step { "f1b5", "check" },
             Step { "c7c6", "move" }, Step { "b5c6", "check" }, Step { "b8c6", "capture" } }) {
        Play(step.move);
        EXPECT_EQ(Heard(), step.heard) << step.move;
    }
    SetUpFen(board::BoardManager::START_FEN);
    for (const char* move : { "f2f3", "e7e5", "g2g4" }) Play(move);
    Heard();
    Play("d8h4");
    EXPECT_EQ(Heard(), "game-over");
}

TEST_F(SoundTest, ResigningEndsTheGameAudiblyAndButtonsTick) {
    StartScene();
    Play("e2e4");
    Heard();
    engine().input().QueueKey(engine::keys::Escape);
    Frame();
    auto* resign = engine().Find("ResignButton")->GetComponent<engine::UIButton>();
    ASSERT_TRUE(resign->visible());
    resign->Click();
    EXPECT_EQ(Heard(), "button") << "the question comes first";
    auto* confirm = engine().Find("ResignConfirmButton")->GetComponent<engine::UIButton>();
    ASSERT_TRUE(confirm->visible());
    confirm->Click();
    EXPECT_EQ(Heard(), "game-over button");
}

TEST_F(SoundTest, MutedOrReplayingTheBoardIsSilent) {
    ui::PlayerSettings::SetSoundOn(false);
    StartScene();
    Play("e2e4");
    Play("e7e5");
    EXPECT_EQ(Heard(), "");

    ui::PlayerSettings::SetSoundOn(true);
    Play("g1f3");
    EXPECT_EQ(Heard(), "move");
    board::GameResume::requested = true;
    StartScene();
    ASSERT_EQ(board->MovesPlayed().size(), 3u) << "the saved game was not continued";
    EXPECT_EQ(Heard(), "");
}

} // namespace
