#include <gtest/gtest.h>

#include <cmath>

#include "EngineProbe.h"
#include "StereoBlock.h"
#include "engine/LfoShape.h"

namespace formant {
namespace {

constexpr double kRate = 48000.0;

TEST(EngineModulation, EnvelopeRisesWithinMillisecondsAndFallsLinearlyOverTheRelease) {
    Engine engine;  // release 150 ms
    ASSERT_TRUE(engine.prepare(kRate));
    EngineProbe probe{engine};
    renderBlock(engine, StereoBlock(480, 1.0f));  // 10 ms at 0 dBFS: > 3 time constants
    EXPECT_GT(probe.envelope(), 0.95f);
    renderBlock(engine, StereoBlock(2000, 1.0f));
    const float top = probe.envelope();
    EXPECT_NEAR(top, 1.0f, 1e-4f);

    // Silence: a straight fall of 1 / (0.15 s x 48000) per sample.
    renderSilence(engine, 3600);
    EXPECT_NEAR(probe.envelope(), top - 0.5f, 2e-3f);
    renderSilence(engine, 3700);
    EXPECT_EQ(probe.envelope(), 0.0f);
}

TEST(EngineModulation, EnvelopeReadsTheLouderChannelOnA48DecibelScale) {
    struct Case { float left; float right; float level; };
    const Case cases[] = {{0.5f, 0.0f, 1.0f - 6.0206f / 48.0f}, {0.0f, -0.25f, 1.0f - 12.0412f / 48.0f},
                          {0.001f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}};
    for (const Case& c : cases) {
        Engine engine;
        ASSERT_TRUE(engine.prepare(kRate));
        StereoBlock in(48000);
        std::fill(in.left.begin(), in.left.end(), c.left);
        std::fill(in.right.begin(), in.right.end(), c.right);
        renderBlock(engine, in);
        EXPECT_NEAR(EngineProbe{engine}.envelope(), c.level, 1e-4f) << c.left << " " << c.right;
    }
}

TEST(EngineModulation, LfoFollowsItsShapeAndGlidesAfterATransportJump) {
    Engine engine;
    ASSERT_TRUE(engine.prepare(kRate));
    EngineProbe probe{engine};
    engine.setTransport(true, 0.25, 120, 0, 0, true);
    renderSilence(engine, 200);  // the start itself is a jump: past its glide
    const double bps = engine.transport().beatsPerSample;
    EXPECT_NEAR(probe.lfoValue(), lfoShape(1.0, 96.0, 0.25 + 199 * bps, bps), 1e-5f);

    // Jump half a cycle: the LFO glides from about -0.5 to the new phase over the 96-sample ramp.
    const float before = probe.lfoValue();
    engine.setTransport(true, 0.75 + 200 * bps, 120, 0, 0, true);
    renderSilence(engine, 1);
    const float start = probe.lfoValue();
    EXPECT_NEAR(start, before, 1e-3f);  // still where it was
    float previous = start;
    for (int i = 0; i < 95; ++i) {
        renderSilence(engine, 1);
        EXPECT_LT(std::fabs(probe.lfoValue() - previous), 0.02f) << i;
        previous = probe.lfoValue();
    }
    renderSilence(engine, 2);
    const double position = engine.transport().positionBeats - bps;  // the position the last sample used
    EXPECT_NEAR(probe.lfoValue(), lfoShape(1.0, 96.0, position, bps), 1e-5f);
}

}  // namespace
}  // namespace formant
