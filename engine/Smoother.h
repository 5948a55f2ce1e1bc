// One-pole parameter smoother through which every continuous control reaches the DSP.
// Plain data, no allocation; stepped once per sample on the audio thread.
#pragma once

#include <algorithm>
#include <cmath>

namespace formant {

struct Smoother {
    float current = 0.0f;
    float target = 0.0f;
    float coefficient = 1.0f;

    // Coefficient of a one-pole that covers 1 - 1/e of a step in timeSeconds.
    static float coefficientFor(double sampleRate, double timeSeconds) {
        return static_cast<float>(1.0 - std::exp(-1.0 / (sampleRate * timeSeconds)));
    }

    void setTime(double sampleRate, double timeSeconds) { coefficient = coefficientFor(sampleRate, timeSeconds); }
    void snap() { current = target; }
    bool settled() const { return current == target; }

    // Moves current towards target and snaps onto it once within a relative 1e-5, so a
    // settled smoother reads exactly its target. Callers keep target finite.
    float step() {
        const float next = current + (target - current) * coefficient;
        if (next == current || std::fabs(target - next) < std::max(1.0f, std::fabs(target)) * 0.00001f) {
            current = target;
        } else {
            current = next;
        }
        return current;
    }
};

}  // namespace formant
