/*
 * Checks a one-pole smoother: setTime turns a sample rate and a time constant into a coefficient,
 * and each step moves the current value by that share of the remaining distance.
 */
#include "engine/Smoother.h"

#include <gtest/gtest.h>

#include <cmath>

namespace formant {
namespace {

TEST(Smoother, ReachesItsTargetExactlyAndStaysThere) {
    struct Case { float from; float to; double timeSeconds; };
    const Case cases[] = {{0.0f, 1.0f, 0.02}, {1.0f, 0.0f, 0.005}, {-12.0f, 12.0f, 0.01}, {0.3f, 0.3f, 0.015}};
    for (const Case& c : cases) {
        Smoother s{c.from, c.to, 0.0f};
        s.setTime(48000.0, c.timeSeconds);
        int steps = 0;
        // The cap only keeps the loop finite; the bound below is tighter, 48000 x 0.02 x 13 =
        // 12480 steps in the first case.
        while (!s.settled() && steps < 48000) {
            s.step();
            ++steps;
        }
        EXPECT_EQ(s.current, c.to) << c.from << " -> " << c.to;
        // A one-pole needs about ln(1e5) time constants to come within 1e-5.
        EXPECT_LT(steps, static_cast<int>(48000.0 * c.timeSeconds * 13.0));
        EXPECT_EQ(s.step(), c.to);
    }
}

TEST(Smoother, MovesByItsCoefficientPerStep) {
    Smoother s{0.0f, 1.0f, 0.0f};
    s.setTime(48000.0, 0.02);
    const float expected = static_cast<float>(1.0 - std::exp(-1.0 / (48000.0 * 0.02)));
    EXPECT_FLOAT_EQ(s.coefficient, expected);
    EXPECT_FLOAT_EQ(s.step(), expected);
}

}  // namespace
}  // namespace formant
