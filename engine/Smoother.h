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
        if (current == target) return current;
        const float next = current + (target - current) * coefficient;
        if (next == current || std::fabs(target - next) < std::max(1.0f, std::fabs(target)) * 0.00001f) {
            current = target;
        } else {
            current = next;
        }
        return current;
    }
};

// A stage that its switch (a smoother at 1 for off) puts to sleep: once the switch has settled
// at 1 the stage's work stops; when the switch turns back on, the caller clears the stage's
// state and the switch is held at 1 for a number of frames while the stage fills, then fades.
struct SwitchedStage {
    bool asleep = false;
    int heldFrames = 0;

    // Asleep and still switched off.
    bool sleeping(const Smoother& s) const { return asleep && s.target == 1.0f; }

    // True once when the switch turns back on after sleep: the caller clears the stage's state.
    bool wakes(const Smoother& s, int holdFrames) {
        if (!asleep || s.target == 1.0f) return false;
        asleep = false;
        heldFrames = holdFrames;
        return true;
    }

    // The switch's value for this frame (1 while asleep or held), stepping the smoother.
    float step(Smoother& s) {
        if (asleep) return 1.0f;
        if (heldFrames > 0) {
            --heldFrames;
            return 1.0f;
        }
        const float v = s.step();
        asleep = v == 1.0f && s.target == 1.0f;
        return v;
    }
};

}  // namespace formant
