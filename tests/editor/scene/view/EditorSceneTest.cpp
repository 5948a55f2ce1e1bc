// The editor scene in an offscreen GPU view on the software Vulkan driver: drawing without an
// editor, binding editors, the image texture's noise and camera layers, and device loss.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "ViewFixture.h"
#include "editor/Editor.h"
#include "editor/EditorProbe.h"
#include "editor/FakeController.h"
#include "editor/gpu/FrameEditor.h"
#include "editor/scene/EditorScene.h"
#include "editor/scene/GpuView.h"
#include "editor/scene/SceneData.h"

namespace plimbtest {
namespace {

using editor::EditorScene;
using editor::GpuView;

constexpr std::size_t kLayerBytes = EditorScene::kPictureBytes;

// A picture whose every byte tells its place, so a shifted or partial upload shows.
std::vector<std::uint8_t> patternPicture() {
  std::vector<std::uint8_t> pixels(kLayerBytes);
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = std::uint8_t((i * 7 + i / 1024) & 0xFF);
  return pixels;
}

class EditorSceneTest : public ViewTest {
protected:
  // Shows a camera picture of that generation in the editor.
  static void showPicture(editor::Editor& e, std::vector<std::uint8_t> pixels, int generation) {
    editor::EditorProbe probe(e);
    probe.cameraOn() = true;
    probe.cameraPicture().pixels = std::move(pixels);
    probe.cameraGeneration() = generation;
  }
  static void hidePicture(editor::Editor& e) { editor::EditorProbe(e).cameraPicture().pixels.clear(); }
  // Draws one more frame.
  static bool redraw(GpuView& view) {
    view.markDirty();
    return frameUntil(view, [&] { return !view.dirty(); });
  }
};

TEST_F(EditorSceneTest, WithoutAnEditorOnlyTheEmptyCanvasesAreDrawn) {
  std::unique_ptr<GpuView> view = editor::acquireGpuView(nullptr, nullptr);
  ASSERT_TRUE(viewReady(*view)) << view->renderer().errorText();
  ViewCapture capture;
  ASSERT_TRUE(captureView(*view, capture));
  ASSERT_EQ(capture.pixels.size(), std::size_t{847} * 996 * 4);
  std::size_t coloured = 0;
  for (std::size_t i = 0; i < capture.pixels.size(); i += 4) {
    coloured += capture.pixels[i] != 0 || capture.pixels[i + 1] != 0 || capture.pixels[i + 2] != 0;
  }
  EXPECT_EQ(coloured, 0u);
  EXPECT_TRUE(view->scene().frontCanvas().shapes().empty());
}

TEST_F(EditorSceneTest, TheImageTextureHoldsTheNoiseAndTheCameraPicture) {
  FrameEditor state(kUmbraTheme);
  editor::Editor& e = *state.editor;
  std::unique_ptr<GpuView> view = editor::acquireGpuView(&e, nullptr);
  ASSERT_TRUE(viewReady(*view)) << view->renderer().errorText();
  ASSERT_TRUE(frameUntilIdle(*view, &e));
  EditorScene& scene = view->scene();
  ASSERT_NE(scene.imageTexture(), nullptr);

  const std::vector<std::uint8_t> noise = editor::makeNoiseTexels();
  ASSERT_EQ(noise.size(), 2 * kLayerBytes);
  std::vector<std::uint8_t> layers = readLayer(*view, scene.imageTexture(), 0);
  const std::vector<std::uint8_t> layer1 = readLayer(*view, scene.imageTexture(), 1);
  layers.insert(layers.end(), layer1.begin(), layer1.end());
  EXPECT_TRUE(layers == noise) << "the noise layers differ";
  EXPECT_EQ(scene.pictureWrites(), 0u) << "camera off from the start: nothing to clear";

  const std::vector<std::uint8_t> picture = patternPicture();
  showPicture(e, picture, 1);
  ASSERT_TRUE(redraw(*view));
  EXPECT_EQ(scene.uploadedPictureGeneration(), 1u);
  EXPECT_EQ(scene.pictureWrites(), 1u);
  EXPECT_TRUE(readLayer(*view, scene.imageTexture(), 2) == picture) << "layer 2 differs";

  // The same generation is not written again.
  ASSERT_TRUE(redraw(*view));
  EXPECT_EQ(scene.pictureWrites(), 1u);

  // A picture of another size never is.
  showPicture(e, std::vector<std::uint8_t>(kLayerBytes - 1, 9), 2);
  ASSERT_TRUE(redraw(*view));
  EXPECT_EQ(scene.pictureWrites(), 1u);
  EXPECT_EQ(scene.uploadedPictureGeneration(), 1u);

  // Camera off: layer 2 is cleared once, not every frame.
  hidePicture(e);
  ASSERT_TRUE(redraw(*view));
  ASSERT_TRUE(redraw(*view));
  EXPECT_EQ(scene.pictureWrites(), 2u);
  EXPECT_EQ(scene.uploadedPictureGeneration(), 0u);
  EXPECT_TRUE(readLayer(*view, scene.imageTexture(), 2) == std::vector<std::uint8_t>(kLayerBytes, 0));
}

TEST_F(EditorSceneTest, BindingAnotherEditorClearsTheCameraLayerAndTheSameOneOnlyTellsItAgain) {
  FakeController controller;
  editor::Editor first(controller), second(controller);
  std::unique_ptr<GpuView> view = editor::acquireGpuView(&first, nullptr);
  ASSERT_TRUE(viewReady(*view)) << view->renderer().errorText();
  EditorScene& scene = view->scene();
  showPicture(first, patternPicture(), 3);
  ASSERT_TRUE(redraw(*view));
  ASSERT_EQ(scene.uploadedPictureGeneration(), 3u);
  const std::uint64_t writes = scene.pictureWrites();

  // The same editor: only the readiness is sent again (the stand-in layers are never ready).
  first.setEffectsReady(true);
  scene.setEditor(&first);
  EXPECT_FALSE(editor::EditorProbe(first).effectsReady());
  EXPECT_EQ(scene.pictureWrites(), writes);
  EXPECT_EQ(scene.uploadedPictureGeneration(), 3u);

  scene.setEditor(&second);
  EXPECT_EQ(scene.pictureWrites(), writes + 1);
  EXPECT_EQ(scene.uploadedPictureGeneration(), 0u);
  EXPECT_TRUE(readLayer(*view, scene.imageTexture(), 2) == std::vector<std::uint8_t>(kLayerBytes, 0));
}

TEST_F(EditorSceneTest, AfterDeviceLossTheSceneStartsAgainAndDrawsTheSameFrame) {
  FrameEditor state(kUmbraTheme);
  editor::Editor& e = *state.editor;
  std::unique_ptr<GpuView> view = editor::acquireGpuView(&e, nullptr);
  ASSERT_TRUE(viewReady(*view)) << view->renderer().errorText();
  ASSERT_TRUE(frameUntilIdle(*view, &e));
  ViewCapture before;
  ASSERT_TRUE(captureView(*view, before));

  ASSERT_EQ(logs.startingWith("Plimb editor: device ready").size(), 1u);
  wgpuDeviceForceLoss(view->renderer().device(), WGPUDeviceLostReason_Unknown,
                      {"the test pulled the plug", WGPU_STRLEN});
  // The renderer recovers on a frame after the loss, and initialises the scene again.
  ASSERT_TRUE(frameUntil(*view, [&] {
    view->markDirty();
    return view->renderer().state() == 1 && logs.startingWith("Plimb editor: device ready").size() == 2;
  }));
  // Told again what the scene can show: nothing, with the stand-in layers.
  EXPECT_FALSE(editor::EditorProbe(e).effectsReady());
  ASSERT_TRUE(frameUntilIdle(*view, &e));
  ViewCapture after;
  ASSERT_TRUE(captureView(*view, after));
  EXPECT_TRUE(after.pixels == before.pixels) << "the frame after recovery differs";
}

}  // namespace
}  // namespace plimbtest
