// A fixed delay of N frames for a stereo pair (left, right): each frame in gives the frame N
// frames old out (zeros after clear). Fixed storage, no allocation, no window reads: for a
// single delayed tap this is cheaper than a mirrored ring.
#pragma once

#include <algorithm>

namespace formant {

template <int N>
struct StereoDelay {
    static_assert(N > 0);

    float data[2 * N] = {};
    int index = 0;

    void clear() {
        std::fill(data, data + 2 * N, 0.0f);
        index = 0;
    }

    // out = the frame N frames before in; in and out may not overlap.
    void process(const float* in, float* out) {
        float* slot = data + 2 * index;
        out[0] = slot[0];
        out[1] = slot[1];
        slot[0] = in[0];
        slot[1] = in[1];
        index = index + 1 == N ? 0 : index + 1;
    }

    // Whether every frame held is a number (neither infinite nor NaN).
    bool finite() const {
        float sum = 0.0f;  // 0 x a number is 0; 0 x an infinity or a NaN is a NaN
        for (const float v : data) sum += v * 0.0f;
        return sum == 0.0f;
    }

    // process for n frames of separate channels: out[i] = the frame N frames before in[i].
    // Each frame is read before it is written, so in and out may be the same arrays.
    void processBlock(const float* inLeft, const float* inRight, float* outLeft, float* outRight, int n) {
        for (int i = 0; i < n;) {
            const int run = std::min(n - i, N - index);
            float* slot = data + 2 * index;
            for (int k = 0; k < run; ++k, ++i) {
                const float l = inLeft[i];
                const float r = inRight[i];
                outLeft[i] = slot[2 * k];
                outRight[i] = slot[2 * k + 1];
                slot[2 * k] = l;
                slot[2 * k + 1] = r;
            }
            index = index + run == N ? 0 : index + run;
        }
    }
};

}  // namespace formant
