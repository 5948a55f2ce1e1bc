// The editor drawn through its own render scene with the real model layer, 847 x 996 device
// pixels on the software Vulkan driver: the 3D mouth at the five vowels (the LED mouth off), the
// knobs at -135, 0 and 135 degrees with one highlighted, and the 3D name in the header; frames
// saved as editor-scene-<name>.png under PLIMB_CAPTURE_DIR to be looked at.
//
// The fresh editor (as a new plug-in opens it in a host that can resize it: Init sound, default
// settings, the default theme, ticked until it stops asking for frames) is compared with
// reference/editor-models.png (each channel within 2 on at least 99.9 % of the
// pixels). The reference is written again only on purpose, and looked at before it is committed:
//   PLIMB_UPDATE_REFERENCE=1 build/test/tests/editor/scene/gpu/plimb_editor_scene_gpu_tests \
//     --gtest_filter='EditorSceneModels.FreshEditor*'
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CapturePng.h"
#include "EventPump.h"
#include "FrameCompare.h"
#include "TestRenderer.h"
#include "dorv/ui/controls/Context.h"
#include "editor/theme/BuiltinThemes.h"
#include "editor/controls/DialGeometry.h"
#include "editor/display/DisplayFlags.h"
#include "editor/Editor.h"
#include "editor/FakeController.h"
#include "editor/scene/EditorScene.h"
#include "engine/ParamIds.h"
#include "engine/ParamTable.h"

namespace {

using dorv::test::CapturedFrame;

constexpr std::uint32_t kFrameWidth = 847;
constexpr std::uint32_t kFrameHeight = 996;
constexpr std::int64_t kMillisecond = 1'000'000;

std::size_t rowOf(std::uint32_t id) { return std::size_t(formant::kParamRowById[id]); }

// An editor shown by its render scene on an offscreen renderer of its own.
struct SceneEditor {
  plimbtest::FakeController controller;
  std::unique_ptr<editor::Editor> editor;
  dorv::test::TestRenderer gpu;
  editor::EditorScene* scene = nullptr;  // owned by the renderer
  std::int64_t now = 0;

  explicit SceneEditor(const std::function<void(plimbtest::FakeController&)>& before = {}) {
    if (before) before(controller);
    editor = std::make_unique<editor::Editor>(controller);
    auto owned = std::make_unique<editor::EditorScene>(editor.get());
    scene = owned.get();
    gpu.renderer->setScene(std::move(owned));
    gpu.renderer->setSize(kFrameWidth, kFrameHeight);
    gpu.renderer->start();
  }

  // Waits until the models are on the GPU, then ticks the editor every 15 ms for 2 s (the models
  // fade in, the face's eyes open) and until it stops asking for frames, at most 4 s. Frames are
  // drawn only when captured: an offscreen renderer has no display to hold it back, and lavapipe
  // would queue every frame asked of it.
  bool settle() {
    if (!dorv::test::waitReady(*gpu.renderer)) return false;
    const editor::ModelLayer& layer = scene->modelLayer();
    if (!dorv::test::pumpUntil(gpu.renderer->instance(), [&] { return !layer.compiling(); })) {
      return false;
    }
    const std::int64_t start = now;
    for (bool asking = true; now < start + 4000 * kMillisecond; now += 15 * kMillisecond) {
      asking = editor->tick(now) || editor->redrawPending();
      if (!asking && now >= start + 2000 * kMillisecond) break;
    }
    return true;
  }

  // Draws one frame, waits for its capture and saves it.
  bool capture(const std::string& name, CapturedFrame& frame) {
    frame = {};
    if (!gpu.renderer->setCapture(frame.into())) return false;
    gpu.renderer->frame(0.0);
    if (!dorv::test::pumpUntil(gpu.renderer->instance(), [&] { return frame.done; })) return false;
    return dorv::test::saveCapture("editor-scene-" + name, frame);
  }
};

// Restores the LED mouth flag at the end of a test.
struct LedMouth {
  explicit LedMouth(bool on) { editor::setLedMouth(on); }
  ~LedMouth() { editor::setLedMouth(true); }
};

TEST(EditorSceneModels, MouthAtEachVowelKnobsAndName) {
  LedMouth off(false);
  const struct {
    const char* name;
    double vowel;
  } vowels[] = {{"vowel-a", 0}, {"vowel-e", 0.25}, {"vowel-i", 0.5}, {"vowel-o", 0.75},
                {"vowel-u", 1}};
  for (const auto& v : vowels) {
    SCOPED_TRACE(v.name);
    SceneEditor scene([&](plimbtest::FakeController& c) {
      c.values[rowOf(formant::kIdVowel)] = v.vowel;
      // Cutoff at its lowest, Resonance halfway, Drive at its highest: -135, 0 and 135 degrees.
      const auto& cutoff = formant::kParams[rowOf(formant::kIdCutoff)];
      const auto& resonance = formant::kParams[rowOf(formant::kIdResonance)];
      const auto& drive = formant::kParams[rowOf(formant::kIdDrive)];
      c.values[rowOf(formant::kIdCutoff)] = cutoff.minimum;
      c.values[rowOf(formant::kIdResonance)] = (resonance.minimum + resonance.maximum) / 2;
      c.values[rowOf(formant::kIdDrive)] = drive.maximum;
    });
    ASSERT_TRUE(scene.settle()) << scene.gpu.renderer->errorText();
    // The pointer over Resonance highlights it (no view size is set: window pixels are editor
    // pixels).
    const dorv::ui::Point res = editor::dialCentre(1);
    scene.editor->pointer(dorv::ui::Context::kPointerMove, res.x, res.y, 0);
    const editor::ModelLayer& layer = scene.scene->modelLayer();
    ASSERT_TRUE(layer.mouthReady() && layer.knobReady() && layer.nameReady());
    CapturedFrame frame;
    ASSERT_TRUE(scene.capture(v.name, frame));
    ASSERT_EQ(frame.width, kFrameWidth);
    EXPECT_NEAR(scene.editor->mouthVowelPosition(), v.vowel, 1e-6);
    const auto& knobs = scene.editor->knobInstances();
    EXPECT_NEAR(knobs[0].angle, -135, 0.5);
    EXPECT_NEAR(knobs[2].angle, 135, 0.5);
    EXPECT_TRUE(knobs[1].highlighted);
    std::printf("%s: Resonance at %.1f degrees\n", v.name, knobs[1].angle);
    // The picture reached the canvas: it was drawn once the models were ready.
    EXPECT_GT(layer.counters().modelPasses, 0u);
  }
}

// The frame of a fresh plug-in's editor with its models, against its reference.
TEST(EditorSceneModels, FreshEditorMatchesTheModelsReference) {
  struct ThemeKept {
    int index = editor::currentThemeIndex();
    ~ThemeKept() { editor::applyTheme(index); }
  } kept;
  SceneEditor scene([](plimbtest::FakeController& c) { c.canResize = true; });
  scene.editor->setTheme(editor::defaultThemeIndex());
  ASSERT_TRUE(scene.settle()) << scene.gpu.renderer->errorText();
  CapturedFrame frame;
  ASSERT_TRUE(scene.capture("fresh", frame));
  ASSERT_EQ(frame.width, kFrameWidth);
  ASSERT_EQ(frame.height, kFrameHeight);

  plimbtest::compareWithReferenceFile(frame, std::string(PLIMB_EDITOR_REFERENCE_DIR) + "/editor-models.png",
                                      "editor-models-difference");
}

}  // namespace
