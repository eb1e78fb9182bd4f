// The browser's sound: the synthesised sounds as Web Audio buffers, each play a buffer source
// on the context's output, at most VOICES at once (the oldest gives way). The page resumes the
// context from a gesture (WebMain.cpp); until then the browser may hold it suspended.
#include "platform/audio/Audio.h"

#include "platform/engine/Log.h"
#include "platform/engine/Printable.h"
#include "platform/engine/Settings.h"

#include <emscripten/emscripten.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace audio {

namespace {

using engine::log::Channel;

constexpr int VOICES = 6;
// The one device there is, as the setting "sound_device" may name it.
constexpr const char* DEVICE = "Web Audio";

// Muting is kept apart from open, so a choice made before Open or across a Close still holds.
struct State {
    bool open = false;
    bool muted = false;
    std::array<int, SOUND_COUNT> started {};
};

State& GetState() {
    static State state;
    return state;
}

// Module.chess3dAudio: { context, buffers (one a sound), voices (the sources playing), most }.
EM_JS(int, WebAudioOpen, (int voices), {
    var Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return 0;
    try {
        // Creating the context can throw; the catch turns that into the same 0 as a browser
        // without Web Audio, and Open then logs and stays silent.
        Module.chess3dAudio = { context : new Context(), buffers : [], voices : [], most : voices };
    } catch (error) {
        return 0;
    }
    return 1;
});
// Sounds are found by their place in buffers, so they must be added in the order of the Sound
// values. The shift turns a byte address into an index of 16-bit samples, and the division maps
// 16384 to 0.5. The samples are copied, so the caller may free its own afterwards.
EM_JS(void, WebAudioAddSound, (const int16_t* samples, int count, int rate), {
    var audio = Module.chess3dAudio;
    var buffer = audio.context.createBuffer(1, count, rate);
    var data = buffer.getChannelData(0);
    for (var i = 0; i < count; ++i) data[i] = HEAP16[(samples >> 1) + i] / 32768;
    audio.buffers.push(buffer);
});
EM_JS(int, WebAudioPlay, (int sound), {
    var audio = Module.chess3dAudio;
    if (!audio || !audio.buffers[sound]) return 0;
    audio.voices = audio.voices.filter(function(voice) { return !voice.ended; });
    if (audio.voices.length >= audio.most) {
        // New voices are pushed at the end, so the first in the list is the oldest. It leaves the
        // list at once, without waiting for its ended event.
        var oldest = audio.voices.shift();
        try {
            oldest.stop();
        } catch (error) { }
    }
    var source = audio.context.createBufferSource();
    source.buffer = audio.buffers[sound];
    source.connect(audio.context.destination);
    source.onended = function() {
        // Only marks the source; the next play filters marked ones out.
        source.ended = true;
    };
    try {
        source.start();
    } catch (error) {
        // A source that failed to start is not listed as a voice, and the 0 keeps Play from
        // counting it.
        return 0;
    }
    audio.voices.push(source);
    return 1;
});
// Module.chess3dAudio is cleared before the context closes, so a later play finds nothing to use.
// Closing is asynchronous, and a rejection is swallowed.
EM_JS(void, WebAudioClose, (), {
    var audio = Module.chess3dAudio;
    if (!audio) return;
    Module.chess3dAudio = null;
    audio.context.close().catch(function() {});
});

} // namespace

void Audio::Open() {
    State& s = GetState();
    if (s.open) return;
    const auto name = engine::Settings::Global().Get("sound_device");
    const bool named = name && !name->empty();
    // The name is compared first, so a setting that names another device never creates a context.
    if ((named && *name != DEVICE) || !WebAudioOpen(VOICES)) {
        engine::log::Info(Channel::Engine,
            std::string("sound: no audio device")
                + (named ? " '" + engine::Printable(*name) + "'" : "")
                + "; the game plays silently");
        return;
    }
    engine::log::Info(Channel::Engine, std::string("sound: playing on '") + DEVICE + "'");
    // Runs through the Sound values from 0 up, which gives each buffer the index WebAudioPlay
    // looks up.
    for (int i = 0; i < SOUND_COUNT; ++i) {
        const std::vector<int16_t> samples = Synthesize(static_cast<Sound>(i));
        WebAudioAddSound(samples.data(), static_cast<int>(samples.size()), SAMPLE_RATE);
    }
    s.open = true;
    // Counts restart with each successful Open; Close leaves them readable.
    s.started = {};
}

void Audio::Close() {
    State& s = GetState();
    if (!s.open) return;
    WebAudioClose();
    s.open = false;
}

bool Audio::HasDevice() {
    return GetState().open;
}

void Audio::Play(Sound sound) {
    State& s = GetState();
    if (!s.open || s.muted) return;
    if (WebAudioPlay(static_cast<int>(sound))) ++s.started[static_cast<size_t>(sound)];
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
