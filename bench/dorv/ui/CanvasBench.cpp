// Cost of building canvas draw lists: each builder on its own (ns per appended shape) and a whole
// editor-like frame of about 7,000 shapes (goal: at most 1 ms on one core).
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "dorv/ui/canvas/Canvas.h"
#include "tests/dorv/ui/canvas/EditorLikeFrame.h"

namespace {

using namespace dorv::ui;

// Time per appended shape, shown next to the time per iteration.
void countShapes(benchmark::State& state, std::size_t shapesPerIteration) {
  const auto shapes = static_cast<double>(shapesPerIteration) * static_cast<double>(state.iterations());
  state.counters["shapes"] = static_cast<double>(shapesPerIteration);
  state.counters["per_shape"] = benchmark::Counter(shapes, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_EditorLikeFrame(benchmark::State& state) {
  const auto frame = std::make_unique<canvasframe::EditorLikeFrame>();
  Canvas canvas;
  frame->draw(canvas);  // warm: the lists reach their size
  for (auto _ : state) {
    frame->draw(canvas);
    benchmark::DoNotOptimize(canvas.shapes().data());
    benchmark::ClobberMemory();
  }
  countShapes(state, canvas.shapes().size());
}
BENCHMARK(BM_EditorLikeFrame);

constexpr int kCalls = 1000;
const Color kInk = Color::fromHex(0x4FC3F7, 1.0f);
const Color kEdge = Color::fromHex(0x5C6370, 0.8f);

// One builder call at a varying place inside a 1000 x 1000 canvas, kCalls times per frame.
void runBuilder(benchmark::State& state, const std::function<void(Canvas&, float, float)>& call) {
  Canvas canvas;
  const auto frame = [&] {
    canvas.begin(1000.0f, 1000.0f);
    for (int i = 0; i < kCalls; ++i) call(canvas, static_cast<float>(i % 40) * 24.0f, static_cast<float>(i / 40) * 38.0f);
  };
  frame();
  for (auto _ : state) {
    frame();
    benchmark::DoNotOptimize(canvas.shapes().data());
    benchmark::ClobberMemory();
  }
  countShapes(state, canvas.shapes().size());
}

const Paint& gradient() {
  static const Paint p = Paint::linear(180.0f, {{kInk, -1.0f}, {kEdge, -1.0f}, {kInk, -1.0f}});
  return p;
}

void BM_FillRect(benchmark::State& state) {
  runBuilder(state, [](Canvas& c, float x, float y) { c.fillRect({x, y, 20.0f, 30.0f}, kInk); });
}
void BM_FillRoundedRectBorder(benchmark::State& state) {
  runBuilder(state, [](Canvas& c, float x, float y) {
    c.fillRoundedRect({x, y, 20.0f, 30.0f}, Paint(kInk), {4.0f, 4.0f, 4.0f, 4.0f}, {1.0f, 1.0f, 1.0f, 1.0f}, kEdge);
  });
}
void BM_FillRoundedRectGradient(benchmark::State& state) {
  runBuilder(state, [](Canvas& c, float x, float y) {
    c.fillRoundedRect({x, y, 20.0f, 30.0f}, gradient(), {4.0f, 4.0f, 4.0f, 4.0f}, {1.0f, 1.0f, 1.0f, 1.0f}, kEdge);
  });
}
void BM_FillCircleRadial(benchmark::State& state) {
  static const Paint radial = Paint::radial({{kInk, 0.0f}, {kEdge, 1.0f}}, 0.3f, 0.3f, true);
  runBuilder(state, [](Canvas& c, float x, float y) { c.fillCircle({x + 10.0f, y + 10.0f}, 9.0f, radial); });
}
void BM_StrokeRoundedRect(benchmark::State& state) {
  runBuilder(state, [](Canvas& c, float x, float y) {
    c.strokeRoundedRect({x, y, 20.0f, 30.0f}, Paint(kInk), {4.0f, 4.0f, 4.0f, 4.0f}, {1.0f, 1.0f, 1.0f, 1.0f});
  });
}
void BM_DrawBoxShadow(benchmark::State& state) {
  runBuilder(state, [](Canvas& c, float x, float y) {
    c.drawBoxShadow({x, y, 20.0f, 30.0f}, {4.0f, 4.0f, 4.0f, 4.0f}, {{0.0f, 2.0f}, 6.0f, 1.0f, kEdge, false});
  });
}
void BM_DrawArcConic(benchmark::State& state) {
  static const Paint conic = Paint::conic({{kInk, -1.0f}, {kEdge, -1.0f}}, 220.0f, 0.5f, 0.5f);
  runBuilder(state, [](Canvas& c, float x, float y) {
    c.drawArc({x + 10.0f, y + 10.0f}, 9.0f, 2.0f, -135.0f, 200.0f, conic, true);
  });
}
void BM_DrawLine(benchmark::State& state) {
  runBuilder(state, [](Canvas& c, float x, float y) { c.drawLine({x, y}, {x + 20.0f, y + 7.0f}, 1.5f, Paint(kInk), true); });
}
void BM_DrawPolyline(benchmark::State& state) {
  // 8 segments a call; items are segments.
  runBuilder(state, [](Canvas& c, float x, float y) {
    const std::array<Point, 9> points = {{{x, y}, {x + 2, y + 3}, {x + 5, y + 1}, {x + 8, y + 6}, {x + 11, y + 2},
                                          {x + 14, y + 5}, {x + 17, y + 1}, {x + 20, y + 4}, {x + 23, y}}};
    if (static_cast<int>(x) % 192 == 0) c.drawPolyline(points, 1.5f, Paint(kInk), false);
  });
}
void BM_FillTriangle(benchmark::State& state) {
  runBuilder(state, [](Canvas& c, float x, float y) {
    c.fillTriangle({x, y + 10.0f}, {x + 10.0f, y}, {x + 20.0f, y + 10.0f}, Paint(kInk));
  });
}
void BM_DrawTintedImage(benchmark::State& state) {
  runBuilder(state, [](Canvas& c, float x, float y) {
    c.drawTintedImage({x, y, 20.0f, 20.0f}, {3, {0.0f, 0.0f, 24.0f, 24.0f}, 1, 0}, kInk, true);
  });
}
void BM_DrawImageFourTiles(benchmark::State& state) {
  runBuilder(state, [](Canvas& c, float x, float y) {
    if (static_cast<int>(x) % 96 == 0) c.drawImage({x, y, 20.0f, 20.0f}, {3, {200.0f, 200.0f, 100.0f, 100.0f}, 4, 0}, {});
  });
}
void BM_CulledShape(benchmark::State& state) {
  // Shapes outside the clip: items are calls, none appends.
  Canvas canvas;
  for (auto _ : state) {
    canvas.begin(1000.0f, 1000.0f);
    canvas.pushClip({0.0f, 0.0f, 100.0f, 100.0f});
    for (int i = 0; i < kCalls; ++i) {
      canvas.fillRoundedRect({200.0f + static_cast<float>(i % 40) * 20.0f, 10.0f, 20.0f, 30.0f}, gradient(),
                             {4.0f, 4.0f, 4.0f, 4.0f}, {1.0f, 1.0f, 1.0f, 1.0f}, kEdge);
    }
    benchmark::DoNotOptimize(canvas.shapes().data());
  }
  countShapes(state, kCalls);
}
void BM_ClipGroup(benchmark::State& state) {
  // pushClip, pushOpacity, pushTransform, one box, and the three pops: a new state per box.
  runBuilder(state, [](Canvas& c, float x, float y) {
    c.pushClip({x, y, 22.0f, 36.0f}, {4.0f, 4.0f, 4.0f, 4.0f}, {});
    c.pushOpacity(0.8f);
    c.pushTransform(Affine::translation(x, y));
    c.fillRect({0.0f, 0.0f, 20.0f, 30.0f}, kInk);
    c.popTransform();
    c.popOpacity();
    c.popClip();
  });
}

BENCHMARK(BM_FillRect);
BENCHMARK(BM_FillRoundedRectBorder);
BENCHMARK(BM_FillRoundedRectGradient);
BENCHMARK(BM_FillCircleRadial);
BENCHMARK(BM_StrokeRoundedRect);
BENCHMARK(BM_DrawBoxShadow);
BENCHMARK(BM_DrawArcConic);
BENCHMARK(BM_DrawLine);
BENCHMARK(BM_DrawPolyline);
BENCHMARK(BM_FillTriangle);
BENCHMARK(BM_DrawTintedImage);
BENCHMARK(BM_DrawImageFourTiles);
BENCHMARK(BM_CulledShape);
BENCHMARK(BM_ClipGroup);

}  // namespace
