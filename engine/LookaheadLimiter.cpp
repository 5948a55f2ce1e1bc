#include "engine/LookaheadLimiter.h"

#include <xmmintrin.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace formant {
namespace {

constexpr double kReleaseSeconds = 0.1;
constexpr double kSnap = 0.0000001;  // the rising gain lands on its target once this close
constexpr float kNoCeiling = std::numeric_limits<float>::infinity();

}  // namespace

void LookaheadLimiter::prepare(std::uint32_t lookahead, double sampleRate) {
    lookahead_ = std::max<std::uint32_t>(1, lookahead);
    release_ = 1.0 - std::exp(-1.0 / (sampleRate * kReleaseSeconds));
    left_.assign(lookahead_, 0.0f);
    right_.assign(lookahead_, 0.0f);
    ceilings_.assign(lookahead_, kNoCeiling);
    gainHistory_.assign(lookahead_, 1.0);
    queueGain_.assign(lookahead_ + 1, 1.0f);
    queueSample_.assign(lookahead_ + 1, 0);
    reset();
}

void LookaheadLimiter::reset() {
    std::fill(left_.begin(), left_.end(), 0.0f);
    std::fill(right_.begin(), right_.end(), 0.0f);
    std::fill(ceilings_.begin(), ceilings_.end(), kNoCeiling);
    std::fill(gainHistory_.begin(), gainHistory_.end(), 1.0);
    state_ = State{};
    state_.runningSum = lookahead_;
}

void LookaheadLimiter::process(float& left, float& right, float ceiling) {
    if (lookahead_ == 0) return;
    State s = state_;
    step(s, left, right, ceiling);
    state_ = s;
}

void LookaheadLimiter::step(State& s, float& left, float& right, float ceiling) {
    const std::uint32_t n = lookahead_;
    if (!std::isfinite(left) || !std::isfinite(right)) left = right = 0.0f;
    float* const delayLeft = left_.data();
    float* const delayRight = right_.data();
    float* const ceilings = ceilings_.data();
    float* const queueGain = queueGain_.data();
    std::uint64_t* const queueSample = queueSample_.data();

    const float peak = std::max(std::fabs(left), std::fabs(right));
    if (s.restFrames == n && peak <= ceiling) {
        // At rest (the last L frames all at gain 1) and under the ceiling: the steps below would
        // leave the gain at 1, so only the delays, the ceiling ring and the queue's one entry move.
        const std::uint32_t newest = s.tail == 0 ? n : s.tail - 1;
        queueSample[newest] = s.sample;
        if (s.write == 0) s.runningSum = n;  // the exact sum of L gains of 1
        delayLeft[s.write] = left;
        delayRight[s.write] = right;
        ceilings[s.write] = ceiling;
        const std::uint32_t next = s.write + 1 == n ? 0 : s.write + 1;
        left = delayLeft[next];
        right = delayRight[next];
        if (const float c = ceilings[next]; c != kNoCeiling) {
            left = std::clamp(left, -c, c);
            right = std::clamp(right, -c, c);
        }
        ++s.sample;
        s.write = next;
        return;
    }
    const float target = peak <= ceiling ? 1.0f : ceiling / peak;

    // Lowest target over the last L frames.
    const std::uint32_t slots = n + 1;
    while (s.head != s.tail) {
        const std::uint32_t newest = s.tail == 0 ? slots - 1 : s.tail - 1;
        if (queueGain[newest] < target) break;
        s.tail = newest;
    }
    queueGain[s.tail] = target;
    queueSample[s.tail] = s.sample;
    s.tail = s.tail + 1 == slots ? 0 : s.tail + 1;
    while (s.head != s.tail && queueSample[s.head] + n <= s.sample) s.head = s.head + 1 == slots ? 0 : s.head + 1;
    const double lowest = queueGain[s.head];

    // Falls at once, rises over the release.
    if (s.smoothed <= lowest) {
        s.smoothed += (lowest - s.smoothed) * release_;
        if (lowest - s.smoothed < kSnap) s.smoothed = lowest;
    } else {
        s.smoothed = lowest;
    }

    // Averaged over L frames, so the gain is fully down when the loud frame leaves.
    double* const history = gainHistory_.data();
    s.runningSum += s.smoothed - history[s.write];
    history[s.write] = s.smoothed;
    if (s.write == 0) s.runningSum = std::accumulate(history, history + n, 0.0);  // no drift
    s.outputGain = static_cast<float>(std::clamp(s.runningSum / n, 0.0, 1.0));

    delayLeft[s.write] = left;
    delayRight[s.write] = right;
    ceilings[s.write] = ceiling;
    const std::uint32_t next = s.write + 1 == n ? 0 : s.write + 1;
    left = delayLeft[next] * s.outputGain;
    right = delayRight[next] * s.outputGain;
    if (const float c = ceilings[next]; c != kNoCeiling) {
        left = std::clamp(left, -c, c);
        right = std::clamp(right, -c, c);
    }
    ++s.sample;
    s.write = next;
    // Smoothed at 1 means the lowest target is 1: the queue holds this frame's entry alone.
    const bool rest = s.outputGain == 1.0f && s.smoothed == 1.0;
    s.restFrames = rest ? std::min(n, s.restFrames + 1) : 0;
}

float LookaheadLimiter::processBlock(float* left, float* right, std::uint32_t frames, float ceiling) {
    const std::uint32_t n = lookahead_;
    float lowest = std::numeric_limits<float>::infinity();
    std::uint32_t i = 0;
    while (i < frames) {
        if (n == 0) {
            lowest = std::min(lowest, state_.outputGain);
            ++i;
            continue;
        }
        if (state_.restFrames != n) {
            // Moving: frame after frame, the state in registers, until the look-ahead is at rest.
            State s = state_;
            do {
                step(s, left[i], right[i], ceiling);
                lowest = std::min(lowest, s.outputGain);
                ++i;
            } while (i < frames && s.restFrames != n);
            state_ = s;
            continue;
        }
        // At rest: process's first branch, frame after frame, until a frame goes over the ceiling.
        float* delayLeft = left_.data();
        float* delayRight = right_.data();
        float* ceilings = ceilings_.data();
        std::uint32_t write = state_.write;
        const std::uint32_t from = i;
        // At rest the last L frames all had a target of 1: each frame in the ring is within the
        // ceiling written with it, so that ceiling clips nothing.
        const __m128 infinity = _mm_set1_ps(kNoCeiling);
        const __m128 limit = _mm_set1_ps(ceiling);
        const __m128 sign = _mm_set1_ps(-0.0f);
        while (i < frames) {
            // Four frames at once while all are numbers under the ceiling and the slots they
            // write and read do not wrap: each frame's output is the slot after the one it
            // writes, read before a later frame overwrites it.
            while (frames - i >= 4 && write + 4 < n) {
                const __m128 l = _mm_loadu_ps(left + i);
                const __m128 r = _mm_loadu_ps(right + i);
                const __m128 peak = _mm_max_ps(_mm_andnot_ps(sign, l), _mm_andnot_ps(sign, r));
                const __m128 fine = _mm_and_ps(_mm_cmplt_ps(peak, infinity), _mm_cmple_ps(peak, limit));
                if (_mm_movemask_ps(fine) != 0xf) break;
                if (write == 0) state_.runningSum = n;
                const __m128 outLeft = _mm_loadu_ps(delayLeft + write + 1);
                const __m128 outRight = _mm_loadu_ps(delayRight + write + 1);
                _mm_storeu_ps(delayLeft + write, l);
                _mm_storeu_ps(delayRight + write, r);
                _mm_storeu_ps(ceilings + write, limit);
                _mm_storeu_ps(left + i, outLeft);
                _mm_storeu_ps(right + i, outRight);
                write += 4;
                i += 4;
            }
            if (i == frames) break;
            float l = left[i];
            float r = right[i];
            if (!std::isfinite(l) || !std::isfinite(r)) l = r = 0.0f;
            if (!(std::max(std::fabs(l), std::fabs(r)) <= ceiling)) break;
            if (write == 0) state_.runningSum = n;
            delayLeft[write] = l;
            delayRight[write] = r;
            ceilings[write] = ceiling;
            write = write + 1 == n ? 0 : write + 1;
            left[i] = delayLeft[write];
            right[i] = delayRight[write];
            ++i;
        }
        if (i > from) {
            state_.sample += i - from;
            queueSample_[state_.tail == 0 ? n : state_.tail - 1] = state_.sample - 1;
            state_.write = write;
            lowest = std::min(lowest, state_.outputGain);
        }
        if (i < frames) {
            // Over the ceiling: the whole step.
            process(left[i], right[i], ceiling);
            lowest = std::min(lowest, state_.outputGain);
            ++i;
        }
    }
    return lowest;
}

}  // namespace formant
