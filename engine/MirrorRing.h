// Fixed-size delay ring that stores every sample twice (at i and i + N), so the N newest
// samples always lie contiguous from the write index, newest first: dot products over the
// window need no wrap test. No allocation; clear() is the only reset.
#pragma once

#include <algorithm>
#include <cstddef>

#include "engine/FloatVector.h"

namespace formant {

template <int N>
struct MirrorRing {
    static_assert(N > 0);
    static constexpr int kSize = N;

    float data[2 * N] = {};
    int index = 0;

    void clear() {
        std::fill(data, data + 2 * N, 0.0f);
        index = 0;
    }

    // Writes the newest sample; the write index counts down (0 wraps to N - 1).
    void push(float x) {
        index = index == 0 ? N - 1 : index - 1;
        data[index] = x;
        data[index + N] = x;
    }

    // The N newest samples, newest first.
    const float* window() const { return data + index; }

    // The sample `delay` pushes old (0 = newest); delay < N.
    float at(int delay) const { return data[index + delay]; }
};

// The same ring for stereo frames: left and right side by side, so a window of frames is one
// run of interleaved samples (left, right, left, right, ...), newest frame first.
template <int N>
struct StereoMirrorRing {
    static_assert(N > 0);
    static constexpr int kSize = N;

    float data[4 * N] = {};
    // Where the newest frame starts, in floats (twice the frame index): a full-width offset, so
    // that it needs no widening before it addresses the data.
    std::size_t offset = 0;

    void clear() {
        std::fill(data, data + 4 * N, 0.0f);
        offset = 0;
    }

    // Writes the newest frame (lanes 0 and 1 of f) and returns the window that starts with it.
    const float* push(Float4 f) {
        const std::size_t o = offset == 0 ? 2 * (N - 1) : offset - 2;  // kept in a register: the stores may alias it
        offset = o;
        f.storeLow(data + o);
        f.storeLow(data + o + 2 * N);
        return data + o;
    }
    void push(const float* frame) { push(Float4::loadLow(frame)); }  // the pair in one move

    // The N newest frames, newest first.
    const float* window() const { return data + offset; }

    // The frame `delay` pushes old (0 = newest); delay < N.
    const float* at(int delay) const { return data + offset + 2 * delay; }
};

}  // namespace formant
