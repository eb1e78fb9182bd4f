// The game's sounds: what the synthesiser makes, and the output staying silent and harmless when
// there is no audio device (as on a build machine).
#include <gtest/gtest.h>

#include "platform/audio/Audio.h"
#include "platform/audio/Synth.h"
#include "platform/engine/Log.h"
#include "platform/engine/Settings.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>

namespace {

using audio::Sound;

// OpenAL Soft's silent output only: a test run never sounds through the machine's speakers, and
// the silent output stands in for a device where a test needs one.
const bool silentOutput = ::setenv("ALSOFT_DRIVERS", "null", 1) == 0;

constexpr Sound ALL[]
    = { Sound::Move, Sound::Capture, Sound::Check, Sound::GameOver, Sound::Button };

// Every sound is short, starts and ends at silence (no click), peaks loud enough to hear and below
// full scale, and is made the same way every time.
TEST(Synth, EverySoundIsAShortCleanRepeatableSignal) {
    std::set<std::vector<int16_t>> distinct;
    for (Sound sound : ALL) {
        SCOPED_TRACE(audio::SoundName(sound));
        const std::vector<int16_t> samples = audio::Synthesize(sound);
        ASSERT_GT(samples.size(), static_cast<size_t>(audio::SAMPLE_RATE / 100)); // over 10 ms
        EXPECT_LT(samples.size(), static_cast<size_t>(audio::SAMPLE_RATE * 2)); // under 2 s
        EXPECT_LT(std::abs(samples.front()), 500);
        EXPECT_EQ(samples.back(), 0);
        int peak = 0;
        for (int16_t s : samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
        EXPECT_GT(peak, 32767 / 4);
        EXPECT_LT(peak, 32767);
        // The last 5 ms fade out: none of them is loud.
        for (size_t i = samples.size() - audio::SAMPLE_RATE / 200; i < samples.size(); ++i)
            EXPECT_LT(std::abs(samples[i]), peak / 2) << i;
        EXPECT_EQ(audio::Synthesize(sound), samples);
        distinct.insert(samples);
    }
    EXPECT_EQ(distinct.size(), std::size(ALL));
}

TEST(Synth, NamesEachSound) {
    std::set<std::string> names;
    for (Sound sound : ALL) names.insert(audio::SoundName(sound));
    EXPECT_EQ(names, (std::set<std::string> { "move", "capture", "check", "game-over", "button" }));
}

// A device that is not there: one log line, no device, and every call after it is harmless.
TEST(Audio, WithoutADeviceTheGamePlaysOnSilently) {
    engine::log::Capture log;
    engine::Settings::Global().Set("sound_device", "no such sound device");
    audio::Audio::Open();
    engine::Settings::Global().Set("sound_device", "");
    EXPECT_FALSE(audio::Audio::HasDevice());
    int lines = 0;
    for (const auto& r : log.records())
        lines += r.text.find("sound: no audio device 'no such sound device'") == 0;
    EXPECT_EQ(lines, 1);

    for (Sound sound : ALL) audio::Audio::Play(sound);
    EXPECT_EQ(audio::Audio::StartedCount(), 0);
    audio::Audio::SetMuted(true);
    EXPECT_TRUE(audio::Audio::Muted());
    audio::Audio::SetMuted(false);
    audio::Audio::Close();
    audio::Audio::Close();
    EXPECT_FALSE(audio::Audio::HasDevice());
}

} // namespace

// OpenAL Soft's silent output stands in for a device: sounds start on it, none while muted.
TEST(Audio, SoundsStartOnADeviceUnlessMuted) {
    engine::Settings::Global().Set("sound_device", "No Output");
    audio::Audio::Open();
    engine::Settings::Global().Set("sound_device", "");
    ASSERT_TRUE(silentOutput);
    ASSERT_TRUE(audio::Audio::HasDevice());
    // More sounds than voices: the oldest give way.
    for (int i = 0; i < 3; ++i)
        for (Sound sound : ALL) audio::Audio::Play(sound);
    EXPECT_EQ(audio::Audio::StartedCount(), 3 * static_cast<int>(std::size(ALL)));
    for (Sound sound : ALL) EXPECT_EQ(audio::Audio::StartedCount(sound), 3);
    audio::Audio::SetMuted(true);
    audio::Audio::Play(Sound::Move);
    audio::Audio::SetMuted(false);
    EXPECT_EQ(audio::Audio::StartedCount(), 3 * static_cast<int>(std::size(ALL)));
    audio::Audio::Close();
    EXPECT_FALSE(audio::Audio::HasDevice());
}
