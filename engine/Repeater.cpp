#include "engine/Repeater.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/RepeatGrid.h"

namespace formant {

void Repeater::prepare(double sampleRate) {
    sampleRate_ = sampleRate;
    capacity_ = static_cast<std::uint32_t>(std::ceil(kRepeatMaxSliceSeconds * sampleRate)) + 1;
    fadeLength_ = std::max(16u, static_cast<std::uint32_t>(std::lround(0.0015 * sampleRate)));  // 1.5 ms fades
    searchStep_ = std::max(1u, static_cast<std::uint32_t>(std::lround(sampleRate / 12000.0)));  // ~12 kHz search grid
    // Longest crossfade: 10 ms, read every search step (1 step at the least), plus margin.
    const auto scratchPoints = static_cast<std::size_t>(std::ceil(0.01 * sampleRate)) + 2;
    for (RepeatVoice& v : voices) {
        v.left.assign(capacity_, 0.0f);
        v.right.assign(capacity_, 0.0f);
        v.scratch.assign(scratchPoints, std::array<float, 2>{0.0f, 0.0f});
    }
    silence();
}

void Repeater::releaseVoices() {
    for (RepeatVoice& v : voices) v.gainTarget = 0.0f;
}

void Repeater::silence() {
    for (RepeatVoice& v : voices) {
        v.active = false;
        v.gain = 0.0f;
        v.gainTarget = 0.0f;
    }
}

void Repeater::startVoice(double lengthSeconds, float pitchRatio) {
    if (capacity_ == 0) return;
    releaseVoices();

    // The quietest voice: an inactive one first, then the lowest gain; the first on a tie.
    RepeatVoice* taken = &voices[0];
    float lowest = 2.0f;
    for (RepeatVoice& v : voices) {
        const float key = v.active ? v.gain : -1.0f;
        if (key < lowest) {
            lowest = key;
            taken = &v;
        }
    }
    ++voiceCounter_;

    // Slice length: at least four fades, and never more than the buffers hold (which wins).
    const double sr = sampleRate_;
    double wanted = std::round(lengthSeconds * sr);
    wanted = wanted >= 0.0 ? std::min(wanted, static_cast<double>(capacity_ - 1)) : 0.0;  // NaN: 0
    const auto length = std::min(std::max(static_cast<std::uint32_t>(wanted), 4 * fadeLength_), capacity_ - 1);

    RepeatVoice& v = *taken;
    v.sliceLength = length;
    v.pitchRatio = pitchRatio;
    v.position = 0;
    v.readPosition = 0.0;
    const std::uint64_t total = std::uint64_t{length} * static_cast<std::uint64_t>(std::max(1, repeatCount));
    v.totalLength = static_cast<std::uint32_t>(std::min<std::uint64_t>(total, std::numeric_limits<std::uint32_t>::max()));
    v.reverse = reverse;
    v.level = 1.0f;
    v.gain = 0.0f;
    v.gainTarget = 1.0f;
    v.active = true;
    v.stretch = stretch && pitchRatio != 1.0f;

    // Grains of about 40 ms; above ratio 1 at least two grains per octave of speed-up.
    auto grains = std::max<std::uint32_t>(1, static_cast<std::uint32_t>(std::lround(length / (0.04 * sr))));
    if (pitchRatio > 1.0f) grains = std::max(grains, static_cast<std::uint32_t>(std::ceil(2.0 * pitchRatio)));
    v.grainsPerSlice = grains;
    v.grainLength = static_cast<double>(length) / grains;
    v.crossfadeLength = static_cast<std::uint32_t>(std::min(v.grainLength / 2.0, 0.01 * sr));  // at most 10 ms
    v.searchRange = static_cast<std::uint32_t>(std::lround(0.01 * sr));                        // +-10 ms
    v.searchStep = searchStep_;
    v.currentGrain = -1;
    v.grainOffset = 0.0;
    v.previousGrainOffset = 0.0;
}

}  // namespace formant
