#include "platform/audio/Audio.h"

#include "platform/engine/Log.h"
#include "platform/engine/Printable.h"
#include "platform/engine/Settings.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <array>
#include <cstdlib>
#include <filesystem>

namespace audio {

namespace {

using engine::log::Channel;

// Sounds that can sound at once; a new one takes the place of one that has finished.
constexpr int VOICES = 6;

struct State {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    std::array<ALuint, SOUND_COUNT> buffers {};
    std::array<ALuint, VOICES> sources {};
    int next = 0;
    bool muted = false;
    std::array<int, SOUND_COUNT> started {};
};

State& GetState() {
    static State state;
    return state;
}

// Whether the machine has something to play on. Asking OpenAL Soft to open a device where there
// is none makes the sound libraries below it print a screenful of errors before it settles on
// its silent output, so a desktop without sound hardware (a build machine) is told apart first:
// no ALSA devices and no PulseAudio or PipeWire server to talk to.
bool MachineHasSound() {
    std::error_code ec;
    if (std::filesystem::exists("/dev/snd", ec)) return true;
    if (const char* server = std::getenv("PULSE_SERVER"); server && *server) return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    return runtime && *runtime
        && std::filesystem::exists(std::filesystem::path(runtime) / "pulse" / "native", ec);
}

} // namespace

void Audio::Open() {
    State& s = GetState();
    if (s.device) return;
    const auto name = engine::Settings::Global().Get("sound_device");
    const bool named = name && !name->empty();
    // A device named in the settings is always tried.
    if (named || MachineHasSound()) s.device = alcOpenDevice(named ? name->c_str() : nullptr);
    if (s.device) s.context = alcCreateContext(s.device, nullptr);
    if (!s.context || !alcMakeContextCurrent(s.context)) {
        engine::log::Info(Channel::Engine,
            std::string("sound: no audio device")
                + (named ? " '" + engine::Printable(*name) + "'" : "")
                + "; the game plays silently");
        if (s.context) alcDestroyContext(s.context);
        if (s.device) alcCloseDevice(s.device);
        s.context = nullptr;
        s.device = nullptr;
        return;
    }
    // OpenAL Soft falls back to a silent output of its own when no real device opens.
    const ALCchar* opened = alcGetString(s.device, ALC_DEVICE_SPECIFIER);
    const std::string device = opened ? opened : "";
    if (device == "No Output") {
        engine::log::Info(Channel::Engine, "sound: no audio device; the game plays silently");
    } else {
        engine::log::Info(Channel::Engine, "sound: playing on '" + device + "'");
    }
    alGenBuffers(SOUND_COUNT, s.buffers.data());
    for (int i = 0; i < SOUND_COUNT; ++i) {
        const std::vector<int16_t> samples = Synthesize(static_cast<Sound>(i));
        alBufferData(s.buffers[static_cast<size_t>(i)], AL_FORMAT_MONO16, samples.data(),
            static_cast<ALsizei>(samples.size() * sizeof(int16_t)), SAMPLE_RATE);
    }
    alGenSources(VOICES, s.sources.data());
    s.started = {};
    if (alGetError() != AL_NO_ERROR) {
        engine::log::Error(Channel::Engine, "sound: the audio device refused the sounds; silent");
        Close();
    }
}

void Audio::Close() {
    State& s = GetState();
    if (!s.device) return;
    alDeleteSources(VOICES, s.sources.data());
    alDeleteBuffers(SOUND_COUNT, s.buffers.data());
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(s.context);
    alcCloseDevice(s.device);
    s.context = nullptr;
    s.device = nullptr;
}

bool Audio::HasDevice() {
    return GetState().device != nullptr;
}

void Audio::Play(Sound sound) {
    State& s = GetState();
    if (!s.device || s.muted) return;
    // The next voice in turn, unless a later one is free: the oldest sound gives way.
    ALuint source = s.sources[static_cast<size_t>(s.next)];
    for (int i = 0; i < VOICES; ++i) {
        const ALuint candidate = s.sources[static_cast<size_t>((s.next + i) % VOICES)];
        ALint state = AL_STOPPED;
        alGetSourcei(candidate, AL_SOURCE_STATE, &state);
        if (state != AL_PLAYING) {
            source = candidate;
            break;
        }
    }
    s.next = (s.next + 1) % VOICES;
    alSourceStop(source);
    alSourcei(source, AL_BUFFER, static_cast<ALint>(s.buffers[static_cast<size_t>(sound)]));
    alSourcePlay(source);
    if (alGetError() == AL_NO_ERROR) ++s.started[static_cast<size_t>(sound)];
}

void Audio::SetMuted(bool muted) {
    GetState().muted = muted;
}

bool Audio::Muted() {
    return GetState().muted;
}

int Audio::StartedCount(Sound sound) {
    return GetState().started[static_cast<size_t>(sound)];
}

int Audio::StartedCount() {
    int total = 0;
    for (int count : GetState().started) total += count;
    return total;
}

} // namespace audio
