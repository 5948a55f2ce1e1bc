/*
 * Ties the editor's painting to the GPU: update has the editor paint and passes its camera picture
 * on to the image texture, and render encodes the two layers ahead of the canvases. Both layers
 * report back through a callback that calls setEditor again, which is how the editor learns of
 * changed readiness. pictureShown_ and uploadedPictureGeneration_ keep an unchanged picture from
 * being written twice. The editor is a raw pointer used in each frame, so it must outlive its
 * binding.
 */
#include "editor/scene/EditorScene.h"

#include <utility>
#include <vector>

#include "dorv/gpu/GpuRelease.h"
#include "dorv/log/Log.h"
#include "editor/controls/CanvasGeometry.h"
#include "editor/Editor.h"
#include "editor/scene/SceneData.h"

namespace editor {

namespace {

constexpr float kSceneWindowWidth = 847.0f, kSceneWindowHeight = 996.0f;  // the window's default logical size

// Writes consecutive layers from tightly packed RGBA texels. bytes must hold kPictureBytes
// (262144) for each layer; the queue copies them before returning, so the caller may free them at
// once.
void writeImageLayers(WGPUQueue queue, WGPUTexture texture, std::uint32_t firstLayer, std::uint32_t layers,
                 const std::uint8_t* bytes) {
  WGPUTexelCopyTextureInfo destination{};
  destination.texture = texture;
  destination.origin = {0, 0, firstLayer};
  destination.aspect = WGPUTextureAspect_All;
  WGPUTexelCopyBufferLayout layout{};
  layout.bytesPerRow = EditorScene::kImageSide * 4;
  layout.rowsPerImage = EditorScene::kImageSide;
  const WGPUExtent3D size{EditorScene::kImageSide, EditorScene::kImageSide, layers};
  wgpuQueueWriteTexture(queue, &destination, bytes, EditorScene::kPictureBytes * layers, &layout, &size);
}

}  // namespace

EditorScene::EditorScene(Editor* editor, ModelLayer::ThemeSource modelTheme)
    : editor_(editor), modelLayer_(std::move(modelTheme)) {
  // Dividing by the fit scale gives the canvas size in editor units: a scale of 0.5 would make it
  // 1694 x 1992.
  const float fit = fitEditor(kSceneWindowWidth, kSceneWindowHeight).scale;
  setLogicalSize(kSceneWindowWidth / fit, kSceneWindowHeight / fit);
}

EditorScene::~EditorScene() {
  pictureShown_ = false;
  releaseImageTexture();
}

void EditorScene::initialize(const dorv::RenderContext& context) {
  dorv::log(dorv::LogLevel::Info, "Plimb editor: device ready");
  CanvasScene::initialize(context);

  // A repeated initialize would otherwise leak the earlier texture and queue reference.
  releaseImageTexture();
  WGPUTextureDescriptor desc{};
  desc.label = dorv::label("Editor images");
  desc.usage = WGPUTextureUsage_CopyDst | WGPUTextureUsage_TextureBinding;
  desc.dimension = WGPUTextureDimension_2D;
  desc.size = {kImageSide, kImageSide, kImageLayers};
  desc.format = WGPUTextureFormat_RGBA8UnormSrgb;
  desc.mipLevelCount = 1;
  desc.sampleCount = 1;
  imageTexture_ = wgpuDeviceCreateTexture(context.device, &desc);
  queue_ = wgpuDeviceGetQueue(context.device);
  const std::vector<std::uint8_t> noise = makeNoiseTexels();
  writeImageLayers(queue_, imageTexture_, 0, 2, noise.data());
  // Layer 2 of the new texture holds no picture yet, so the current one has to count as new.
  uploadedPictureGeneration_ = 0;

  WGPUTextureViewDescriptor viewDesc{};
  viewDesc.dimension = WGPUTextureViewDimension_2DArray;
  WGPUTextureView view = wgpuTextureCreateView(imageTexture_, &viewDesc);
  // The images take atlas slot 0; the effects layer binds its own texture to slot 1.
  canvasRenderer()->setAtlasView(view, 0, false);
  wgpuTextureViewRelease(view);

  // Passing the editor already bound skips the reset branch of setEditor and just sends the flags
  // again.
  const auto announce = [this] { setEditor(editor_); };
  modelLayer_.initialize(context.device, announce);
  effectsLayer_.initialize(context.device, announce);
  setEditor(editor_);
}

void EditorScene::resize(std::uint32_t width, std::uint32_t height) {
  CanvasScene::resize(width, height);
  pixelWidth_ = float(width);
}

bool EditorScene::isBusy() { return modelLayer_.compiling(); }

bool EditorScene::releaseDevice() {
  modelLayer_.release();
  effectsLayer_.release();
  setEditor(editor_);
  const bool released = CanvasScene::releaseDevice();
  pictureShown_ = false;
  releaseImageTexture();
  return released;
}

void EditorScene::update(double) {
  backCanvas().begin(logicalWidth(), logicalHeight());
  if (!editor_) {
    // Nothing of an earlier editor stays on the front canvas.
    frontCanvas().begin(logicalWidth(), logicalHeight());
    return;
  }
  editor_->setPixelRatio(pixelRatio());
  editor_->paint(frontCanvas(), logicalWidth(), logicalHeight());

  if (editor_->cameraPictureShown()) {
    const std::vector<std::uint8_t>& pixels = editor_->cameraPicture().pixels;
    const std::uint64_t generation = editor_->cameraPictureGeneration();
    // The generation is noted only after an upload, so a picture that comes before the texture
    // exists is tried again next frame.
    if (imageTexture_ && queue_ && generation != uploadedPictureGeneration_ && pixels.size() == kPictureBytes) {
      uploadCameraPicture(pixels);
      uploadedPictureGeneration_ = generation;
      pictureShown_ = true;
    }
  } else {
    clearCameraPicture();
  }
}

void EditorScene::render(WGPUCommandEncoder encoder, WGPUTextureView view) {
  if (canvasRenderer() && editor_) {
    const float ratio = pixelRatio();
    modelLayer_.draw(encoder, vowelWeights(editor_->mouthVowelPosition()), editor_->knobInstances(), ratio,
                     canvasRenderer());
    effectsLayer_.draw(encoder, *editor_, canvasRenderer());
  }
  CanvasScene::render(encoder, view);
}

void EditorScene::setEditor(Editor* editor) {
  // Another editor counts its own sonogram rows and picture generations, so the remembered ones
  // can't be compared with them.
  if (editor != editor_) {
    effectsLayer_.reset();
    uploadedPictureGeneration_ = 0;
    clearCameraPicture();
  }
  editor_ = editor;
  if (!editor_) return;
  editor_->setModelsPending(modelLayer_.compiling());
  editor_->setMouthModelReady(modelLayer_.mouthReady());
  editor_->setKnobModelReady(modelLayer_.knobReady());
  editor_->setNameModelReady(modelLayer_.nameReady());
  editor_->setEffectsReady(effectsLayer_.ready());
}

void EditorScene::uploadCameraPicture(std::span<const std::uint8_t> rgba) {
  if (!imageTexture_ || !queue_ || rgba.size() != kPictureBytes) return;
  writeImageLayers(queue_, imageTexture_, kPictureLayer, 1, rgba.data());
  ++pictureWrites_;
}

void EditorScene::clearCameraPicture() {
  if (!pictureShown_) return;
  pictureShown_ = false;
  // Without this, showing the same picture again after a clear would look already uploaded and
  // leave the layer blank.
  uploadedPictureGeneration_ = 0;
  if (imageTexture_ && queue_) {
    const std::vector<std::uint8_t> zeros(kPictureBytes, 0);
    writeImageLayers(queue_, imageTexture_, kPictureLayer, 1, zeros.data());
    ++pictureWrites_;
  }
}

// Device pixels per editor unit: 1694 pixels over a logical width of 847 give 2. Before the first
// resize it is 1.
float EditorScene::pixelRatio() const { return pixelWidth_ > 0.0f ? pixelWidth_ / logicalWidth() : 1.0f; }

void EditorScene::releaseImageTexture() {
  if (queue_) wgpuQueueRelease(queue_);
  queue_ = nullptr;
  dorv::releaseTexture(imageTexture_);
}

}  // namespace editor
