// The effects layer inside the editor scene on the software Vulkan driver: readiness reaches the
// editor through the scene, a compile error keeps the effects off, and the whole editor with both
// effects showing (the spectrum display and the 3D mouth's screen, audio fed by the fake
// controller). With PLIMB_CAPTURE_DIR set that frame is saved as editor-effects.png.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "CapturePng.h"
#include "EventPump.h"
#include "LogRecorder.h"
#include "TestRenderer.h"
#include "editor/display/DisplayFlags.h"
#include "editor/Editor.h"
#include "editor/FakeController.h"
#include "editor/scene/EditorScene.h"

namespace {

constexpr std::uint32_t kEffectsFrameWidth = 847;
constexpr std::uint32_t kEffectsFrameHeight = 996;
constexpr std::int64_t kMsEffects = 1'000'000;
const std::string kCompileError = "Plimb editor: the effects' pipelines didn't compile: ";

// An editor on the fake controller, drawn by an editor scene on a renderer of its own.
struct EffectsEditor {
  plimbtest::FakeController controller;
  std::unique_ptr<editor::Editor> editor = std::make_unique<editor::Editor>(controller);
  dorv::test::TestRenderer gpu;
  editor::EditorScene* scene = nullptr;

  explicit EffectsEditor(const editor::EffectsShaderTexts* texts = nullptr) {
    auto owned = std::make_unique<editor::EditorScene>(editor.get());
    scene = owned.get();
    if (texts) scene->effectsLayer().setShaderTexts(*texts);
    gpu.renderer->setScene(std::move(owned));
    gpu.renderer->setSize(kEffectsFrameWidth, kEffectsFrameHeight);
    gpu.renderer->start();
  }
  // Processes GPU events (the pipelines compile meanwhile) until `done`. No frames are drawn: the
  // offscreen renderer does not hold frames back, and frames queued while compiling would keep
  // the software driver busy long after.
  bool waitForEffects(const std::function<bool()>& done) {
    return dorv::test::pumpUntil(gpu.renderer->instance(), done);
  }

  ~EffectsEditor() {
    editor::setRobotDisplay(true);
    editor::setLedMouth(true);
  }
};

// A stereo tone of three partials whose pitch glides with `time`, as the scope frames hold it;
// about -6 dB at its peaks.
std::vector<float> glidingTone(double time, std::size_t frames) {
  std::vector<float> out(2 * frames);
  const double base = 300 * std::pow(2.0, 2 * std::sin(time));
  for (std::size_t i = 0; i < frames; ++i) {
    const double t = double(i) / 48000.0;
    const double s = 0.3 * std::sin(2 * std::numbers::pi * base * t) +
                     0.15 * std::sin(2 * std::numbers::pi * base * 2.5 * t) +
                     0.05 * std::sin(2 * std::numbers::pi * base * 7 * t);
    out[2 * i] = out[2 * i + 1] = float(s);
  }
  return out;
}

TEST(EditorEffects, TheSceneTellsTheEditorWhenTheEffectsAreReady) {
  EffectsEditor s;
  ASSERT_TRUE(dorv::test::waitReady(*s.gpu.renderer)) << s.gpu.renderer->errorText();
  EXPECT_FALSE(s.editor->effectsReady());
  ASSERT_TRUE(s.waitForEffects([&] { return s.editor->effectsReady(); }));
  EXPECT_TRUE(s.scene->effectsLayer().ready());
}

TEST(EditorEffects, ACompileErrorKeepsTheEffectsOff) {
  dorv::test::LogRecorder log;
  editor::EffectsShaderTexts texts = editor::defaultEffectsShaderTexts();
  texts.breath = "fn broken( {";
  EffectsEditor s(&texts);
  ASSERT_TRUE(dorv::test::waitReady(*s.gpu.renderer)) << s.gpu.renderer->errorText();
  ASSERT_TRUE(s.waitForEffects([&] { return !log.startingWith(kCompileError).empty(); }));
  for (int k = 0; k < 10; ++k) {
    s.editor->tick(k * 15 * kMsEffects);
    s.gpu.renderer->frame(0.0);
    EXPECT_EQ(s.scene->effectsLayer().lastFrame().passes, 0);
  }
  EXPECT_FALSE(s.editor->effectsReady());
  EXPECT_FALSE(s.scene->effectsLayer().ready());
  EXPECT_EQ(log.startingWith(kCompileError).size(), 1u);
}

TEST(EditorEffects, TheWholeEditorShowsTheSonogramAndTheBreath) {
  editor::setRobotDisplay(false);
  editor::setLedMouth(false);
  EffectsEditor s;
  ASSERT_TRUE(dorv::test::waitReady(*s.gpu.renderer)) << s.gpu.renderer->errorText();
  ASSERT_TRUE(s.waitForEffects([&] { return s.editor->effectsReady(); }));
  // Three seconds of audio at the editor's tick, a frame drawn after every 50th tick (whole
  // frames are slow on the software driver; the breath steps at most 0.05 s a frame).
  for (int tick = 0; tick <= 200; ++tick) {
    const std::int64_t now = tick * 15 * kMsEffects;
    s.controller.scopeOutput = s.controller.scopeInput = glidingTone(double(now) * 1e-9, 4096);
    s.controller.scopeCounter += 720;
    s.editor->tick(now);
    if (tick % 50 == 0) s.gpu.renderer->frame(double(now) * 1e-9);
  }
  EXPECT_TRUE(s.editor->sonogram().on);
  EXPECT_GT(s.editor->sonogram().rowCounter, 100u);
  EXPECT_TRUE(s.editor->breath().on);
  EXPECT_GT(s.editor->breath().strength, 0.5f);
  // The last frame drew both layers and stepped the breath.
  const editor::EffectsLayer::FrameCounts& last = s.scene->effectsLayer().lastFrame();
  EXPECT_EQ(last.passes, 2 + last.substeps);
  EXPECT_GE(s.scene->effectsLayer().substepsRun(), 12u);  // 4 frames of 3 substeps

  dorv::test::CapturedFrame frame;
  ASSERT_TRUE(dorv::test::captureFrame(*s.gpu.renderer, frame, "editor-effects"));
  EXPECT_EQ(frame.width, kEffectsFrameWidth);
}

}  // namespace
