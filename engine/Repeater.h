// The beat repeat's voices: up to three captured slices sounding at once, a new slice taking a
// free voice or the quietest, and their mix with the input.
//
// Order: prepare(sample rate) sizes every buffer; then per sample the engine may call
// startVoice (on a grid step) and calls process once. silence() and releaseVoices() at any time.
// Allocation: only prepare allocates; startVoice, process, releaseVoices and silence never do.
// Audio thread only once prepared.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

#include "engine/RepeatVoice.h"

namespace formant {

class Repeater {
public:
    static constexpr int kVoices = 3;

    // Sets the rate and the sizes that follow from it, sizes every voice's buffers and scratch
    // (zeros) and makes every voice inactive. Allocates.
    void prepare(double sampleRate);

    // Every voice fades out from where it is (gain target 0).
    void releaseVoices();

    // Every voice inactive and silent at once (engine reset).
    void silence();

    // Starts a slice of lengthSeconds (limited to what the buffers hold) played at pitchRatio
    // (0.25..4, two octaves either way) repeatCount times, with the current reverse and stretch
    // modes; every sounding slice fades out. Does nothing until prepared.
    void startVoice(double lengthSeconds, float pitchRatio);

    // One sample: every active voice processes the input; out = the voices x mix, plus the
    // input x (1 - min(1, their summed gains) x mix). in and out may be the same array.
    // Defined below, inline: the render loop builds it in.
    void process(const float in[2], float mix, float out[2]);
    // Whether any voice sounds; without one, process passes the input (a -0 becoming +0).
    bool sounding() const { return voices[0].active || voices[1].active || voices[2].active; }
    static void passInput(const float in[2], float out[2]) {
        out[0] = in[0] + 0.0f;
        out[1] = in[1] + 0.0f;
    }

    std::array<RepeatVoice, kVoices> voices{};
    bool reverse = false;       // Repeat Reverse
    bool stretch = false;       // Repeat Pitch Mode is Stretch
    float decayFactor = 1.0f;   // 1 - Repeat Decay, refreshed every sample by the engine
    int repeatCount = 2;        // how many times the next slice plays, capture included

    double sampleRate() const { return sampleRate_; }
    std::uint32_t capacity() const { return capacity_; }
    std::uint32_t fadeLength() const { return fadeLength_; }
    std::uint32_t searchStep() const { return searchStep_; }
    std::uint64_t voiceCounter() const { return voiceCounter_; }  // slices started

private:
    double sampleRate_ = 0.0;
    std::uint32_t capacity_ = 0;  // 0 until prepared
    std::uint32_t fadeLength_ = 16;
    std::uint32_t searchStep_ = 1;
    std::uint64_t voiceCounter_ = 0;
};

inline void Repeater::process(const float in[2], float mix, float out[2]) {
    if (!sounding()) {
        // No voice: the sum below is 0 x mix + 1 x input, which is the input (a -0 becoming +0).
        passInput(in, out);
        return;
    }
    float gains = 0.0f;
    float voiced[2] = {0.0f, 0.0f};
    const auto fade = static_cast<float>(fadeLength_);
    for (RepeatVoice& v : voices) {
        if (v.active) gains += v.process(in[0], in[1], voiced[0], voiced[1], fade, decayFactor);
    }
    const float dry = 1.0f - std::min(1.0f, gains) * mix;
    const float inLeft = in[0];
    const float inRight = in[1];
    out[0] = voiced[0] * mix + dry * inLeft;
    out[1] = voiced[1] * mix + dry * inRight;
}

}  // namespace formant
