// Beat-repeat voices. For now only what the engine's parameter handling and reset touch:
// each voice's active flag and gains, and the Repeater's reverse and stretch modes.
#pragma once

#include <array>

namespace formant {

struct RepeatVoice {
    bool active = false;
    float gain = 0.0f;
    float gainTarget = 0.0f;  // 0 or 1; the voice fades towards it
};

class Repeater {
public:
    static constexpr int kVoices = 3;

    // Every voice fades out from where it is (gain target 0).
    void releaseVoices() {
        for (RepeatVoice& v : voices) v.gainTarget = 0.0f;
    }

    // Every voice inactive and silent at once (engine reset).
    void silence() {
        for (RepeatVoice& v : voices) v = RepeatVoice{};
    }

    std::array<RepeatVoice, kVoices> voices{};
    bool reverse = false;  // Repeat Reverse
    bool stretch = false;  // Repeat Pitch Mode is Stretch
};

}  // namespace formant
