// Renderer set-up: options, adapter and device requests, surface, render size, scenes and
// tear-down. The frame loop, error scopes, device loss and capture are in RendererFrame.cpp.
#include "dorv/gpu/Renderer.h"

#include <algorithm>
#include <cstring>

#include "dorv/gpu/PipelineBlobCache.h"
#include "dorv/gpu/GpuMessage.h"
#include "dorv/log/Log.h"

namespace dorv {

Renderer::Size Renderer::fitRenderSize(uint32_t windowWidth, uint32_t windowHeight,
                                       uint32_t maxDimension, uint32_t cap) {
  uint32_t limit = cap != 0 && cap < maxDimension ? cap : maxDimension;
  uint32_t larger = std::max({windowWidth, windowHeight, 1u});
  double factor = std::min(1.0, double(limit) / double(larger));
  return {std::max(1u, uint32_t(windowWidth * factor)),
          std::max(1u, uint32_t(windowHeight * factor))};
}

uint32_t Renderer::requiredArrayLayers(uint32_t wanted, uint32_t adapterLayers) {
  return wanted > 256 ? std::min(wanted, adapterLayers) : 0;
}

Renderer::Renderer(WGPUInstance instance, WGPUSurface surface, RendererOptions options)
    : instance_(instance),
      surface_(surface),
      options_(std::move(options)),
      callbackState_(std::make_shared<CallbackState>(CallbackState{this})),
      windowed_(surface != nullptr),
      acquire_([](WGPUSurface s, WGPUSurfaceTexture* texture) {
        wgpuSurfaceGetCurrentTexture(s, texture);
      }) {}

Renderer::~Renderer() {
  callbackState_->owner = nullptr;
  if (current_ && sceneStarted_) current_->stop();
  current_ = nullptr;
  scenes_.clear();
  pool_.reset();
  releaseOffscreenTarget();
  if (surface_) {
    unconfigureSurface();
    wgpuSurfaceRelease(surface_);
  }
  if (queue_) wgpuQueueRelease(queue_);
  if (device_) {
    wgpuDeviceDestroy(device_);
    wgpuDeviceRelease(device_);
  }
  if (adapter_) wgpuAdapterRelease(adapter_);
  // Callbacks still in flight run now with no owner and free what they were handed.
  wgpuInstanceProcessEvents(instance_);
  wgpuInstanceRelease(instance_);
}

int Renderer::state() const {
  if (state_ == 1 && current_) return current_->state;
  return state_;
}

const std::string& Renderer::errorText() const {
  if (errorText_.empty() && current_) return current_->errorText;
  return errorText_;
}

bool Renderer::isSceneBusy() const { return current_ && current_->isBusy(); }

void Renderer::fail(const std::string& message) {
  log(LogLevel::Error, "WebGPU: %s", message.c_str());
  if (errorText_.empty()) {
    errorText_ = message;
    state_ = -1;
  }
}

void Renderer::start() {
  if (adapterRequested_ || state_ != 0) return;
  requestAdapter();
}

void Renderer::requestAdapter() {
  adapterRequested_ = true;
  WGPURequestAdapterOptions options{};
  options.featureLevel = WGPUFeatureLevel_Undefined;
  options.powerPreference = options_.powerPreference;
  options.backendType = options_.backendType;
  options.compatibleSurface = surface_;
  WGPURequestAdapterCallbackInfo callback{};
  callback.mode = WGPUCallbackMode_AllowProcessEvents;
  callback.callback = [](WGPURequestAdapterStatus status, WGPUAdapter adapter,
                         WGPUStringView message, void* user, void*) {
    std::unique_ptr<StateRef> ref(static_cast<StateRef*>(user));
    if (Renderer* owner = (*ref)->owner) {
      owner->onAdapter(status, adapter, gpuMessage(message));
    } else if (adapter) {
      wgpuAdapterRelease(adapter);
    }
  };
  callback.userdata1 = newRef();
  wgpuInstanceRequestAdapter(instance_, &options, callback);
}

void Renderer::onAdapter(WGPURequestAdapterStatus status, WGPUAdapter adapter,
                         const std::string& message) {
  if (status != WGPURequestAdapterStatus_Success || !adapter) {
    if (adapter) wgpuAdapterRelease(adapter);
    fail(message);
    return;
  }
  adapter_ = adapter;
  WGPUAdapterInfo info{};
  if (wgpuAdapterGetInfo(adapter_, &info) == WGPUStatus_Success) {
    std::string name = gpuMessage(info.device);
    backendType_ = info.backendType;
    log(LogLevel::Info, "Dawn adapter: %.*s (backend %d)", int(name.size()), name.data(),
        int(info.backendType));
    wgpuAdapterInfoFreeMembers(info);
  }
  if (backendType_ == WGPUBackendType_Null) {
    fail("Dawn found only the null backend; a real GPU adapter is required");
    return;
  }

  requiredLimits_ = WGPULimits{};
  const WGPULimits* limits = nullptr;
  WGPULimits adapterLimits{};
  if (wgpuAdapterGetLimits(adapter_, &adapterLimits) == WGPUStatus_Success) {
    if (uint32_t layers = requiredArrayLayers(options_.textureArrayLayers,
                                              adapterLimits.maxTextureArrayLayers)) {
      requiredLimits_.maxTextureArrayLayers = layers;
      limits = &requiredLimits_;
    }
  }
  requiredFeatures_.clear();
  if (options_.timestamps && wgpuAdapterHasFeature(adapter_, WGPUFeatureName_TimestampQuery)) {
    requiredFeatures_.push_back(WGPUFeatureName_TimestampQuery);
    timestampsEnabled_ = true;
  }
  if (options_.compressedTextures &&
      wgpuAdapterHasFeature(adapter_, WGPUFeatureName_TextureCompressionBC)) {
    requiredFeatures_.push_back(WGPUFeatureName_TextureCompressionBC);
  }

  // Chain: the cache hooks, then the toggles that keep timestamps unquantised.
  static const char* const kDisabledToggles[] = {"timestamp_quantization"};
  WGPUDawnTogglesDescriptor toggles{};
  toggles.disabledToggleCount = 1;
  toggles.disabledToggles = kDisabledToggles;
  WGPUChainedStruct* chain = timestampsEnabled_ ? &toggles.chain : nullptr;
  WGPUDawnCacheDeviceDescriptor cache{};
  if (PipelineBlobCache::Folder* folder = PipelineBlobCache::open(options_.cacheFolder)) {
    cache = PipelineBlobCache::deviceDescriptor(folder);
    cache.chain.next = chain;
    chain = &cache.chain;
  }

  WGPUDeviceDescriptor desc{};
  desc.nextInChain = chain;
  desc.requiredFeatureCount = requiredFeatures_.size();
  desc.requiredFeatures = requiredFeatures_.data();
  desc.requiredLimits = limits;
  desc.deviceLostCallbackInfo.mode = WGPUCallbackMode_AllowProcessEvents;
  desc.deviceLostCallbackInfo.callback = [](WGPUDevice const*, WGPUDeviceLostReason reason,
                                            WGPUStringView message, void* user, void*) {
    std::unique_ptr<StateRef> ref(static_cast<StateRef*>(user));
    if (Renderer* owner = (*ref)->owner) owner->onDeviceLost(reason, gpuMessage(message));
  };
  desc.deviceLostCallbackInfo.userdata1 = newRef();
  // The device cannot outlive the renderer, so this callback gets the state itself.
  desc.uncapturedErrorCallbackInfo.callback = [](WGPUDevice const*, WGPUErrorType type,
                                                 WGPUStringView message, void* user, void*) {
    if (Renderer* owner = static_cast<CallbackState*>(user)->owner) {
      owner->onUncapturedError(type, gpuMessage(message));
    }
  };
  desc.uncapturedErrorCallbackInfo.userdata1 = callbackState_.get();

  WGPURequestDeviceCallbackInfo callback{};
  callback.mode = WGPUCallbackMode_AllowProcessEvents;
  callback.callback = [](WGPURequestDeviceStatus status, WGPUDevice device,
                         WGPUStringView message, void* user, void*) {
    std::unique_ptr<StateRef> ref(static_cast<StateRef*>(user));
    if (Renderer* owner = (*ref)->owner) {
      owner->onDevice(status, device, gpuMessage(message));
    } else if (device) {
      wgpuDeviceDestroy(device);
      wgpuDeviceRelease(device);
    }
  };
  callback.userdata1 = newRef();
  wgpuAdapterRequestDevice(adapter_, &desc, callback);
}

void Renderer::onDevice(WGPURequestDeviceStatus status, WGPUDevice device,
                        const std::string& message) {
  if (status != WGPURequestDeviceStatus_Success || !device) {
    if (device) wgpuDeviceRelease(device);
    fail(message);
    return;
  }
  device_ = device;
  queue_ = wgpuDeviceGetQueue(device_);
  WGPULimits limits{};
  if (wgpuDeviceGetLimits(device_, &limits) == WGPUStatus_Success &&
      limits.maxTextureDimension2D != 0) {
    maxTextureDimension_ = limits.maxTextureDimension2D;
  }
  configureSurface();
}

bool Renderer::readSurfaceCapabilities() {
  WGPUSurfaceCapabilities caps{};
  if (wgpuSurfaceGetCapabilities(surface_, adapter_, &caps) != WGPUStatus_Success ||
      caps.formatCount == 0) {
    wgpuSurfaceCapabilitiesFreeMembers(caps);
    fail("No compatible surface format");
    return false;
  }
  colorFormat_ = caps.formats[0];
  for (size_t i = 0; i < caps.formatCount; ++i) {
    if (caps.formats[i] == WGPUTextureFormat_BGRA8Unorm ||
        caps.formats[i] == WGPUTextureFormat_RGBA8Unorm) {
      colorFormat_ = caps.formats[i];
      break;
    }
  }
  alphaMode_ = caps.alphaModeCount ? caps.alphaModes[0] : WGPUCompositeAlphaMode_Auto;
  if (current_ && current_->wantsPremultipliedAlpha()) {
    for (size_t i = 0; i < caps.alphaModeCount; ++i) {
      if (caps.alphaModes[i] == WGPUCompositeAlphaMode_Premultiplied) {
        alphaMode_ = WGPUCompositeAlphaMode_Premultiplied;
      }
    }
  }
  textureUsage_ = WGPUTextureUsage_RenderAttachment;
  if (caps.usages & WGPUTextureUsage_CopySrc) textureUsage_ |= WGPUTextureUsage_CopySrc;
  wgpuSurfaceCapabilitiesFreeMembers(caps);
  return true;
}

void Renderer::configureSurface() {
  if (surface_ && !readSurfaceCapabilities()) return;
  state_ = 1;
  startScene();
}

void Renderer::startScene() {
  if (current_ && !scenes_[currentIndex_].initialised) {
    scenes_[currentIndex_].initialised = true;
    current_->resize(renderWidth_, renderHeight_);
    if (!pool_) pool_ = std::make_unique<RenderTargetPool>(device_);
    current_->initialize({device_, queue_, colorFormat_, timestampsEnabled_,
                          options_.sceneValue, pool_.get()});
  }
  resize(windowWidth_, windowHeight_, false);
}

void Renderer::setScene(std::unique_ptr<RenderScene> scene) {
  if (current_ && sceneStarted_) current_->stop();
  sceneStarted_ = false;
  current_ = nullptr;
  scenes_.clear();
  if (!scene) return;
  scenes_.push_back({std::move(scene), false});
  currentIndex_ = scenes_.size() - 1;
  current_ = scenes_.back().scene.get();
  if (state_ == 1) configureSurface();
}

void Renderer::setSurface(WGPUSurface surface) {
  if (surface_) {
    unconfigureSurface();
    wgpuSurfaceRelease(surface_);
  }
  surface_ = surface;
  windowed_ = true;
  releaseOffscreenTarget();
  textureUsage_ = WGPUTextureUsage_RenderAttachment;
  if (state_ != 1 || !surface_) return;

  WGPUTextureFormat previous = colorFormat_;
  if (!readSurfaceCapabilities()) return;
  if (colorFormat_ != previous) {
    // The scene's pipelines were made for the old format: it starts again on the same device.
    if (!releaseSceneDevices("The scene cannot change to the new surface format")) return;
    startScene();
  } else {
    resize(windowWidth_, windowHeight_, false);
  }
}

bool Renderer::releaseSceneDevices(const std::string& refusal) {
  for (SceneEntry& entry : scenes_) {
    if (!entry.initialised) continue;
    if (!entry.scene->releaseDevice()) {
      fail(refusal);
      return false;
    }
    entry.initialised = false;
  }
  return true;
}

void Renderer::setSize(uint32_t width, uint32_t height) { resize(width, height, true); }

void Renderer::createOffscreenTarget() {
  releaseOffscreenTarget();
  WGPUTextureDescriptor desc{};
  desc.usage = WGPUTextureUsage_RenderAttachment | WGPUTextureUsage_CopySrc;
  desc.size = {renderWidth_, renderHeight_, 1};
  desc.format = WGPUTextureFormat_RGBA8Unorm;
  offscreenTarget_ = wgpuDeviceCreateTexture(device_, &desc);
}

void Renderer::releaseOffscreenTarget() {
  if (!offscreenTarget_) return;
  wgpuTextureDestroy(offscreenTarget_);
  wgpuTextureRelease(offscreenTarget_);
  offscreenTarget_ = nullptr;
}

void Renderer::unconfigureSurface() {
  if (surfaceConfigured_) wgpuSurfaceUnconfigure(surface_);
  surfaceConfigured_ = false;
}

}  // namespace dorv
