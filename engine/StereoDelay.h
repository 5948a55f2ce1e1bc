// A fixed delay of N frames for a stereo pair (left, right): each frame in gives the frame N
// frames old out (zeros after clear). Fixed storage, no allocation, no window reads: for a
// single delayed tap this is cheaper than a mirrored ring.
#pragma once

#include <algorithm>

#include <xmmintrin.h>

namespace formant {

// Four frames through interleaved delay slots: out = the four frames at `from` (left, right
// pairs), then the four input frames written as pairs at `to`. The inputs are read first, so
// they may share the outputs' arrays.
inline void stereoDelayFour(const float* from, float* to, const float* inLeft, const float* inRight,
                            float* outLeft, float* outRight) {
    const __m128 left = _mm_loadu_ps(inLeft);
    const __m128 right = _mm_loadu_ps(inRight);
    const __m128 a = _mm_loadu_ps(from);      // l0 r0 l1 r1
    const __m128 b = _mm_loadu_ps(from + 4);  // l2 r2 l3 r3
    _mm_storeu_ps(to, _mm_unpacklo_ps(left, right));
    _mm_storeu_ps(to + 4, _mm_unpackhi_ps(left, right));
    _mm_storeu_ps(outLeft, _mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0)));
    _mm_storeu_ps(outRight, _mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1)));
}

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

    // process for n interleaved frames (left, right pairs); in and out may not overlap.
    void processFrames(const float* in, float* out, int n) {
        for (int i = 0; i < n;) {
            const int run = std::min(n - i, N - index);
            float* slot = data + 2 * index;
            std::copy(slot, slot + 2 * run, out + 2 * i);
            std::copy(in + 2 * i, in + 2 * (i + run), slot);
            i += run;
            index = index + run == N ? 0 : index + run;
        }
    }

    // The next n frames (n <= N) process would give out, interleaved, without writing any.
    void peekFrames(float* out, int n) const {
        const int run = std::min(n, N - index);
        std::copy(data + 2 * index, data + 2 * (index + run), out);
        std::copy(data, data + 2 * (n - run), out + 2 * run);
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
            int k = 0;
            for (; k + 4 <= run; k += 4, i += 4) {
                stereoDelayFour(slot + 2 * k, slot + 2 * k, inLeft + i, inRight + i, outLeft + i, outRight + i);
            }
            for (; k < run; ++k, ++i) {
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
