// The settings card of the main menu, driven by taps on its buttons: each switch says what it
// is set to and switches it, the choices reach the store file and what reads them (the sound,
// the coordinates on the board's frame, the pieces' motion), and the command line still wins.
#include "board/BoardManager.h"
#include "board/PieceMotion.h"
#include "platform/audio/Audio.h"
#include "platform/engine/KeyValueStore.h"
#include "platform/engine/Settings.h"
#include "platform/engine/UI.h"
#include "platform/host/Headless.h"
#include "scenes/Scenes.h"
#include "ui/PlayerSettings.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <unistd.h>

namespace {

constexpr int MAIN_MENU = 1;
constexpr int BOARD = 2;

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        storeFile = std::filesystem::path(::testing::TempDir())
            / ("settings-"
                + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-"
                + std::to_string(::getpid()) + ".txt");
        std::filesystem::remove(storeFile);
        engine::KeyValueStore::SetDefaultPath(storeFile);
        engine::Settings::Global().Reset();
        ui::PlayerSettings::Apply();
    }
    void TearDown() override {
        host.reset();
        engine::KeyValueStore::SetDefaultPath({});
        std::filesystem::remove(storeFile);
        engine::Settings::Global().Reset();
        audio::Audio::SetMuted(false);
    }

    void Load(int scene) {
        if (!host) {
            host = std::make_unique<host::HeadlessHost>(glm::vec2(1280, 720));
            host->engine().SetBuildOrder(scenes::GameBuildOrder());
        }
        host->engine().LoadScene(scene);
        host->Step();
    }
    engine::UIButton* Button(const char* name) {
        engine::GameObject* object = host->engine().Find(name);
        return object ? object->GetComponent<engine::UIButton>() : nullptr;
    }
    // A press and release where the button shows, as a player's tap: it reaches the button only
    // when nothing drawn over it takes the press.
    void Click(const char* name) {
        engine::UIButton* button = Button(name);
        ASSERT_TRUE(button && button->visible()) << name << " is not shown";
        const glm::vec2 at = button->ScreenRect(host->engine().screenSize()).center();
        host->engine().input().QueuePress(at);
        host->Step();
        host->engine().input().QueueRelease(at);
        host->Step();
    }
    std::string Label(const char* name) { return Button(name) ? Button(name)->label : "(none)"; }
    bool Shown(const char* name) {
        const engine::GameObject* object = host->engine().Find(name);
        return object && object->activeInHierarchy();
    }

    std::filesystem::path storeFile;
    std::unique_ptr<host::HeadlessHost> host;
};

TEST_F(SettingsTest, SwitchesSayWhatTheyAreAndSwitchIt) {
    Load(MAIN_MENU);
    EXPECT_FALSE(Shown("SettingsPanel"));
    Click("SettingsButton");
    ASSERT_TRUE(Shown("SettingsPanel"));
    EXPECT_EQ(Label("SoundButton"), "Sound: On");
    EXPECT_EQ(Label("MotionButton"), "Motion: On");
    EXPECT_EQ(Label("CoordinatesButton"), "Coordinates: On");
    EXPECT_TRUE(Shown("Labels"));

    Click("SoundButton");
    Click("CoordinatesButton");
    Click("MotionButton");
    EXPECT_EQ(Label("SoundButton"), "Sound: Off");
    EXPECT_EQ(Label("MotionButton"), "Motion: Off");
    EXPECT_EQ(Label("CoordinatesButton"), "Coordinates: Off");
    EXPECT_TRUE(audio::Audio::Muted());
    EXPECT_FALSE(Shown("Labels")) << "the turning board drops its coordinates at once";

    Click("SoundButton");
    EXPECT_EQ(Label("SoundButton"), "Sound: On");
    EXPECT_FALSE(audio::Audio::Muted());

    Click("SettingsDoneButton");
    EXPECT_FALSE(Shown("SettingsPanel"));
    EXPECT_TRUE(Shown("PlayButton"));
}

// The choices are in the store's file, and the next start (the store read anew) and the board
// scene go by them.
TEST_F(SettingsTest, ChoicesLastAndReachTheBoard) {
    Load(MAIN_MENU);
    Click("SettingsButton");
    Click("CoordinatesButton");
    Click("MotionButton");
    Click("SoundButton");
    engine::KeyValueStore::SaveDefaultIfOpen();
    host.reset();

    engine::Settings::Global().Reset();
    engine::KeyValueStore::SetDefaultPath(storeFile); // read from the file again
    EXPECT_FALSE(ui::PlayerSettings::SoundOn());
    EXPECT_FALSE(ui::PlayerSettings::MotionOn());
    EXPECT_FALSE(ui::PlayerSettings::CoordinatesOn());
    ui::PlayerSettings::Apply();
    EXPECT_TRUE(audio::Audio::Muted());

    Load(BOARD);
    EXPECT_FALSE(Shown("Labels"));
    const auto motions = host->engine().FindAll<board::PieceMotion>();
    ASSERT_EQ(motions.size(), 1u);
    EXPECT_FALSE(motions[0]->enabled());

    // A setting given on the command line goes before the player's choice.
    engine::Settings::Global().Set("coordinates", "on");
    engine::Settings::Global().Set("motion", "on");
    Load(BOARD);
    EXPECT_TRUE(Shown("Labels"));
    EXPECT_TRUE(host->engine().FindAll<board::PieceMotion>()[0]->enabled());
}

} // namespace
