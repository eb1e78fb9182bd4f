#include "platform/audio/Synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace audio {

namespace {

constexpr double TAU = 2.0 * std::numbers::pi;
constexpr double PEAK = 0.7; // of full scale, leaving room where sounds overlap

// One voice: a tone that glides from `from` to `to` Hz (noise when both are 0), struck at
// `start` seconds and dying away over `decay` seconds.
struct Voice {
    double start;
    double length;
    double from;
    double to;
    double decay;
    double gain;
};

// A small deterministic noise source (the same samples on every run).
class Noise {
public:
    double Next() {
        state_ = state_ * 1664525u + 1013904223u;
        return static_cast<double>(state_ >> 8) / static_cast<double>(1u << 24) * 2.0 - 1.0;
    }

private:
    uint32_t state_ = 0x2545F491u;
};

std::vector<int16_t> Render(std::initializer_list<Voice> voices) {
    double total = 0.0;
    for (const Voice& v : voices) total = std::max(total, v.start + v.length);
    std::vector<double> mix(static_cast<size_t>(total * SAMPLE_RATE) + 1, 0.0);
    Noise noise;
    for (const Voice& v : voices) {
        const auto first = static_cast<size_t>(v.start * SAMPLE_RATE);
        const auto count = static_cast<size_t>(v.length * SAMPLE_RATE);
        double phase = 0.0;
        for (size_t i = 0; i < count && first + i < mix.size(); ++i) {
            const double t = static_cast<double>(i) / SAMPLE_RATE;
            const double progress = t / v.length;
            // A 2 ms attack and a fade over the last tenth keep both ends free of clicks.
            const double attack = std::min(1.0, t / 0.002);
            const double release = std::min(1.0, (1.0 - progress) / 0.1);
            const double envelope = attack * release * std::exp(-t / v.decay);
            double sample;
            if (v.from == 0.0 && v.to == 0.0) {
                sample = noise.Next();
            } else {
                phase += TAU * (v.from + (v.to - v.from) * progress) / SAMPLE_RATE;
                sample = std::sin(phase) + 0.25 * std::sin(2.0 * phase);
            }
            mix[first + i] += v.gain * envelope * sample;
        }
    }
    double loudest = 0.0;
    for (double s : mix) loudest = std::max(loudest, std::abs(s));
    const double scale = loudest > 0.0 ? PEAK * 32767.0 / loudest : 0.0;
    std::vector<int16_t> out(mix.size());
    std::transform(mix.begin(), mix.end(), out.begin(),
        [scale](double s) { return static_cast<int16_t>(std::lround(s * scale)); });
    out.back() = 0;
    return out;
}

} // namespace

const char* SoundName(Sound sound) {
    switch (sound) {
    case Sound::Move:
        return "move";
    case Sound::Capture:
        return "capture";
    case Sound::Check:
        return "check";
    case Sound::GameOver:
        return "game-over";
    case Sound::Button:
        break;
    }
    return "button";
}

std::vector<int16_t> Synthesize(Sound sound) {
    switch (sound) {
    case Sound::Move: // a wooden tap
        return Render(
            { { 0.0, 0.09, 520.0, 300.0, 0.025, 1.0 }, { 0.0, 0.015, 0, 0, 0.004, 0.35 } });
    case Sound::Capture: // two knocks, lower and heavier
        return Render({ { 0.0, 0.12, 330.0, 170.0, 0.035, 1.0 }, { 0.0, 0.03, 0, 0, 0.008, 0.5 },
            { 0.06, 0.12, 260.0, 140.0, 0.04, 0.8 } });
    case Sound::Check: // two bright notes, a fifth apart
        return Render(
            { { 0.0, 0.18, 880.0, 880.0, 0.09, 0.8 }, { 0.11, 0.26, 1320.0, 1320.0, 0.12, 0.8 } });
    case Sound::GameOver: // a falling phrase
        return Render({ { 0.0, 0.3, 659.3, 659.3, 0.2, 0.8 }, { 0.25, 0.3, 523.3, 523.3, 0.2, 0.8 },
            { 0.5, 0.6, 392.0, 392.0, 0.3, 0.9 } });
    case Sound::Button:
        break;
    }
    return Render({ { 0.0, 0.03, 1500.0, 1200.0, 0.008, 1.0 } });
}

} // namespace audio
