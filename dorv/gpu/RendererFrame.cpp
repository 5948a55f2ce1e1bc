// Renderer frames: the frame sequence, target resizing, error scopes, device-loss recovery and
// frame capture. Set-up and tear-down are in Renderer.cpp.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "dorv/gpu/GpuMessage.h"
#include "dorv/gpu/Renderer.h"
#include "dorv/log/Log.h"

namespace dorv {

namespace {

// Frames after which a device loss no longer counts towards the fatal third.
constexpr uint32_t kLossWindowFrames = 600;
// Acquire errors in a row after which the surface is given up.
constexpr uint32_t kMaxAcquireErrors = 30;
// The render target's larger side is never shrunk below this after out-of-memory errors.
constexpr uint32_t kSmallestCappedSide = 512;

bool copyableFormat(WGPUTextureFormat format) {
  return format == WGPUTextureFormat_RGBA8Unorm || format == WGPUTextureFormat_RGBA8UnormSrgb ||
         format == WGPUTextureFormat_BGRA8Unorm || format == WGPUTextureFormat_BGRA8UnormSrgb;
}

bool isBgra(WGPUTextureFormat format) {
  return format == WGPUTextureFormat_BGRA8Unorm || format == WGPUTextureFormat_BGRA8UnormSrgb;
}

}  // namespace

struct Renderer::CaptureRecord {
  std::shared_ptr<CallbackState> state;
  WGPUBuffer buffer = nullptr;
  uint32_t width = 0, height = 0;
  uint32_t bytesPerRow = 0;
  bool bgra = false;
  CaptureFunction capture;
};

uint32_t Renderer::shrunkRenderCap(uint32_t largerSide) {
  if (largerSide <= kSmallestCappedSide) return 0;
  return std::max(kSmallestCappedSide, uint32_t(uint64_t{largerSide} * 3 / 4));
}

bool Renderer::reportsValidationError(uint64_t count) { return count <= 8 || count % 1000 == 0; }

void Renderer::resize(uint32_t windowWidth, uint32_t windowHeight, bool trim) {
  windowWidth_ = windowWidth;
  windowHeight_ = windowHeight;
  Size size = fitRenderSize(windowWidth, windowHeight, maxTextureDimension_, renderCap_);
  renderWidth_ = size.width;
  renderHeight_ = size.height;
  if (state_ != 1) return;

  wgpuDevicePushErrorScope(device_, WGPUErrorFilter_OutOfMemory);
  if (surface_) {
    WGPUSurfaceConfiguration config{};
    config.device = device_;
    config.format = colorFormat_;
    config.usage = textureUsage_;
    config.width = renderWidth_;
    config.height = renderHeight_;
    config.alphaMode = alphaMode_;
    config.presentMode = WGPUPresentMode_Fifo;
    wgpuSurfaceConfigure(surface_, &config);
    surfaceConfigured_ = true;
  } else if (drawsOffscreen()) {
    createOffscreenTarget();
  }
  if (current_) current_->resize(renderWidth_, renderHeight_);
  if (trim && pool_ && current_ && current_->state == 1) pool_->releaseMarked();
  popOutOfMemoryScope(true);
}

void Renderer::popOutOfMemoryScope(bool fromResize) {
  if (fromResize) ++outOfMemoryChecksPending_;
  WGPUPopErrorScopeCallbackInfo callback{};
  callback.mode = WGPUCallbackMode_AllowProcessEvents;
  callback.callback = [](WGPUPopErrorScopeStatus status, WGPUErrorType type,
                         WGPUStringView message, void* user, void* fromResize) {
    std::unique_ptr<StateRef> ref(static_cast<StateRef*>(user));
    if (Renderer* owner = (*ref)->owner) {
      if (status != WGPUPopErrorScopeStatus_Success) type = WGPUErrorType_NoError;
      owner->onOutOfMemory(type, gpuMessage(message), reinterpret_cast<uintptr_t>(fromResize));
    }
  };
  callback.userdata1 = newRef();
  callback.userdata2 = reinterpret_cast<void*>(uintptr_t{fromResize});
  wgpuDevicePopErrorScope(device_, callback);
}

void Renderer::onOutOfMemory(WGPUErrorType type, const std::string& message, bool fromResize) {
  if (fromResize && outOfMemoryChecksPending_ > 0) --outOfMemoryChecksPending_;
  if (type != WGPUErrorType_OutOfMemory) return;
  ++outOfMemoryErrors_;
  if (state_ != 1) return;
  uint32_t larger = std::max(renderWidth_, renderHeight_);
  if (uint32_t cap = shrunkRenderCap(larger)) {
    log(LogLevel::Warning, "WebGPU: render targets did not fit at %ux%u", renderWidth_,
        renderHeight_);
    renderCap_ = cap;
    resize(windowWidth_, windowHeight_, true);
  } else {
    fail(message);
  }
}

void Renderer::onValidationScope(WGPUErrorType type, const std::string& message,
                                 uint64_t oomCount) {
  // A validation error that follows an out-of-memory error is its consequence: not reported.
  if (type != WGPUErrorType_Validation || oomCount != outOfMemoryErrors_) return;
  if (options_.strictValidation) {
    fail(message);
  } else {
    reportValidationError(message);
  }
}

void Renderer::onUncapturedError(WGPUErrorType type, const std::string& message) {
  if (type == WGPUErrorType_Validation && !options_.strictValidation) {
    reportValidationError(message);
  } else {
    fail(message);
  }
}

void Renderer::reportValidationError(const std::string& message) {
  ++validationErrors_;
  if (reportsValidationError(validationErrors_)) {
    log(LogLevel::Warning, "WebGPU validation error %llu: %s",
        static_cast<unsigned long long>(validationErrors_), message.c_str());
  }
}

void Renderer::onDeviceLost(WGPUDeviceLostReason reason, const std::string& message) {
  // Destroyed: our own tear-down; FailedCreation: the request's failure is reported there.
  if (reason == WGPUDeviceLostReason_Destroyed ||
      reason == WGPUDeviceLostReason_CallbackCancelled ||
      reason == WGPUDeviceLostReason_FailedCreation) {
    return;
  }
  deviceLost(message);
}

void Renderer::deviceLost(const std::string& message) {
  lastLostMessage_ = message;
  log(LogLevel::Warning, "WebGPU device lost: %s", message.c_str());
  if (++lossesInWindow_ >= 3) {
    fail(message);
    return;
  }
  framesSinceLoss_ = 0;
  recoveryPending_ = true;
  if (state_ == 1) state_ = 0;
}

void Renderer::recover() {
  recoveryPending_ = false;
  if (!releaseSceneDevices(lastLostMessage_)) return;
  pool_.reset();
  releaseOffscreenTarget();
  unconfigureSurface();
  if (queue_) wgpuQueueRelease(queue_);
  if (device_) wgpuDeviceRelease(device_);
  if (adapter_) wgpuAdapterRelease(adapter_);
  queue_ = nullptr;
  device_ = nullptr;
  adapter_ = nullptr;
  timestampsEnabled_ = false;
  acquireErrors_ = 0;
  state_ = 0;
  requestAdapter();
}

bool Renderer::setCapture(CaptureFunction capture) {
  if (!capture) return false;
  if (windowed_ && !(textureUsage_ & WGPUTextureUsage_CopySrc)) return false;
  // The capture copies 4-byte texels and reads them as RGBA or BGRA.
  if (!copyableFormat(colorFormat_)) return false;
  capture_ = std::move(capture);
  return true;
}

void Renderer::frame(double seconds) {
  if (recoveryPending_ && state_ >= 0) recover();
  if (state_ != 1 || !current_ || current_->state != 1) return;
  if (windowed_ && !surface_) return;

  if (++framesSinceLoss_ >= kLossWindowFrames) {
    framesSinceLoss_ = kLossWindowFrames;
    lossesInWindow_ = 0;
  }
  if (!sceneStarted_) {
    current_->start();
    sceneStarted_ = true;
  }

  // While an out-of-memory check of a resize is outstanding, this frame's validation errors are
  // collected in a scope and dropped if that check finds the memory error behind them.
  struct ValidationScope {
    Renderer* renderer;
    WGPUDevice device = nullptr;
    ~ValidationScope() {
      if (!device) return;
      WGPUPopErrorScopeCallbackInfo callback{};
      callback.mode = WGPUCallbackMode_AllowProcessEvents;
      callback.callback = [](WGPUPopErrorScopeStatus status, WGPUErrorType type,
                             WGPUStringView message, void* user, void* count) {
        std::unique_ptr<StateRef> ref(static_cast<StateRef*>(user));
        Renderer* owner = (*ref)->owner;
        if (owner && status == WGPUPopErrorScopeStatus_Success) {
          owner->onValidationScope(type, gpuMessage(message),
                                   static_cast<uint64_t>(reinterpret_cast<uintptr_t>(count)));
        }
      };
      callback.userdata1 = renderer->newRef();
      callback.userdata2 = reinterpret_cast<void*>(uintptr_t(renderer->outOfMemoryErrors_));
      wgpuDevicePopErrorScope(device, callback);
    }
  } validation{this};
  if (outOfMemoryChecksPending_ > 0) {
    validation.device = device_;
    wgpuDevicePushErrorScope(device_, WGPUErrorFilter_Validation);
  }

  current_->update(seconds);
  if (state_ != 1 || current_->state != 1) return;

  WGPUTexture target = offscreenTarget_;
  WGPUSurfaceTexture acquired{};
  if (surface_) {
    acquire_(surface_, &acquired);
    if (acquired.status != WGPUSurfaceGetCurrentTextureStatus_SuccessOptimal &&
        acquired.status != WGPUSurfaceGetCurrentTextureStatus_SuccessSuboptimal) {
      if (acquired.texture) wgpuTextureRelease(acquired.texture);
      if (acquired.status == WGPUSurfaceGetCurrentTextureStatus_Error &&
          ++acquireErrors_ > kMaxAcquireErrors) {
        fail("Cannot acquire presentation texture");
      } else if (acquired.status == WGPUSurfaceGetCurrentTextureStatus_Error ||
                 acquired.status == WGPUSurfaceGetCurrentTextureStatus_Outdated ||
                 acquired.status == WGPUSurfaceGetCurrentTextureStatus_Lost) {
        resize(windowWidth_, windowHeight_, true);
      }
      return;
    }
    acquireErrors_ = 0;
    target = acquired.texture;
  }
  if (!target) return;

  WGPUTextureView view = wgpuTextureCreateView(target, nullptr);
  WGPUCommandEncoder encoder = wgpuDeviceCreateCommandEncoder(device_, nullptr);
  current_->target = target;
  wgpuDevicePushErrorScope(device_, WGPUErrorFilter_OutOfMemory);
  current_->render(encoder, view);
  popOutOfMemoryScope(false);
  current_->target = nullptr;

  CaptureRecord* capture = nullptr;
  if (capture_) encodeCapture(encoder, target, capture);
  WGPUCommandBuffer commands = wgpuCommandEncoderFinish(encoder, nullptr);
  wgpuQueueSubmit(queue_, 1, &commands);
  if (capture) {
    WGPUBufferMapCallbackInfo callback{};
    callback.mode = WGPUCallbackMode_AllowProcessEvents;
    callback.callback = [](WGPUMapAsyncStatus status, WGPUStringView, void* user, void*) {
      onCaptureMapped(status, static_cast<CaptureRecord*>(user));
    };
    callback.userdata1 = capture;
    wgpuBufferMapAsync(capture->buffer, WGPUMapMode_Read, 0,
                       size_t{capture->bytesPerRow} * capture->height, callback);
  }
  current_->presented();
  if (pool_ && state_ == 1 && current_->state == 1) pool_->releaseMarked();
  if (surface_) wgpuSurfacePresent(surface_);

  wgpuCommandBufferRelease(commands);
  wgpuCommandEncoderRelease(encoder);
  wgpuTextureViewRelease(view);
  if (acquired.texture) wgpuTextureRelease(acquired.texture);
}

void Renderer::encodeCapture(WGPUCommandEncoder encoder, WGPUTexture target,
                             CaptureRecord*& record) {
  // Rows of a texture-to-buffer copy are aligned to 256 bytes.
  const uint32_t bytesPerRow = (renderWidth_ * 4 + 255) / 256 * 256;
  WGPUBufferDescriptor desc{};
  desc.usage = WGPUBufferUsage_MapRead | WGPUBufferUsage_CopyDst;
  desc.size = uint64_t{bytesPerRow} * renderHeight_;
  WGPUBuffer buffer = wgpuDeviceCreateBuffer(device_, &desc);

  WGPUTexelCopyTextureInfo source{};
  source.texture = target;
  WGPUTexelCopyBufferInfo destination{};
  destination.buffer = buffer;
  destination.layout.bytesPerRow = bytesPerRow;
  destination.layout.rowsPerImage = renderHeight_;
  WGPUExtent3D extent{renderWidth_, renderHeight_, 1};
  wgpuCommandEncoderCopyTextureToBuffer(encoder, &source, &destination, &extent);

  // Each request captures exactly one frame.
  record = new CaptureRecord{callbackState_, buffer, renderWidth_, renderHeight_, bytesPerRow,
                             isBgra(colorFormat_), std::move(capture_)};
  capture_ = nullptr;
}

void Renderer::onCaptureMapped(WGPUMapAsyncStatus status, CaptureRecord* record) {
  std::unique_ptr<CaptureRecord> owned(record);
  if (status == WGPUMapAsyncStatus_Success && owned->state->owner) {
    const size_t size = size_t{owned->bytesPerRow} * owned->height;
    auto source = static_cast<const uint8_t*>(wgpuBufferGetConstMappedRange(owned->buffer, 0, size));
    if (source) {
      std::vector<uint8_t> pixels(size_t{owned->width} * owned->height * 4);
      const int red = owned->bgra ? 2 : 0, blue = owned->bgra ? 0 : 2;
      for (uint32_t y = 0; y < owned->height; ++y) {
        const uint8_t* row = source + size_t{y} * owned->bytesPerRow;
        uint8_t* out = &pixels[size_t{y} * owned->width * 4];
        for (uint32_t x = 0; x < owned->width; ++x, row += 4, out += 4) {
          out[0] = row[red];
          out[1] = row[1];
          out[2] = row[blue];
          out[3] = 255;
        }
      }
      wgpuBufferUnmap(owned->buffer);
      owned->capture(owned->width, owned->height, std::move(pixels));
    } else {
      wgpuBufferUnmap(owned->buffer);
    }
  }
  wgpuBufferRelease(owned->buffer);
}

}  // namespace dorv
