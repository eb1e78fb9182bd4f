/*
 * Keeps the player's choices in the key-value store and passes them on to the settings source as
 * defaults. Each setter stores its value and then calls Apply, so a change works at once. The
 * getters read the store alone, so they tell what the player chose even where another source
 * overrides it.
 */
#include "ui/PlayerSettings.h"

#include "ai/Levels.h"
#include "platform/audio/Audio.h"
#include "platform/engine/KeyValueStore.h"
#include "platform/engine/Settings.h"

namespace ui {

namespace {

bool On(const char* key) {
    return engine::KeyValueStore::Default().GetInt(key, 1) != 0;
}

void Set(const char* key, bool on) {
    engine::KeyValueStore::Default().SetInt(key, on ? 1 : 0);
    PlayerSettings::Apply();
}

} // namespace

bool PlayerSettings::SoundOn() {
    return On(SOUND_KEY);
}
bool PlayerSettings::MotionOn() {
    return On(MOTION_KEY);
}
bool PlayerSettings::CoordinatesOn() {
    return On(COORDINATES_KEY);
}

void PlayerSettings::SetSoundOn(bool on) {
    Set(SOUND_KEY, on);
}
void PlayerSettings::SetMotionOn(bool on) {
    Set(MOTION_KEY, on);
}
void PlayerSettings::SetCoordinatesOn(bool on) {
    Set(COORDINATES_KEY, on);
}

int PlayerSettings::Level() {
    const int level = engine::KeyValueStore::Default().GetInt(LEVEL_KEY, ai::DEFAULT_LEVEL);
    // The range is checked here on reading, as SetLevel stores any number; NextLevel relies on it
    // to stay within the levels.
    return level >= ai::LEVEL_MIN && level <= ai::LEVEL_MAX ? level : ai::DEFAULT_LEVEL;
}

void PlayerSettings::SetLevel(int level) {
    engine::KeyValueStore::Default().SetInt(LEVEL_KEY, level);
    Apply();
}

int PlayerSettings::NextLevel() {
    return Level() == ai::LEVEL_MAX ? ai::LEVEL_MIN : Level() + 1;
}

std::string PlayerSettings::LevelLabel(int level) {
    return std::string("Level: ") + ai::LevelName(level);
}

void PlayerSettings::Apply() {
    engine::Settings& settings = engine::Settings::Global();
    for (const char* key : { SOUND_KEY, MOTION_KEY, COORDINATES_KEY })
        settings.SetDefault(key, On(key) ? "on" : "off");
    settings.SetDefault(LEVEL_KEY, std::to_string(Level()));
    // Read back from the settings after the defaults are set, so an override of "sound" decides
    // over the stored choice.
    audio::Audio::SetMuted(!settings.IsOn(SOUND_KEY, true));
}

} // namespace ui
