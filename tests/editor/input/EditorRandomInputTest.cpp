// A long seeded sequence of pointer, wheel, double-click and right-click events on and off the
// canvas, some at positions or with deltas that are not numbers, with ticks, host transports and
// display changes between them. The fake fails the test on any value that is not finite or out of
// its row's range and on gestures that do not pair; at the end none may be left open.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

#include "editor/PointerFixture.h"

namespace {

struct EditorRandomInputTest : plimbtest::PointerFixture {};

TEST_F(EditorRandomInputTest, TwentyThousandEventsLeaveEveryValueInRangeAndNoGestureOpen) {
  std::mt19937 random(48);
  const auto uniform = [&](double lo, double hi) {
    return std::uniform_real_distribution<double>(lo, hi)(random);
  };
  const auto pick = [&](int count) {
    return std::uniform_int_distribution<int>(0, count - 1)(random);
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // Mostly on the canvas, sometimes beside it, now and then not a number or far away.
  const auto coordinate = [&](double size) {
    switch (pick(40)) {
      case 0:
        return nan;
      case 1:
        return inf;
      case 2:
        return -1e30;
      default:
        return uniform(-40.0, size + 40.0);
    }
  };
  // Presses that start the drags a uniform pick seldom finds: the tiles, the peaks, the pills of
  // Cutoff and Drive, the strip, the steps and their octaves.
  const dorv::ui::Point hot[] = {{547, 528}, {664, 528}, {366, 100}, {404, 100},
                                 {479, 100}, {84, 329},  {84, 337},  {110, 420},
                                 {120, 540}, {300, 756}, {200, 794}};
  controller.canResize = true;
  controller.transportKnown = true;
  e->setViewSize(847, 996);
  std::int64_t now = probe.lastTickTime();
  for (int i = 0; i < 20000; ++i) {
    const double x = coordinate(706), y = coordinate(830);
    const int modifiers = pick(4) == 0 ? pick(8) : 0;
    switch (pick(12)) {
      case 0:
      case 1:
      case 2:
      case 3:
      case 4:
        e->pointer(1, x, y, modifiers);
        break;
      case 5:
        e->pointer(pick(4), x, y, modifiers);
        break;
      case 6: {
        const dorv::ui::Point at = hot[pick(11)];
        e->pointer(0, at.x + uniform(-3, 3), at.y + uniform(-3, 3), modifiers);
        break;
      }
      case 7: {
        const float deltas[] = {10,
                                -10,
                                5,
                                -5,
                                0,
                                static_cast<float>(nan),
                                static_cast<float>(inf),
                                1e30f,
                                static_cast<float>(uniform(-40, 40))};
        e->wheel(static_cast<float>(x), static_cast<float>(y), deltas[pick(9)], modifiers);
        break;
      }
      case 8:
        e->doubleClick(x, y);
        break;
      case 9:
        e->rightClick(static_cast<float>(x), static_cast<float>(y), pick(2) ? 100 : -1, 100);
        break;
      case 10:
        now += pick(3) == 0 ? -5'000'000 : 15'000'000;  // now and then the clock goes back
        e->tick(now);
        break;
      default: {
        const double beats[] = {4, 3, 7, 0, -4, nan, inf, 1e9, uniform(0, 1000)};
        probe.transport() = {uniform(-1e6, 1e6), beats[pick(9)], uniform(-10, 400),
                             uniform(-10, 10), 0};
        probe.transportValid() = pick(2) == 0;
        editor::setRobotDisplay(pick(2) == 0);
        e->layoutControls();
        break;
      }
    }
  }
  e->pointer(3, 0, 0, 0);
  e->tick(now + 1'000'000'000);
  EXPECT_TRUE(controller.openRows.empty());
  for (std::size_t row = 0; row < controller.values.size(); ++row) {
    const auto& info = formant::kParams[row];
    EXPECT_GE(controller.values[row], info.minimum) << row;
    EXPECT_LE(controller.values[row], info.maximum) << row;
  }
}

}  // namespace
