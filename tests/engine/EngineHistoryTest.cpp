#include <gtest/gtest.h>

#include <memory>

#include "EngineFixture.h"
#include "engine/EngineHistory.h"

namespace formant {
namespace {

// An engine at its defaults, prepared for 48 kHz, writing into a history block.
struct EngineHistoryTest : ::testing::Test {
    void SetUp() override {
        applyDefaults(engine);
        engine.setHistory(history.get());
        ASSERT_TRUE(engine.prepare(48000.0));
    }
    std::unique_ptr<EngineHistory> history = std::make_unique<EngineHistory>();
    Engine engine;
};

TEST_F(EngineHistoryTest, AnEntryEvery32RenderedSamples) {
    // Split anywhere, the render leaves the same entries: samples 0, 32, 64 and 96.
    renderSilence(engine, 33);
    renderSilence(engine, 67);
    EXPECT_EQ(history->sampleCounter.load(), 100u);
    ASSERT_EQ(history->writeCount.load(), 4u);
    // Stopped at 120 BPM: the position runs free from its origin, 32 x 2 / 48000 beats an entry.
    for (int k = 0; k < 4; ++k) {
        EXPECT_NEAR(history->position[k].load(), k * 32 * 2.0 / 48000.0, 1e-12) << k;
        EXPECT_GE(history->lfo[k].load(), -1.0f);
        EXPECT_LE(history->lfo[k].load(), 1.0f);
        EXPECT_EQ(history->envelope[k].load(), 0.0f);  // silence
    }
    EXPECT_EQ(history->offset[0].load(), engine.transport().originBeats);
}

TEST_F(EngineHistoryTest, PlayingPositionsHaveNoOffsetAndTheEnvelopeFollowsTheInput) {
    engine.setTransport(true, 8.0, 120.0, 0.0, 0.0, true);
    renderBlock(engine, StereoBlock(4096, 0.5f));
    const std::uint64_t last = history->writeCount.load() - 1;
    EXPECT_EQ(history->offset[last].load(), 0.0);
    EXPECT_NEAR(history->position[last].load(), 8.0 + last * 32 * 2.0 / 48000.0, 1e-9);
    EXPECT_GT(history->envelope[last].load(), 0.8f);  // -6 dBFS on the 48 dB scale: 0.875
}

}  // namespace
}  // namespace formant
