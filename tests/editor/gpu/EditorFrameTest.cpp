// The whole editor painted by EditorFrameScene on the software Vulkan driver at the window's
// default size, 847 x 996 device pixels: the default state in each built-in theme and a few states
// with menus, panels, the inspector and the display, and the window at scale 2.4. With
// PLIMB_CAPTURE_DIR set each frame is saved there as editor-<name>.png to be looked at.
//
// editor-umbra is compared with reference/editor-default.png (each channel within 2 on at least
// 99.9 % of the pixels). The reference is written again only on purpose, and looked at before it
// is committed:
//   PLIMB_UPDATE_REFERENCE=1 build/test/tests/editor/gpu/plimb_editor_gpu_tests --gtest_filter='EditorFrame.Default*'
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "CapturePng.h"
#include "EditorFrameScene.h"
#include "EventPump.h"
#include "FrameCompare.h"
#include "FrameEditor.h"
#include "TestRenderer.h"
#include "editor/theme/BuiltinThemes.h"
#include "editor/display/DisplayFlags.h"
#include "editor/Editor.h"
#include "editor/EditorProbe.h"
#include "editor/FakeController.h"
#include "editor/theme/Theme.h"
#include "engine/ParamIds.h"
#include "engine/ParamTable.h"

namespace {

using dorv::test::CapturedFrame;

constexpr std::uint32_t kWidth = 847;
constexpr std::uint32_t kHeight = 996;
constexpr std::int64_t kMs = 1'000'000;
constexpr int kUmbra = plimbtest::kUmbraTheme;

// A stereo sine of that frequency at 48 kHz, as the scope frames hold it.
std::vector<float> sineFrames(double hertz, std::size_t frames) {
  std::vector<float> out(2 * frames);
  for (std::size_t i = 0; i < frames; ++i) {
    out[2 * i] = out[2 * i + 1] = float(0.5 * std::sin(2.0 * std::numbers::pi * hertz * double(i) / 48000.0));
  }
  return out;
}

using plimbtest::FrameEditor;

// Renders one frame of the editor at width x height device pixels on a renderer of its own and
// saves it as editor-<name>.
void renderEditor(editor::Editor& editor, std::uint32_t width, std::uint32_t height, const std::string& name,
                  CapturedFrame& frame) {
  dorv::test::TestRenderer gpu;
  auto owned = std::make_unique<plimbtest::EditorFrameScene>();
  owned->shown = &editor;
  gpu.renderer->setScene(std::move(owned));
  gpu.renderer->setSize(width, height);
  gpu.renderer->start();
  ASSERT_TRUE(dorv::test::waitReady(*gpu.renderer)) << gpu.renderer->errorText();
  ASSERT_TRUE(dorv::test::captureFrame(*gpu.renderer, frame, "editor-" + name));
  ASSERT_EQ(frame.width, width);
  ASSERT_EQ(frame.height, height);
}

int encoded(float linear) {
  const float c = std::clamp(linear, 0.0f, 1.0f);
  const float s = c <= 0.0031308f ? 12.92f * c : 1.055f * std::pow(c, 1.0f / 2.4f) - 0.055f;
  return int(std::lround(s * 255.0f));
}

// Device pixel (1, 1) shows the theme's background: stars keep away from the edge.
void expectBackgroundCorner(const CapturedFrame& frame) {
  const dorv::test::Rgba8 pixel = frame.at(1, 1);
  EXPECT_NEAR(int(pixel.r), encoded(editor::kBackground.r), 2);
  EXPECT_NEAR(int(pixel.g), encoded(editor::kBackground.g), 2);
  EXPECT_NEAR(int(pixel.b), encoded(editor::kBackground.b), 2);
}

// Whether the frames differ by more than 8 in some channel inside the box of device pixels.
bool differsInside(const CapturedFrame& a, const CapturedFrame& b, std::uint32_t x0, std::uint32_t y0,
                   std::uint32_t x1, std::uint32_t y1) {
  for (std::uint32_t y = y0; y < y1; ++y) {
    for (std::uint32_t x = x0; x < x1; ++x) {
      const auto p = a.at(x, y), q = b.at(x, y);
      if (std::abs(int(p.r) - int(q.r)) > 8 || std::abs(int(p.g) - int(q.g)) > 8 ||
          std::abs(int(p.b) - int(q.b)) > 8) {
        return true;
      }
    }
  }
  return false;
}

// The frame against the committed reference, the differences saved beside the frames.
void compareWithReference(const CapturedFrame& frame) {
  plimbtest::compareWithReferenceFile(frame, std::string(PLIMB_EDITOR_REFERENCE_DIR) + "/editor-default.png",
                                      "editor-default-difference");
}

std::string lowerName(int theme) {
  std::string name(editor::themeName(theme));
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return name;
}

TEST(EditorFrame, DefaultStateInEachBuiltinTheme) {
  for (int theme = 0; theme < editor::kBuiltinThemeCount; ++theme) {
    SCOPED_TRACE(lowerName(theme));
    FrameEditor state(theme);
    CapturedFrame frame;
    renderEditor(*state.editor, kWidth, kHeight, lowerName(theme), frame);
    if (HasFatalFailure()) return;
    expectBackgroundCorner(frame);
    if (theme == kUmbra) compareWithReference(frame);
  }
}

TEST(EditorFrame, StatesDrawOverTheDefaultFrame) {
  CapturedFrame base;
  {
    FrameEditor state(kUmbra);
    renderEditor(*state.editor, kWidth, kHeight, "umbra-base", base);
    if (HasFatalFailure()) return;
  }
  // Editor pixels to device pixels at 847 x 996: scale 1.19972, no offset.
  const float s = float(kWidth) / 706.0f;
  const auto box = [&](float x0, float y0, float x1, float y1) {
    return std::array<std::uint32_t, 4>{std::uint32_t(x0 * s), std::uint32_t(y0 * s), std::uint32_t(x1 * s),
                                        std::uint32_t(y1 * s)};
  };
  const struct {
    const char* name;
    std::function<void(plimbtest::FakeController&)> before;
    std::function<void(editor::Editor&, editor::EditorProbe&)> after;
    std::array<std::uint32_t, 4> region;
  } states[] = {
      {"preset-menu",
       [](plimbtest::FakeController& c) {
         for (int i = 1; i <= 7; ++i) c.userPresets.push_back("My sound " + std::to_string(i));
       },
       [](editor::Editor& e, editor::EditorProbe& probe) {
         e.pointer(0, 353, 30, 0);
         e.pointer(2, 353, 30, 0);
         probe.presetMenuKeyRow() = 5;
       },
       box(200, 60, 500, 400)},
      {"ask-panel", [](plimbtest::FakeController& c) { c.askStatusAnswer = {2, ""}; },
       [](editor::Editor& e, editor::EditorProbe& probe) {
         probe.openAskPanel();
         e.text("a warm slow vowel sweep");
       },
       box(180, 190, 530, 450)},
      {"about", {},
       [](editor::Editor&, editor::EditorProbe& probe) {
         probe.panelOpen() = true;
         probe.panelIsAsk() = false;
         probe.panelFade() = 1.0f;
       },
       box(180, 190, 530, 450)},
      {"inspector", {},
       [](editor::Editor& e, editor::EditorProbe&) {
         e.setLayoutInspector(true);
         e.pointer(1, 91, 302, 0);
       },
       box(0, 0, 706, 830)},
      {"spectrum",
       [](plimbtest::FakeController& c) {
         editor::setRobotDisplay(false);
         c.scopeOutput = c.scopeInput = sineFrames(1000, 7168);
       },
       [](editor::Editor&, editor::EditorProbe&) {},
       box(20, 60, 686, 170)},
      {"robot",
       [](plimbtest::FakeController& c) { c.scopeOutput = c.scopeInput = sineFrames(1000, 7168); },
       [](editor::Editor&, editor::EditorProbe&) {}, box(20, 60, 686, 170)},
  };
  for (const auto& st : states) {
    SCOPED_TRACE(st.name);
    FrameEditor state(kUmbra, st.before);
    editor::EditorProbe probe(*state.editor);
    st.after(*state.editor, probe);
    // Audio arrives on every tick for the display; the state settles over more ticks.
    for (std::int64_t now = 1000 * kMs; now <= 2000 * kMs; now += 15 * kMs) {
      state.controller.scopeCounter += 720;
      state.editor->tick(now);
    }
    CapturedFrame frame;
    renderEditor(*state.editor, kWidth, kHeight, st.name, frame);
    editor::setRobotDisplay(true);
    if (HasFatalFailure()) return;
    expectBackgroundCorner(frame);
    const auto& r = st.region;
    EXPECT_TRUE(differsInside(frame, base, r[0], r[1], r[2], r[3]));
  }
}

TEST(EditorFrame, LargeWindowShowsStarsOnTheSideTiles) {
  FrameEditor state(kUmbra);
  CapturedFrame frame;
  renderEditor(*state.editor, 2200, 1992, "scale-2.4", frame);
  if (HasFatalFailure()) return;
  expectBackgroundCorner(frame);
  const int background = encoded(editor::kBackground.r) + encoded(editor::kBackground.g) + encoded(editor::kBackground.b);
  int brighter = 0;
  for (std::uint32_t y = 0; y < frame.height; ++y) {
    for (std::uint32_t x = 0; x < 252; ++x) {
      const auto p = frame.at(x, y);
      brighter += int(p.r) + int(p.g) + int(p.b) > background + 30;
    }
  }
  EXPECT_GT(brighter, 0);
}

}  // namespace
