#include "engine/LookaheadLimiter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <deque>
#include <limits>
#include <numeric>
#include <utility>
#include <vector>

namespace formant {
namespace {

constexpr float kMinus6dB = 0.50118723f;

TEST(LookaheadLimiter, SquareWaveStaysUnderTheCeilingAndTheGainFallsAheadOfIt) {
    LookaheadLimiter limiter;
    limiter.prepare(72, 48000);
    const int lead = 500;
    float peak = 0.0f;
    int firstReduced = -1;
    int firstLoudOut = -1;
    for (int i = 0; i < 48000; ++i) {
        float left = i < lead ? 0.0f : ((i / 50) % 2 ? 1.0f : -1.0f);
        float right = -left;
        limiter.process(left, right, kMinus6dB);
        if (firstReduced < 0 && limiter.outputGain() < 1.0f) firstReduced = i;
        if (firstLoudOut < 0 && left != 0.0f) firstLoudOut = i;
        peak = std::max({peak, std::fabs(left), std::fabs(right)});
    }
    EXPECT_LE(peak, kMinus6dB);  // -6 dB: 0.50119
    EXPECT_EQ(firstReduced, lead);             // the loud frame entered
    EXPECT_EQ(firstLoudOut, lead + 72 - 1);   // and leaves L - 1 frames later
}

TEST(LookaheadLimiter, QuietSignalPassesDelayedAndRecoversAfterALoudOne) {
    LookaheadLimiter limiter;
    limiter.prepare(12, 8000);
    float out[200][2];
    for (int i = 0; i < 200; ++i) {
        out[i][0] = 0.004f * static_cast<float>(i);
        out[i][1] = -0.25f;
        limiter.process(out[i][0], out[i][1], 1.0f);
    }
    for (int i = 11; i < 200; ++i) {
        ASSERT_EQ(out[i][0], 0.004f * static_cast<float>(i - 11)) << i;
        ASSERT_EQ(out[i][1], -0.25f) << i;
    }
    EXPECT_EQ(limiter.outputGain(), 1.0f);

    // One loud frame: reduced, then back to 1 over the release.
    float left = 4.0f, right = 0.0f;
    limiter.process(left, right, 1.0f);
    for (int i = 0; i < 11; ++i) {
        float l = 0.5f, r = 0.5f;
        limiter.process(l, r, 1.0f);
        if (i == 10) {
            EXPECT_NEAR(l, 1.0f, 1e-6f);  // the loud frame, brought to the ceiling
        }
    }
    EXPECT_LT(limiter.outputGain(), 0.3f);
    for (int i = 0; i < 20000; ++i) {  // 100 ms release: 25 time constants
        float l = 0.5f, r = 0.5f;
        limiter.process(l, r, 1.0f);
    }
    EXPECT_EQ(limiter.outputGain(), 1.0f);
}

TEST(LookaheadLimiter, NonNumbersSilenceTheFrameAndNoCeilingMeansNoLimit) {
    LookaheadLimiter limiter;
    limiter.prepare(4, 48000);
    const float inf = std::numeric_limits<float>::infinity();
    float frames[][2] = {{std::numeric_limits<float>::quiet_NaN(), 1.0f}, {inf, 0.5f}, {50.0f, -70.0f}, {0, 0}, {0, 0}, {0, 0}};
    for (auto& f : frames) limiter.process(f[0], f[1], inf);
    EXPECT_EQ(frames[3][0], 0.0f);
    EXPECT_EQ(frames[3][1], 0.0f);
    EXPECT_EQ(frames[4][0], 0.0f);
    EXPECT_EQ(frames[5][0], 50.0f);
    EXPECT_EQ(frames[5][1], -70.0f);

    LookaheadLimiter unprepared;
    float l = 3.0f, r = -3.0f;
    unprepared.process(l, r, 1.0f);
    EXPECT_EQ(l, 3.0f);
    EXPECT_EQ(r, -3.0f);
}

// The limiter's steps written out plainly, every step on every frame: what the limiter must
// equal bit for bit, its shortcuts at rest included.
struct PlainLimiter {
    std::uint32_t n;
    double release;
    std::vector<float> left, right, ceilings;
    std::vector<double> history;
    std::deque<std::pair<float, std::uint64_t>> queue;
    double sum, smoothed = 1.0;
    float gain = 1.0f;
    std::uint64_t sample = 0;
    std::uint32_t write = 0;

    PlainLimiter(std::uint32_t lookahead, double rate)
        : n(lookahead), release(1.0 - std::exp(-1.0 / (rate * 0.1))), left(n), right(n),
          ceilings(n, std::numeric_limits<float>::infinity()), history(n, 1.0), sum(n) {}

    void process(float& l, float& r, float c) {
        if (!std::isfinite(l) || !std::isfinite(r)) l = r = 0.0f;
        const float peak = std::max(std::fabs(l), std::fabs(r));
        const float target = peak <= c ? 1.0f : c / peak;
        while (!queue.empty() && !(queue.back().first < target)) queue.pop_back();
        queue.emplace_back(target, sample);
        while (!queue.empty() && queue.front().second + n <= sample) queue.pop_front();
        const double lowest = queue.front().first;
        if (smoothed <= lowest) {
            smoothed += (lowest - smoothed) * release;
            if (lowest - smoothed < 0.0000001) smoothed = lowest;
        } else {
            smoothed = lowest;
        }
        sum += smoothed - history[write];
        history[write] = smoothed;
        if (write == 0) sum = std::accumulate(history.begin(), history.end(), 0.0);
        gain = static_cast<float>(std::clamp(sum / n, 0.0, 1.0));
        left[write] = l;
        right[write] = r;
        ceilings[write] = c;
        const std::uint32_t next = (write + 1) % n;
        l = left[next] * gain;
        r = right[next] * gain;
        if (ceilings[next] != std::numeric_limits<float>::infinity()) {
            l = std::clamp(l, -ceilings[next], ceilings[next]);
            r = std::clamp(r, -ceilings[next], ceilings[next]);
        }
        ++sample;
        write = next;
    }
};

// Ceilings over spans of a tone (the release takes about 75,000 frames to reach rest): limited,
// free, limited, under a ceiling it never reaches, a ceiling that moves while at rest, free again
// and louder than any ceiling before, then limited until at rest under a ceiling.
struct CeilingSpan {
    int frames;
    float ceiling;
    float amplitude;
};
constexpr float kNone = std::numeric_limits<float>::infinity();
constexpr CeilingSpan kSpans[] = {{3000, 0.5f, 0.9f},  {100000, kNone, 0.9f}, {500, 0.5f, 0.9f},
                                  {100000, 0.95f, 0.9f}, {300, 1.0f, 0.9f},    {300, 0.92f, 0.9f},
                                  {20000, kNone, 2.0f},  {90000, 0.7f, 0.6f}};

// Once its gain is back at 1 the limiter only delays frames under the ceiling: its frames equal
// the plain steps' bit for bit, with and without a ceiling, through limiting, release and
// ceiling changes.
TEST(LookaheadLimiter, AtRestItOnlyDelaysAndEqualsThePlainSteps) {
    LookaheadLimiter limiter;
    limiter.prepare(72, 48000);
    PlainLimiter plain(72, 48000);
    int i = 0;
    for (const auto& span : kSpans) {
        for (int f = 0; f < span.frames; ++f, ++i) {
            const float x = span.amplitude * static_cast<float>(std::sin(0.03 * i));
            float a[2] = {x, -0.5f * x};
            float b[2] = {x, -0.5f * x};
            limiter.process(a[0], a[1], span.ceiling);
            plain.process(b[0], b[1], span.ceiling);
            ASSERT_EQ(a[0], b[0]) << i;
            ASSERT_EQ(a[1], b[1]) << i;
            ASSERT_EQ(limiter.outputGain(), plain.gain) << i;
        }
    }
}

// processBlock over blocks of uneven sizes (each within one ceiling's span) gives the plain
// steps' frames bit for bit, and the lowest of their gains; a non-number in the signal too.
TEST(LookaheadLimiter, BlocksEqualThePlainStepsFrameForFrame) {
    LookaheadLimiter limiter;
    limiter.prepare(72, 48000);
    PlainLimiter plain(72, 48000);
    const int sizes[] = {1, 5, 64, 300, 1024, 71, 72, 73};
    int i = 0;
    int block = 0;
    for (const auto& span : kSpans) {
        for (int f = 0; f < span.frames; ++block) {
            const int n = std::min(sizes[block % std::size(sizes)], span.frames - f);
            std::vector<float> left(static_cast<std::size_t>(n)), right(static_cast<std::size_t>(n));
            for (int k = 0; k < n; ++k) {
                left[k] = span.amplitude * static_cast<float>(std::sin(0.03 * (i + k)));
                right[k] = (i + k) % 40000 == 123 ? std::numeric_limits<float>::quiet_NaN() : -0.5f * left[k];
            }
            std::vector<float> plainLeft = left, plainRight = right;
            const float lowest = limiter.processBlock(left.data(), right.data(), static_cast<std::uint32_t>(n), span.ceiling);
            float plainLowest = kNone;
            for (int k = 0; k < n; ++k) {
                plain.process(plainLeft[k], plainRight[k], span.ceiling);
                plainLowest = std::min(plainLowest, plain.gain);
            }
            for (int k = 0; k < n; ++k) {
                ASSERT_EQ(std::bit_cast<std::uint32_t>(left[k]), std::bit_cast<std::uint32_t>(plainLeft[k])) << i + k;
                ASSERT_EQ(std::bit_cast<std::uint32_t>(right[k]), std::bit_cast<std::uint32_t>(plainRight[k])) << i + k;
            }
            ASSERT_EQ(lowest, plainLowest) << i;
            ASSERT_EQ(limiter.outputGain(), plain.gain) << i;
            f += n;
            i += n;
        }
    }
}

}  // namespace
}  // namespace formant
