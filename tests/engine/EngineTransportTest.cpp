/*
 * Checks how the engine turns the host's transport reports into its own tempo, beat position, loop
 * and bar fields. Position is advanced by rendering, so the tests alternate setTransport with
 * renderSilence and compare the result with the rendered sample count times beatsPerSample.
 * Whether the grid restarted is read through the probe: a step number is planted first, and a
 * restart replaces it with kNoGridStep.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "EngineFixture.h"
#include "EngineProbe.h"
#include "engine/ParamIds.h"

namespace formant {
namespace {

TEST(EngineTransport, TempoIsLimitedAndZeroKeepsTheLastOne) {
    struct Case { double tempo; double kept; };
    // Applied in order.
    const Case cases[] = {{140, 140}, {0, 140}, {-20, 140}, {std::numeric_limits<double>::quiet_NaN(), 140},
                          {20000, 10000}, {0.5, 1}, {std::numeric_limits<double>::infinity(), 10000}, {90, 90}};
    // One engine serves all cases, since 0, -20 and NaN must leave the 140 set by the first.
    // Infinity is held to the upper limit like 20000, whereas NaN counts as no tempo.
    Engine engine = preparedEngine();
    for (const Case& c : cases) {
        engine.setTransport(true, 0.0, c.tempo, 0, 0, true);
        EXPECT_EQ(engine.transport().tempoBpm, c.kept) << c.tempo;
        EXPECT_DOUBLE_EQ(engine.transport().beatsPerSample, c.kept / 60.0 / kRate) << c.tempo;
    }
}

TEST(EngineTransport, SmallPositionChangesAreFollowedLargeOnesRestartTheGrid) {
    Engine engine = preparedEngine();
    EngineProbe probe{engine};
    engine.setTransport(true, 8.0, 120, 0, 0, true);
    EXPECT_TRUE(engine.transport().running);
    EXPECT_TRUE(probe.gridRestart());  // starting the transport restarts the grid

    const double bps = engine.transport().beatsPerSample;
    // Planted after the start, because starting restarts the grid and would clear it.
    EngineProbe::setCurrentGridStep(engine, 8);
    renderSilence(engine, 100);
    // The host's position drifts 63 samples' worth from the engine's own: no jump.
    engine.setTransport(true, engine.transport().positionBeats + 63 * bps, 120, 0, 0, true);
    EXPECT_EQ(probe.lastGridStep(), 8);

    renderSilence(engine, 100);
    // Two samples more than the drift above, so the two calls bracket a limit of about 64 samples.
    engine.setTransport(true, engine.transport().positionBeats + 65 * bps, 120, 0, 0, true);
    EXPECT_EQ(probe.lastGridStep(), Engine::kNoGridStep);
    EXPECT_TRUE(probe.gridRestart());
    // Not 200: the earlier call restarted this count although it caused no jump.
    EXPECT_NEAR(probe.beatsBeforeJump(), 100 * bps, 1e-15);  // beats rendered since the last call
    // Both reported positions are adopted, the small drift included; only the grid restart depends
    // on the size of the change.
    EXPECT_NEAR(engine.transport().positionBeats, 8.0 + (200 + 63 + 65) * bps, 1e-12);
}

TEST(EngineTransport, StoppingFreesThePosition) {
    Engine engine = preparedEngine();
    engine.setTransport(true, 3.0, 120, 0, 0, true);
    engine.setTransport(false, 3.0, 120, 0, 0, true);
    EXPECT_FALSE(engine.transport().running);
    EXPECT_EQ(engine.transport().originBeats, 0.0);
    // While stopped the position runs on by itself.
    const double before = engine.transport().positionBeats;
    renderSilence(engine, 480);
    EXPECT_NEAR(engine.transport().positionBeats - before, 480 * engine.transport().beatsPerSample, 1e-12);

    // Without beats, or with a position that is not a number, the transport counts as stopped.
    for (double pos : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        // The transport is already stopped here, so this shows that a bad position cannot start it
        // or leak into positionBeats.
        engine.setTransport(true, pos, 120, 0, 0, true);
        EXPECT_FALSE(engine.transport().running) << pos;
        EXPECT_TRUE(std::isfinite(engine.transport().positionBeats));
    }
    engine.setTransport(true, 1.0, 120, 0, 0, false);
    EXPECT_FALSE(engine.transport().running);
}

TEST(EngineTransport, RenderingPastTheLoopEndWrapsAndRestartsTheGrid) {
    Engine engine = preparedEngine();
    EngineProbe probe{engine};
    engine.setTransport(true, 3.99, 120, 0.0, 4.0, true);
    EngineProbe::setCurrentGridStep(engine, 3);
    const double bps = engine.transport().beatsPerSample;  // 0.01 beat is 240 samples
    // Ends 40 samples short of the loop end, so the planted step must survive.
    renderSilence(engine, 200);
    EXPECT_EQ(probe.lastGridStep(), 3);
    // Now 60 samples past the end: 3.99 + 0.0125 - 4.0 leaves the position at 0.0025.
    renderSilence(engine, 100);
    EXPECT_NEAR(engine.transport().positionBeats, 3.99 + 300 * bps - 4.0, 1e-9);
    EXPECT_EQ(probe.lastGridStep(), Engine::kNoGridStep);
    EXPECT_TRUE(probe.gridRestart());
}

TEST(EngineTransport, LoopsThatCannotWrapAreIgnored) {
    struct Case { double start; double end; double pos; };
    const double inf = std::numeric_limits<double>::infinity();
    // Shorter than 64 samples, position already past the end, reversed, unbounded.
    const Case cases[] = {{1.0, 1.001, 0.999}, {0.0, 4.0, 4.5}, {4.0, 0.0, 2.0}, {-inf, 4.0, 3.999}, {0.0, inf, 3.0}};
    for (const Case& c : cases) {
        Engine engine = preparedEngine();
        engine.setTransport(true, c.pos, 120, c.start, c.end, true);
        // 2000 samples are about 0.083 beats, which takes the first and fourth cases past their
        // loop ends; a wrap would break the straight sum below.
        renderSilence(engine, 2000);
        EXPECT_NEAR(engine.transport().positionBeats, c.pos + 2000 * engine.transport().beatsPerSample, 1e-9)
            << c.start << ".." << c.end;
    }
}

TEST(EngineTransport, BarFieldsAcceptOnlyUsableValues) {
    Engine engine = preparedEngine();
    engine.setBeatsPerBar(3.0);
    engine.setBarStart(12.0);
    // The usable values go in first, so a rejected one shows by leaving 3 and 12 in place.
    for (double bad : {0.0, -4.0, std::numeric_limits<double>::quiet_NaN()}) engine.setBeatsPerBar(bad);
    engine.setBarStart(std::numeric_limits<double>::infinity());
    EXPECT_EQ(engine.transport().beatsPerBar, 3.0);
    EXPECT_EQ(engine.transport().barStartBeats, 12.0);
}

}  // namespace
}  // namespace formant
