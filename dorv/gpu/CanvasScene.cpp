#include "dorv/gpu/CanvasScene.h"

#include <algorithm>
#include <cmath>

#include "dorv/ui/fonts/GlyphAtlas.h"

namespace dorv {

namespace {

constexpr std::uint32_t kPageTexels = ui::UiAtlas::kPageSize * ui::UiAtlas::kPageSize;

bool plainUnorm(WGPUTextureFormat format) {
  return format == WGPUTextureFormat_RGBA8Unorm || format == WGPUTextureFormat_BGRA8Unorm ||
         format == WGPUTextureFormat_RGB10A2Unorm;
}

}  // namespace

CanvasScene::CanvasScene() = default;

CanvasScene::~CanvasScene() {
  canvasRenderer_.reset();
  releaseAtlasTexture();
  backBuffers_.release();
  frontBuffers_.release();
  backdrop_.reset();
}

void CanvasScene::initialize(const RenderContext& context) {
  device_ = context.device;
  const WGPUDevice device = device_;
  const UiCanvasRenderer::PipelineFactory factory = [device](const WGPURenderPipelineDescriptor& desc) {
    return wgpuDeviceCreateRenderPipeline(device, &desc);
  };
  canvasRenderer_.reset();
  canvasRenderer_ = std::make_unique<UiCanvasRenderer>(device, context.colorFormat, factory,
                                                       plainUnorm(context.colorFormat));
  backdrop_.reset();
  backdrop_ = std::make_unique<Backdrop>(device, context.colorFormat, factory);
  // Buffers of an earlier device are gone; the canvases upload again.
  backBuffers_.release();
  frontBuffers_.release();

  if (!atlasBytes_.empty()) {
    const ui::UiAtlas atlas = ui::readUiAtlas(atlasBytes_, 1);
    releaseAtlasTexture();
    if (atlas.valid) {
      atlasTexture_ = uploadAtlas(atlasBytes_, atlas);
    } else {
      errorText = "Invalid UI atlas";
    }
  }
  state = 1;
}

bool CanvasScene::loadAtlas(std::span<const std::uint8_t> bytes) {
  if (!device_ || !canvasRenderer_) {
    errorText = "Invalid UI atlas";
    return false;
  }
  ui::UiAtlas atlas = ui::readUiAtlas(bytes, 1);
  if (!atlas.valid) {
    errorText = "Invalid UI atlas";
    return false;
  }
  WGPUTexture texture = uploadAtlas(bytes, atlas);
  if (!texture) return false;
  std::swap(texture, atlasTexture_);
  if (texture) {
    wgpuTextureDestroy(texture);
    wgpuTextureRelease(texture);
  }
  uiAtlas_ = std::move(atlas);
  atlasBytes_.assign(bytes.begin(), bytes.end());
  errorText.clear();
  return true;
}

WGPUTexture CanvasScene::uploadAtlas(std::span<const std::uint8_t> bytes, const ui::UiAtlas& atlas) {
  WGPULimits limits{};
  if (wgpuDeviceGetLimits(device_, &limits) != WGPUStatus_Success ||
      limits.maxTextureArrayLayers == WGPU_LIMIT_U32_UNDEFINED ||
      limits.maxTextureArrayLayers < atlas.pageCount) {
    errorText = "Atlas exceeds the device texture-array limit";
    return nullptr;
  }
  // Pages as WebP chunks would need an image decoder, which this build does not have.
  if (!atlas.pageChunks.empty()) {
    errorText = "Dorv was built without WebP";
    return nullptr;
  }

  const bool paired = atlas.bytesPerTexel == 2;
  WGPUTextureDescriptor desc{};
  desc.label = {"UI atlas", WGPU_STRLEN};
  desc.usage = WGPUTextureUsage_CopyDst | WGPUTextureUsage_TextureBinding;
  desc.dimension = WGPUTextureDimension_2D;
  desc.size = {ui::UiAtlas::kPageSize, ui::UiAtlas::kPageSize, atlas.pageCount};
  desc.format = paired ? WGPUTextureFormat_RG8Unorm : WGPUTextureFormat_RGBA8UnormSrgb;
  desc.mipLevelCount = 1;
  desc.sampleCount = 1;
  WGPUTexture texture = wgpuDeviceCreateTexture(device_, &desc);

  WGPUQueue queue = wgpuDeviceGetQueue(device_);
  const std::uint64_t pageBytes = std::uint64_t{kPageTexels} * atlas.bytesPerTexel;
  std::vector<std::uint8_t> interleaved;
  for (std::uint32_t page = 0; page < atlas.pageCount; ++page) {
    const std::uint8_t* texels = bytes.data() + atlas.headerSize + page * pageBytes;
    if (paired) {
      // Distance plane, then coverage plane: into (distance, coverage) pairs.
      interleaved.resize(pageBytes);
      for (std::uint32_t i = 0; i < kPageTexels; ++i) {
        interleaved[2 * i] = texels[i];
        interleaved[2 * i + 1] = texels[kPageTexels + i];
      }
      texels = interleaved.data();
    }
    WGPUTexelCopyTextureInfo destination{};
    destination.texture = texture;
    destination.origin = {0, 0, page};
    destination.aspect = WGPUTextureAspect_All;
    WGPUTexelCopyBufferLayout layout{};
    layout.bytesPerRow = ui::UiAtlas::kPageSize * atlas.bytesPerTexel;
    layout.rowsPerImage = ui::UiAtlas::kPageSize;
    const WGPUExtent3D size{ui::UiAtlas::kPageSize, ui::UiAtlas::kPageSize, 1};
    wgpuQueueWriteTexture(queue, &destination, texels, pageBytes, &layout, &size);
  }
  wgpuQueueRelease(queue);

  WGPUTextureViewDescriptor viewDesc{};
  viewDesc.dimension = WGPUTextureViewDimension_2DArray;
  WGPUTextureView view = wgpuTextureCreateView(texture, &viewDesc);
  canvasRenderer_->setAtlasView(view, 1, paired);
  if (atlasView_) wgpuTextureViewRelease(atlasView_);
  atlasView_ = view;
  return texture;
}

void CanvasScene::releaseAtlasTexture() {
  if (atlasView_) wgpuTextureViewRelease(atlasView_);
  atlasView_ = nullptr;
  if (atlasTexture_) {
    wgpuTextureDestroy(atlasTexture_);
    wgpuTextureRelease(atlasTexture_);
  }
  atlasTexture_ = nullptr;
}

void CanvasScene::resize(std::uint32_t width, std::uint32_t height) {
  if (logicalSizeFixed_ || width == 0 || height == 0) return;
  logicalWidth_ = float(width);
  logicalHeight_ = float(height);
}

void CanvasScene::setLogicalSize(float width, float height) {
  if (!(std::isfinite(width) && std::isfinite(height) && width > 0.0f && height > 0.0f)) return;
  logicalWidth_ = width;
  logicalHeight_ = height;
  logicalSizeFixed_ = true;
}

void CanvasScene::suspend() {
  if (backdrop_) backdrop_->suspend();
}

bool CanvasScene::releaseDevice() {
  backBuffers_.release();
  frontBuffers_.release();
  backdrop_.reset();
  canvasRenderer_.reset();
  releaseAtlasTexture();
  device_ = nullptr;
  state = 0;
  return true;
}

void CanvasScene::render(WGPUCommandEncoder encoder, WGPUTextureView view) {
  if (!canvasRenderer_) return;
  const ui::GlyphAtlas* ticked = nullptr;
  for (ui::Canvas* canvas : {&backCanvas_, &frontCanvas_}) {
    ui::GlyphAtlas* atlas = canvas->glyphAtlas().get();
    if (atlas && atlas != ticked) atlas->tick(kGlyphAtlasFrames);
    ticked = atlas;
    canvas->refreshGlyphs();
  }

  // No renderer generation: the back pass always runs, since it clears the target.
  backBuffers_.generation = 0;
  canvasRenderer_->draw(encoder, view, backCanvas_, backBuffers_, uploadedBytes_, nullptr, false);
  if (frontCanvas_.backdropCount() > 0 && target && backdrop_ && backdrop_->capture(encoder, target)) {
    canvasRenderer_->setBackdrop(backdrop_->chainView(), !backdrop_->srgbTarget());
  } else {
    canvasRenderer_->setBackdrop(nullptr, false);
  }
  canvasRenderer_->draw(encoder, view, frontCanvas_, frontBuffers_, uploadedBytes_, nullptr, true);
}

}  // namespace dorv
