#include "engine/LookaheadLimiter.h"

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
    restWrites_ = 0;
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
        restWrites_ = std::min(n, restWrites_ + 1);
        return;
    }
    restWrites_ = 0;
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
        std::uint32_t restWrites = restWrites_;
        for (; i < frames; ++i) {
            float l = left[i];
            float r = right[i];
            if (!std::isfinite(l) || !std::isfinite(r)) l = r = 0.0f;
            if (!(std::max(std::fabs(l), std::fabs(r)) <= ceiling)) break;
            if (write == 0) runningSum_ = n;
            delayLeft[write] = l;
            delayRight[write] = r;
            ceilings[write] = ceiling;
            write = write + 1 == n ? 0 : write + 1;
            l = delayLeft[write];
            r = delayRight[write];
            restWrites += restWrites < n ? 1 : 0;
            if (restWrites < n) {
                if (const float c = ceilings[write]; c != kNoCeiling) {
                    l = std::clamp(l, -c, c);
                    r = std::clamp(r, -c, c);
                }
            }
            left[i] = l;
            right[i] = r;
        }
        if (i > from) {
            sample_ += i - from;
            restWrites_ = restWrites;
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
