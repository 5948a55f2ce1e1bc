// The effects layer on a real (software) adapter: compiling, the sonogram against the same program
// evaluated on the CPU, the breath's smoke after a second, restarts, uploads and a compile error.
// Layer 0 after a moving ring and layer 1 after 2 s of breath are checked, and with
// PLIMB_CAPTURE_DIR set saved as PNG over a dark background.
#include "editor/scene/EffectsLayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "CapturePng.h"
#include "ComputeReadback.h"
#include "GpuTestDevice.h"
#include "LogRecorder.h"
#include "editor/theme/BuiltinThemes.h"
#include "editor/display/SceneTheme.h"
#include "editor/theme/Theme.h"
#include "editor/scene/EffectsUniforms.h"

namespace {

using editor::BreathParams;
using editor::EffectsInput;
using editor::EffectsLayer;
using editor::SonogramRing;

constexpr int kSide = 256;
constexpr int kGrid = editor::kBreathGrid;

double srgbEncode(double linear) {
  linear = std::clamp(linear, 0.0, 1.0);
  return linear <= 0.0031308 ? 12.92 * linear : 1.055 * std::pow(linear, 1 / 2.4) - 0.055;
}

double srgbDecode(double encoded) {
  return encoded <= 0.04045 ? encoded / 12.92 : std::pow((encoded + 0.055) / 1.055, 2.4);
}

double smoothstep(double edge0, double edge1, double x) {
  const double t = std::clamp((x - edge0) / (edge1 - edge0), 0.0, 1.0);
  return t * t * (3 - 2 * t);
}

// One ring row that varies smoothly across the bands.
void fillRow(SonogramRing& ring, int r, double phase) {
  for (int b = 0; b < SonogramRing::kBands; ++b) {
    const double level =
        0.5 + 0.45 * std::sin(0.15 * b + 0.4 * r + phase) * std::cos(0.05 * b - 0.1 * phase);
    ring.rows[std::size_t(r * SonogramRing::kBands + b)] =
        std::uint8_t(std::lround(std::clamp(level, 0.0, 1.0) * 255));
  }
}

// A ring whose rows vary smoothly across the bands and from row to row.
void fillRing(SonogramRing& ring, double phase) {
  for (int r = 0; r < SonogramRing::kRows; ++r) fillRow(ring, r, phase);
}

// The sonogram's "draw" program on the CPU, sampling the history as the layer's sampler does
// (linear; clamped across the bands, repeating over the rows). Linear RGBA.
struct SonogramOnCpu {
  const SonogramRing& ring;
  editor::SonogramUniform u;

  double texel(int band, int row) const {
    band = std::clamp(band, 0, SonogramRing::kBands - 1);
    row = ((row % SonogramRing::kRows) + SonogramRing::kRows) % SonogramRing::kRows;
    return ring.rows[std::size_t(row * SonogramRing::kBands + band)] / 255.0;
  }
  double sample(double s, double t) const {
    const double x = s * SonogramRing::kBands - 0.5, y = t * SonogramRing::kRows - 0.5;
    const int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    const double fx = x - x0, fy = y - y0;
    const double top = texel(x0, y0) * (1 - fx) + texel(x0 + 1, y0) * fx;
    const double bottom = texel(x0, y0 + 1) * (1 - fx) + texel(x0 + 1, y0 + 1) * fx;
    return top * (1 - fy) + bottom * fy;
  }
  double level(double s, double v) const {
    const double step = 1.0 / u.rows;
    return 0.5 * sample(s, v) + 0.25 * sample(s, v - step) + 0.25 * sample(s, v + step);
  }
  // Whether the pixel lies inside the landscape, and its colour.
  bool at(int px, int py, std::array<double, 4>& out) const {
    const double ux = (px + 0.5) / u.size, uy = (py + 0.5) / u.size;
    const double up = 1 - uy;
    const double depth = up * (1 - u.horizon) / (1 - up * u.horizon);
    const double x = 0.5 + (ux - 0.5) / (1 - u.narrowing * depth);
    out = {0, 0, 0, 0};
    if (x < 0 || x > 1) return false;
    const double v = (u.head - depth * u.depthRows + 0.5) / u.rows;
    const double lv = level(x, v);
    const double side = 2.5 / u.bands;
    const double ridge = std::max(lv - 0.5 * (level(x - side, v) + level(x + side, v)) - 0.03, 0.0);
    const double lit = 1.3 * lv * lv + 5 * ridge;
    const double fade =
        std::pow(1 - depth, 1.4) * smoothstep(0, 0.03, x) * smoothstep(0, 0.03, 1 - x);
    const double f = std::clamp(x, 0.0, 1.0) * 32;
    const int i = std::min(int(f), 31);
    for (int c = 0; c < 3; ++c) {
      const double colour = u.palette[std::size_t(i)][std::size_t(c)] * (1 - (f - i)) +
                            u.palette[std::size_t(i + 1)][std::size_t(c)] * (f - i);
      out[std::size_t(c)] = std::min(colour * (1 + 2.5 * ridge), 1.0);
    }
    out[3] = std::clamp(lit * fade * u.strength, 0.0, 1.0);
    return true;
  }
};

// The sonogram layer as read back against its program on the CPU for `ring` (the rows the layer
// holds): sampled pixels inside and outside the landscape, and transparency everywhere outside it.
void expectSonogramMatchesCpu(const std::vector<std::uint8_t>& pixels, const SonogramRing& ring) {
  ASSERT_EQ(pixels.size(), std::size_t(kSide * kSide * 4));
  editor::SonogramPalette palette;
  for (std::size_t i = 0; i < palette.size(); ++i) palette[i] = editor::spectrumColourAt(i / 32.0f);
  const SonogramOnCpu cpu{ring, editor::packSonogram(palette, ring.rowCounter, ring.rowFraction)};
  int inside = 0, outside = 0;
  for (int py : {20, 70, 130, 200, 250}) {
    for (int px : {3, 40, 90, 128, 170, 215, 252}) {
      std::array<double, 4> want;
      const bool in = cpu.at(px, py, want);
      (in ? inside : outside) += 1;
      const std::uint8_t* got = &pixels[std::size_t((py * kSide + px) * 4)];
      for (int c = 0; c < 4; ++c) {
        const double expected = c < 3 ? srgbEncode(want[std::size_t(c)]) : want[3];
        EXPECT_NEAR(got[c], expected * 255, 2.0) << "pixel " << px << "," << py << " channel " << c;
      }
    }
  }
  EXPECT_GE(inside, 16);
  EXPECT_GE(outside, 6);
  // Everywhere outside the trapezoid (with a pixel's margin) the layer is transparent.
  for (int py = 0; py < kSide; ++py) {
    for (int px = 0; px < kSide; ++px) {
      std::array<double, 4> want;
      std::array<double, 4> unused;
      if (cpu.at(px, py, want) || cpu.at(px + 1, py, unused) || cpu.at(px - 1, py, unused)) {
        continue;
      }
      ASSERT_EQ(pixels[std::size_t((py * kSide + px) * 4 + 3)], 0) << px << "," << py;
    }
  }
}

// The breath's shade (layer 1) as read back: a faint smoke, never past 0.04 alpha, over enough
// pixels to be seen.
void expectFaintSmoke(const std::vector<std::uint8_t>& shade) {
  ASSERT_EQ(shade.size(), std::size_t(kSide * kSide * 4));
  int shown = 0;
  for (std::size_t p = 3; p < shade.size(); p += 4) {
    ASSERT_LE(shade[p], 10) << p / 4;
    shown += shade[p] > 0;
  }
  EXPECT_GT(shown, 1000);
}

std::vector<float> asFloats(const std::vector<std::uint8_t>& bytes) {
  std::vector<float> floats(bytes.size() / 4);
  if (!bytes.empty()) std::memcpy(floats.data(), bytes.data(), bytes.size());
  return floats;
}

// A layer (RGBA8, sRGB-encoded, straight alpha) over a dark background, as PNG.
void saveOverDark(const std::string& name, const std::vector<std::uint8_t>& layer) {
  dorv::test::CapturedFrame frame;
  frame.done = true;
  frame.width = frame.height = kSide;
  frame.pixels.resize(layer.size());
  const double dark[3] = {srgbDecode(0x12 / 255.0), srgbDecode(0x10 / 255.0),
                          srgbDecode(0x1c / 255.0)};
  for (std::size_t p = 0; p + 3 < layer.size(); p += 4) {
    const double alpha = layer[p + 3] / 255.0;
    for (int c = 0; c < 3; ++c) {
      const double over =
          srgbDecode(layer[p + std::size_t(c)] / 255.0) * alpha + dark[c] * (1 - alpha);
      frame.pixels[p + std::size_t(c)] = std::uint8_t(std::lround(srgbEncode(over) * 255));
    }
    frame.pixels[p + 3] = 255;
  }
  EXPECT_TRUE(dorv::test::saveCapture(name, frame));
}

class EffectsLayerTest : public ::testing::Test {
protected:
  void SetUp() override {
    editor::applyTheme(editor::defaultThemeIndex());
    ASSERT_TRUE(gpu.open()) << gpu.error;
  }

  // Initialises the layer and waits for its onReady.
  void start() {
    layer.initialize(gpu.device, [this] {
      ++readyCalls;
      readyCalled = true;
    });
    ASSERT_TRUE(gpu.waitFor(readyCalled));
  }

  // One frame: the layer's draw, submitted and run. Waiting for each frame keeps the work queued
  // on the software driver short, so that a later read-back does not wait behind hundreds of
  // frames (which, on a loaded machine, took longer than any wait's deadline).
  void frame(const EffectsInput& input) {
    WGPUCommandEncoder encoder = wgpuDeviceCreateCommandEncoder(gpu.device, nullptr);
    layer.draw(encoder, input, nullptr);
    WGPUCommandBuffer commands = wgpuCommandEncoderFinish(encoder, nullptr);
    wgpuQueueSubmit(gpu.queue, 1, &commands);
    wgpuCommandBufferRelease(commands);
    wgpuCommandEncoderRelease(encoder);
    EXPECT_TRUE(gpu.waitQueueDone()) << "the GPU did not run a frame within the deadline";
  }

  EffectsInput input(const SonogramRing* ring, const BreathParams* breath) const {
    return {true, ring, breath};
  }

  std::vector<float> dye() {
    const std::uint64_t bytes = std::uint64_t(kGrid) * kGrid * 16;
    return asFloats(dorv::test::readStorage(gpu, layer.dyeBuffer(), bytes));
  }

  // Layer 0 or 1 of the effects texture as stored (sRGB-encoded RGBA8 rows).
  std::vector<std::uint8_t> readLayer(std::uint32_t index) {
    std::vector<std::uint8_t> pixels = dorv::test::readSrgbLevel(gpu, layer.target(), 0, index);
    EXPECT_FALSE(pixels.empty()) << gpu.error;
    return pixels;
  }

  BreathParams lipsBreath() const {
    BreathParams breath;
    breath.strength = 1;
    breath.spin = 0;
    breath.mouthX = 0.2f;
    breath.mouthY = 0.1f;
    breath.colour = editor::kMouthLips;
    breath.colour.a = 1;
    breath.on = true;
    return breath;
  }

  // Steps the breath from time `from` through `frames` frames of 1/60 s (the first frame at
  // `from` starts it when it was off).
  void breathe(BreathParams& breath, double from, int frames) {
    for (int k = 0; k <= frames; ++k) {
      breath.time = from + k / 60.0;
      frame(input(nullptr, &breath));
    }
  }

  dorv::test::GpuTestDevice gpu;
  EffectsLayer layer;
  int readyCalls = 0;
  bool readyCalled = false;
};

TEST_F(EffectsLayerTest, TheNinePipelinesCompileAndOnReadyRunsOnce) {
  start();
  EXPECT_TRUE(layer.ready());
  EXPECT_EQ(readyCalls, 1);
  EXPECT_TRUE(gpu.uncapturedErrors.empty()) << gpu.uncapturedErrors.front();
  // Nothing is drawn while the editor cannot show the effects.
  SonogramRing ring;
  BreathParams breath = lipsBreath();
  WGPUCommandEncoder encoder = wgpuDeviceCreateCommandEncoder(gpu.device, nullptr);
  layer.draw(encoder, EffectsInput{false, &ring, &breath}, nullptr);
  EXPECT_EQ(layer.lastFrame().passes, 0);
  wgpuCommandEncoderRelease(encoder);
}

TEST_F(EffectsLayerTest, TheSonogramMatchesItsProgramOnTheCpuAndIsClearOutsideTheLandscape) {
  start();
  SonogramRing ring;
  fillRing(ring, 0);
  ring.rowCounter = 1234;
  ring.rowFraction = 0.375f;
  ring.on = true;
  frame(input(&ring, nullptr));
  expectSonogramMatchesCpu(readLayer(0), ring);
}

TEST_F(EffectsLayerTest, TheBreathStreamsFromTheLipsAndRises) {
  start();
  BreathParams breath = lipsBreath();
  breathe(breath, 0, 60);
  EXPECT_EQ(layer.substepsRun(), 60u);

  const std::vector<float> d = dye();
  ASSERT_EQ(d.size(), std::size_t(kGrid * kGrid * 4)) << gpu.error;
  double total = 0, weightedY = 0, nearLips = 0, edgeSum = 0, insideSum = 0;
  int edgeCells = 0, insideCells = 0;
  for (int y = 0; y < kGrid; ++y) {
    for (int x = 0; x < kGrid; ++x) {
      const float* cell = &d[std::size_t((y * kGrid + x) * 4)];
      for (int c = 0; c < 4; ++c) ASSERT_TRUE(std::isfinite(cell[c])) << x << "," << y;
      ASSERT_GE(cell[3], 0.0f) << x << "," << y;
      total += cell[3];
      weightedY += cell[3] * y;
      const double reach = std::hypot((x - 63.5) / (0.2 * kGrid), (y - 63.5) / (0.1 * kGrid));
      if (reach > 0.6 && reach < 1.8) nearLips += cell[3];
      const bool edge = x == 0 || y == 0 || x == kGrid - 1 || y == kGrid - 1;
      (edge ? edgeSum : insideSum) += cell[3];
      (edge ? edgeCells : insideCells) += 1;
    }
  }
  ASSERT_GT(total, 0);
  EXPECT_GT(nearLips / total, 0.5) << "the dye lies round the lips";
  EXPECT_LT(edgeSum / edgeCells, 0.01 * insideSum / insideCells) << "the edges fade";
  EXPECT_LT(weightedY / total, 63.5) << "the smoke rises";

  expectFaintSmoke(readLayer(1));
  EXPECT_TRUE(gpu.uncapturedErrors.empty()) << gpu.uncapturedErrors.front();
}

TEST_F(EffectsLayerTest, TurningTheBreathOffAndOnClearsTheGridAndTimeGoingBackStepsNothing) {
  start();
  BreathParams breath = lipsBreath();
  breathe(breath, 0, 10);
  const std::vector<float> before = dye();
  ASSERT_FALSE(before.empty()) << gpu.error;
  EXPECT_TRUE(std::any_of(before.begin(), before.end(), [](float v) { return v != 0; }));

  frame(input(nullptr, nullptr));  // off
  breath.time = 0.5;
  frame(input(nullptr, &breath));  // on again: a cleared grid, no step
  const std::vector<float> after = dye();
  ASSERT_FALSE(after.empty()) << gpu.error;
  EXPECT_TRUE(std::all_of(after.begin(), after.end(), [](float v) { return v == 0; }));

  const std::uint64_t steps = layer.substepsRun();
  breath.time = 0.2;  // a new editor's clock
  frame(input(nullptr, &breath));
  EXPECT_EQ(layer.substepsRun(), steps);
  breath.time = std::nan("");
  frame(input(nullptr, &breath));
  EXPECT_EQ(layer.substepsRun(), steps);
  breath.time = 0.2 + 1 / 60.0;  // steps from the last finite time
  frame(input(nullptr, &breath));
  EXPECT_EQ(layer.substepsRun(), steps + 1);
  EXPECT_TRUE(gpu.uncapturedErrors.empty()) << gpu.uncapturedErrors.front();
}

TEST_F(EffectsLayerTest, OnlyNewRingRowsAreUploadedAndAJumpUploadsTheWholeRingOnce) {
  start();
  SonogramRing ring;
  ring.on = true;
  const struct {
    std::uint64_t counter;
    std::uint64_t rowBytes;
  } frames[] = {{10, 32768}, {310, 32768}, {311, 128}, {311, 0}, {315, 512}};
  for (const auto& f : frames) {
    ring.rowCounter = f.counter;
    frame(input(&ring, nullptr));
    EXPECT_EQ(layer.lastFrame().rowBytes, f.rowBytes) << f.counter;
    EXPECT_EQ(layer.lastFrame().uniformBytes, 560u) << f.counter;
  }
  layer.reset();
  frame(input(&ring, nullptr));
  EXPECT_EQ(layer.lastFrame().rowBytes, 32768u);
}

TEST_F(EffectsLayerTest, ACompileErrorIsLoggedOnceAndNothingIsDrawn) {
  dorv::test::LogRecorder log;
  editor::EffectsShaderTexts texts = editor::defaultEffectsShaderTexts();
  texts.sonogram += "\nfn broken( {\n";
  layer.setShaderTexts(texts);
  start();
  EXPECT_FALSE(layer.ready());
  EXPECT_EQ(readyCalls, 1);
  const std::string prefix = "Plimb editor: the effects' pipelines didn't compile: ";
  const std::vector<std::string> lines = log.startingWith(prefix);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_GT(lines[0].size(), prefix.size());

  SonogramRing ring;
  ring.on = true;
  BreathParams breath = lipsBreath();
  for (int k = 0; k < 10; ++k) {
    breath.time = k / 60.0;
    frame(input(&ring, &breath));
    EXPECT_EQ(layer.lastFrame().passes, 0);
    EXPECT_EQ(layer.lastFrame().rowBytes + layer.lastFrame().uniformBytes, 0u);
  }
  EXPECT_EQ(log.startingWith(prefix).size(), 1u);
}

TEST_F(EffectsLayerTest, SavesBothLayersOverADarkBackground) {
  start();
  SonogramRing ring;
  ring.on = true;
  fillRing(ring, 0);
  // A ring that moves as the editor writes it: a new row a frame for four seconds.
  for (int k = 0; k < 240; ++k) {
    fillRow(ring, int(ring.rowCounter % SonogramRing::kRows), k * 0.05);
    ++ring.rowCounter;
    ring.rowFraction = 0.5f;
    frame(input(&ring, nullptr));
  }
  const std::vector<std::uint8_t> sonogram = readLayer(0);
  expectSonogramMatchesCpu(sonogram, ring);
  saveOverDark("effects-sonogram", sonogram);
  BreathParams breath = lipsBreath();
  breathe(breath, 0, 120);
  const std::vector<std::uint8_t> smoke = readLayer(1);
  expectFaintSmoke(smoke);
  saveOverDark("effects-breath", smoke);
  // The same smoke 20 times as opaque, to see its shape.
  std::vector<std::uint8_t> stronger = smoke;
  for (std::size_t p = 3; p < stronger.size(); p += 4) {
    stronger[p] = std::uint8_t(std::min(255, stronger[p] * 20));
  }
  saveOverDark("effects-breath-x20", stronger);
}

}  // namespace
