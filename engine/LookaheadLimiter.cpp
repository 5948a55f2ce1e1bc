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
    runningSum_ = lookahead_;
    head_ = tail_ = 0;
    write_ = 0;
    smoothed_ = 1.0;
    outputGain_ = 1.0f;
    sample_ = 0;
    restFrames_ = 0;
}

void LookaheadLimiter::process(float& left, float& right, float ceiling) {
    const std::uint32_t n = lookahead_;
    if (n == 0) return;
    if (!std::isfinite(left) || !std::isfinite(right)) left = right = 0.0f;

    const float peak = std::max(std::fabs(left), std::fabs(right));
    if (restFrames_ == n && peak <= ceiling) {
        // At rest (the last L frames all at gain 1) and under the ceiling: the steps below would
        // leave the gain at 1, so only the delays, the ceiling ring and the queue's one entry move.
        const std::uint32_t newest = tail_ == 0 ? n : tail_ - 1;
        queueSample_[newest] = sample_;
        if (write_ == 0) runningSum_ = n;  // the exact sum of L gains of 1
        left_[write_] = left;
        right_[write_] = right;
        ceilings_[write_] = ceiling;
        const std::uint32_t next = write_ + 1 == n ? 0 : write_ + 1;
        left = left_[next];
        right = right_[next];
        if (const float c = ceilings_[next]; c != kNoCeiling) {
            left = std::clamp(left, -c, c);
            right = std::clamp(right, -c, c);
        }
        ++sample_;
        write_ = next;
        return;
    }
    const float target = peak <= ceiling ? 1.0f : ceiling / peak;

    // Lowest target over the last L frames.
    const std::uint32_t slots = n + 1;
    while (head_ != tail_) {
        const std::uint32_t newest = tail_ == 0 ? slots - 1 : tail_ - 1;
        if (queueGain_[newest] < target) break;
        tail_ = newest;
    }
    queueGain_[tail_] = target;
    queueSample_[tail_] = sample_;
    tail_ = tail_ + 1 == slots ? 0 : tail_ + 1;
    while (head_ != tail_ && queueSample_[head_] + n <= sample_) head_ = head_ + 1 == slots ? 0 : head_ + 1;
    const double lowest = queueGain_[head_];

    // Falls at once, rises over the release.
    if (smoothed_ <= lowest) {
        smoothed_ += (lowest - smoothed_) * release_;
        if (lowest - smoothed_ < kSnap) smoothed_ = lowest;
    } else {
        smoothed_ = lowest;
    }

    // Averaged over L frames, so the gain is fully down when the loud frame leaves.
    runningSum_ += smoothed_ - gainHistory_[write_];
    gainHistory_[write_] = smoothed_;
    if (write_ == 0) runningSum_ = std::accumulate(gainHistory_.begin(), gainHistory_.end(), 0.0);  // no drift
    outputGain_ = static_cast<float>(std::clamp(runningSum_ / n, 0.0, 1.0));

    left_[write_] = left;
    right_[write_] = right;
    ceilings_[write_] = ceiling;
    const std::uint32_t next = write_ + 1 == n ? 0 : write_ + 1;
    left = left_[next] * outputGain_;
    right = right_[next] * outputGain_;
    if (const float c = ceilings_[next]; c != kNoCeiling) {
        left = std::clamp(left, -c, c);
        right = std::clamp(right, -c, c);
    }
    ++sample_;
    write_ = next;
    // Smoothed at 1 means the lowest target is 1: the queue holds this frame's entry alone.
    const bool rest = outputGain_ == 1.0f && smoothed_ == 1.0;
    restFrames_ = rest ? std::min(n, restFrames_ + 1) : 0;
}

float LookaheadLimiter::processBlock(float* left, float* right, std::uint32_t frames, float ceiling) {
    const std::uint32_t n = lookahead_;
    float lowest = std::numeric_limits<float>::infinity();
    std::uint32_t i = 0;
    while (i < frames) {
        if (n == 0 || restFrames_ != n) {
            process(left[i], right[i], ceiling);
            lowest = std::min(lowest, outputGain_);
            ++i;
            continue;
        }
        // At rest: process's first branch, frame after frame, until a frame goes over the ceiling.
        float* delayLeft = left_.data();
        float* delayRight = right_.data();
        float* ceilings = ceilings_.data();
        std::uint32_t write = write_;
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
                if (write == 0) runningSum_ = n;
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
            if (write == 0) runningSum_ = n;
            delayLeft[write] = l;
            delayRight[write] = r;
            ceilings[write] = ceiling;
            write = write + 1 == n ? 0 : write + 1;
            left[i] = delayLeft[write];
            right[i] = delayRight[write];
            ++i;
        }
        if (i > from) {
            sample_ += i - from;
            queueSample_[tail_ == 0 ? n : tail_ - 1] = sample_ - 1;
            write_ = write;
            lowest = std::min(lowest, outputGain_);
        }
        if (i < frames) {
            // Over the ceiling: the whole step.
            process(left[i], right[i], ceiling);
            lowest = std::min(lowest, outputGain_);
            ++i;
        }
    }
    return lowest;
}

}  // namespace formant
