#include "editor/scene/GpuView.h"

#include <chrono>
#include <cmath>
#include <utility>

#include "dorv/log/Log.h"
#include "editor/controls/CanvasGeometry.h"
#include "editor/scene/EditorScene.h"

namespace editor {

namespace {

// The process's shared instance and its kept view. Plain pointers: nothing of the GPU library is
// released by a static destructor, after the library may be gone (releaseKeptDevice does it).
WGPUInstance viewInstance = nullptr;
GpuView* keptView = nullptr;
int liveViews = 0;

std::int64_t viewClockNow() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Device pixels of a logical length: rounded with halves away from zero, at least 1.
std::uint32_t viewPixels(float logical, float scale) {
  const long rounded = std::lround(double(logical) * double(scale));
  return rounded < 1 ? 1u : std::uint32_t(rounded);
}

}  // namespace

bool holdsFirstFrame(FirstFrameHold& hold, bool frameShown, bool sceneBusy, std::int64_t now) {
  if (frameShown || !sceneBusy) return false;
  if (!hold.started) {
    hold.started = true;
    hold.start = now;
  }
  return now - hold.start < kFirstFrameHoldNs;
}

GpuView::GpuView(Editor* editor, WGPUInstance instance, WGPUSurface surface)
    : renderer_(std::make_unique<dorv::Renderer>(instance, surface, editorRendererOptions())),
      clock_(viewClockNow) {
  auto scene = std::make_unique<EditorScene>(editor);
  scene_ = scene.get();
  renderer_->setScene(std::move(scene));
  applySize();
  renderer_->start();
  ++liveViews;
}

GpuView::~GpuView() {
  renderer_.reset();
  --liveViews;
}

int GpuView::liveCount() { return liveViews; }

void GpuView::setScale(float scale) {
  if (!(scale > 0.0f) || scale == scale_) return;
  scale_ = scale;
  applySize();
}

void GpuView::setSize(float width, float height) {
  if (!(width > 0.0f && height > 0.0f) || (width == logicalWidth_ && height == logicalHeight_)) return;
  logicalWidth_ = width;
  logicalHeight_ = height;
  applySize();
}

void GpuView::applySize() {
  // The canvas always holds the whole 706 x 830 editor, fitted into the window.
  const float fit = fitEditor(logicalWidth_, logicalHeight_).scale;
  scene_->setLogicalSize(logicalWidth_ / fit, logicalHeight_ / fit);
  renderer_->setSize(viewPixels(logicalWidth_, scale_), viewPixels(logicalHeight_, scale_));
  dirty_ = true;
}

bool GpuView::frame(bool visible) {
  ++tickCount_;
  wgpuInstanceProcessEvents(renderer_->instance());
  if (renderer_->state() < 0) {
    if (!errorLogged_) {
      errorLogged_ = true;
      dorv::log(dorv::LogLevel::Error, "Plimb editor: %s", renderer_->errorText().c_str());
    }
    return false;
  }
  if (!visible) return false;
  if (renderer_->state() != 1) {
    dirty_ = true;
  } else if (holdsFirstFrame(hold_, firstFrameShown_, renderer_->isSceneBusy(), clock_())) {
    return false;
  }
  if (!dirty_) return false;

  scene_->clearPresentedFlag();
  renderer_->frame(0.0);
  const bool presented = scene_->presentedFlag();
  dirty_ = !presented;
  firstFrameShown_ = firstFrameShown_ || presented;
  if (presented && ++framesPresented_ == 1) {
    dorv::log(dorv::LogLevel::Info, "Plimb editor: first frame on tick %d", tickCount_);
  }
  return presented;
}

bool GpuView::capture(CaptureCallback callback) {
  const std::uint64_t generation = attachGeneration_;
  const bool accepted = renderer_->setCapture(
      [this, generation, callback = std::move(callback)](std::uint32_t width, std::uint32_t height,
                                                         std::vector<std::uint8_t> pixels) {
        // The window that asked has closed since: its caller may be gone.
        if (generation != attachGeneration_) return;
        capturePending_ = false;
        callback(width, height, std::move(pixels));
      });
  capturePending_ = accepted;
  if (accepted) dirty_ = true;
  return accepted;
}

void GpuView::reattach(Editor* editor, WGPUSurface surface) {
  if (surface || renderer_->surface()) renderer_->setSurface(surface);
  scene_->setEditor(editor);
  firstFrameShown_ = false;
  hold_ = {};
  tickCount_ = 0;
  framesPresented_ = 0;
  applySize();
}

void GpuView::detach() {
  if (renderer_->surface()) renderer_->setSurface(nullptr);
  // Unbinding restarts the effects and clears the camera picture.
  scene_->setEditor(nullptr);
  ++attachGeneration_;
  capturePending_ = false;
}

dorv::RendererOptions editorRendererOptions() {
  dorv::RendererOptions options;
  options.powerPreference = WGPUPowerPreference_LowPower;
  options.textureArrayLayers = 256;
  options.timestamps = false;
  options.compressedTextures = false;
  options.sceneValue = 1;
  options.strictValidation = false;
  options.cacheFolder = shaderCacheFolder();
  return options;
}

WGPUInstance sharedInstance() {
  if (!viewInstance) viewInstance = wgpuCreateInstance(nullptr);
  return viewInstance;
}

void releaseSharedInstance() {
  if (viewInstance) wgpuInstanceRelease(viewInstance);
  viewInstance = nullptr;
}

std::unique_ptr<GpuView> acquireGpuView(Editor* editor, WGPUSurface surface) {
  std::unique_ptr<GpuView> kept(std::exchange(keptView, nullptr));
  if (kept && kept->renderer().state() == 1) {
    dorv::log(dorv::LogLevel::Info, "Plimb editor: drawing with the kept device");
    kept->reattach(editor, surface);
    return kept;
  }
  kept.reset();
  dorv::log(dorv::LogLevel::Info, "Plimb editor: drawing with a new device");
  WGPUInstance instance = sharedInstance();
  if (instance) wgpuInstanceAddRef(instance);
  return std::make_unique<GpuView>(editor, instance, surface);
}

void releaseGpuView(std::unique_ptr<GpuView> view) {
  if (!view || view->renderer().state() != 1) return;
  view->detach();
  delete std::exchange(keptView, view.release());
}

GpuView* keptGpuView() { return keptView; }

void deleteKeptGpuView() { delete std::exchange(keptView, nullptr); }

}  // namespace editor
