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
};

}  // namespace formant
