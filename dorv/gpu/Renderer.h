// Owns one GPU device and drives one scene onto a window surface or, without one, onto an
// offscreen texture: adapter and device requests, surface configuration, render size, the frame
// loop, GPU error scopes, device-loss recovery and the one-shot capture of a frame.
//
// Use: construct with the instance (one reference is taken over) and a surface or null, set the
// scene and the window size, call `start`, then repeatedly process the instance's events
// (wgpuInstanceProcessEvents on `instance()`) and call `frame`. Every GPU callback runs inside
// that event processing; everything runs on the owner's thread.
//
// States:
//   state  entered when                                left when
//   0      construction; device-loss recovery          device ready and surface read (1); a
//                                                      fatal error (-1)
//   1      the device is ready                         a device loss that is not fatal (0); a
//                                                      fatal error (-1)
//   -1     `fail` (the first fatal message is kept)    never: the owner builds a new renderer
//
// Failures and what they do:
//   out-of-memory while rendering or resizing above 512 px   warning, render size capped at 3/4
//   out-of-memory at 512 px or less                          error, state -1
//   validation error                                         warning (1st to 8th, then every
//                                                            1000th); fatal when strict
//   other uncaptured error                                   error, state -1
//   device lost (1st and 2nd within 600 drawn frames)        warning, recovery on the next frame
//   third loss within the window; scene refuses release      error, state -1
//   acquire status Error more than 30 times in a row         error, state -1
//   acquire status Outdated or Lost                          reconfigure, frame skipped
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dorv/gpu/RenderScene.h"
#include "dorv/gpu/RenderTargetPool.h"
#include "dorv/gpu/webgpu.h"

namespace dorv {

struct RendererOptions {
  // Passed to the adapter request.
  WGPUPowerPreference powerPreference = WGPUPowerPreference_Undefined;
  // Layers the scenes want in one texture array; above 256 the device asks for more.
  uint32_t textureArrayLayers = 256;
  // Ask for the TimestampQuery feature.
  bool timestamps = false;
  // Ask for the TextureCompressionBC feature.
  bool compressedTextures = false;
  // Handed to the scenes in `RenderContext::sceneValue`.
  uint32_t sceneValue = 0;
  // Validation errors are fatal instead of logged.
  bool strictValidation = false;
  // Folder of the on-disk pipeline cache; empty = none.
  std::filesystem::path cacheFolder;
  // Backend asked of the adapter request; Undefined lets the library choose.
  WGPUBackendType backendType = WGPUBackendType_Undefined;
};

class Renderer {
public:
  // Receives a captured frame: tightly packed RGBA8 rows, red first, alpha 255.
  using CaptureFunction = std::function<void(uint32_t width, uint32_t height,
                                             std::vector<uint8_t> pixels)>;
  // The surface's current-texture call; tests replace it to see statuses a real surface won't give.
  using AcquireFunction = std::function<void(WGPUSurface, WGPUSurfaceTexture*)>;

  struct Size {
    uint32_t width = 1, height = 1;
    bool operator==(const Size&) const = default;
  };

  // Stores everything; requests nothing.
  Renderer(WGPUInstance instance, WGPUSurface surface, RendererOptions options);
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;
  // Stops and deletes the scenes, releases every GPU object, lets pending callbacks run (they
  // only release what they receive) and releases the instance.
  ~Renderer();

  // Requests the adapter; only once, and only in state 0.
  void start();
  // Replaces (stops and deletes) the scene; on a ready renderer the new one is initialised at once.
  void setScene(std::unique_ptr<RenderScene> scene);
  // Unconfigures and releases the old surface and takes the new one (one reference taken over).
  // On a ready renderer the new surface's capabilities are read again; the scene is initialised
  // again on the same device only when the colour format changed. With null nothing is drawn
  // until a surface is given. After this call the renderer never draws offscreen.
  void setSurface(WGPUSurface surface);
  // The window size in pixels; when ready, reconfigures the target (with pool trimming).
  void setSize(uint32_t width, uint32_t height);
  // Draws one frame when renderer and scene are ready; otherwise nothing.
  void frame(double seconds);
  // Asks for the next drawn frame. False (and the function dropped) when it is empty, when the
  // surface cannot be copied from (not configured yet, or without CopySrc), or when the colour
  // format is not RGBA8 or BGRA8 (plain or sRGB). A new request replaces a pending one.
  bool setCapture(CaptureFunction capture);

  // The renderer's state; when ready and with a scene, the scene's state.
  int state() const;
  // The renderer's error text, else the scene's.
  const std::string& errorText() const;
  bool isSceneBusy() const;

  WGPUInstance instance() const { return instance_; }
  WGPUSurface surface() const { return surface_; }
  WGPUDevice device() const { return device_; }
  // The adapter's backend; Undefined until an adapter arrived.
  WGPUBackendType backendType() const { return backendType_; }
  WGPUTextureFormat colorFormat() const { return colorFormat_; }
  Size renderSize() const { return {renderWidth_, renderHeight_}; }
  RenderScene* scene() const { return current_; }

  void setAcquireFunction(AcquireFunction acquire) { acquire_ = std::move(acquire); }

  // ---- The rules, as pure functions
  // The window size scaled down, keeping its aspect, to fit the smaller of the maximum texture
  // dimension and the cap (0 = none); at least 1 x 1.
  static Size fitRenderSize(uint32_t windowWidth, uint32_t windowHeight, uint32_t maxDimension,
                            uint32_t cap);
  // The maxTextureArrayLayers to require: 0 (nothing) up to 256 layers, else the smaller of the
  // wish and what the adapter offers.
  static uint32_t requiredArrayLayers(uint32_t wanted, uint32_t adapterLayers);
  // The render-size cap after an out-of-memory error with this larger side: 3/4 of it, at least
  // 512; 0 when the side is already 512 or less (the error is then fatal).
  static uint32_t shrunkRenderCap(uint32_t largerSide);
  // Whether the validation error with this running count (from 1) is written.
  static bool reportsValidationError(uint64_t count);

private:
  struct CallbackState {
    Renderer* owner;
  };
  using StateRef = std::shared_ptr<CallbackState>;
  struct SceneEntry {
    std::unique_ptr<RenderScene> scene;
    bool initialised = false;
  };
  struct CaptureRecord;

  StateRef* newRef() const { return new StateRef(callbackState_); }
  void requestAdapter();
  void onAdapter(WGPURequestAdapterStatus status, WGPUAdapter adapter, const std::string& message);
  void onDevice(WGPURequestDeviceStatus status, WGPUDevice device, const std::string& message);
  bool readSurfaceCapabilities();
  void configureSurface();
  void startScene();
  void resize(uint32_t windowWidth, uint32_t windowHeight, bool trim);
  void createOffscreenTarget();
  void releaseOffscreenTarget();
  void unconfigureSurface();
  void popOutOfMemoryScope(bool fromResize);
  void onOutOfMemory(WGPUErrorType type, const std::string& message, bool fromResize);
  void onValidationScope(WGPUErrorType type, const std::string& message, uint64_t oomCount);
  void onUncapturedError(WGPUErrorType type, const std::string& message);
  void reportValidationError(const std::string& message);
  void onDeviceLost(WGPUDeviceLostReason reason, const std::string& message);
  void deviceLost(const std::string& message);
  void recover();
  bool releaseSceneDevices(const std::string& refusal);
  void encodeCapture(WGPUCommandEncoder encoder, WGPUTexture target, CaptureRecord*& record);
  static void onCaptureMapped(WGPUMapAsyncStatus status, CaptureRecord* record);
  void fail(const std::string& message);
  bool drawsOffscreen() const { return !windowed_; }

  WGPUInstance instance_;
  WGPUSurface surface_;
  // The surface was configured and not unconfigured since: the library complains about
  // unconfiguring a surface that never was.
  bool surfaceConfigured_ = false;
  WGPUAdapter adapter_ = nullptr;
  WGPUDevice device_ = nullptr;
  WGPUQueue queue_ = nullptr;
  WGPUTexture offscreenTarget_ = nullptr;
  uint32_t renderWidth_ = 1, renderHeight_ = 1;
  RendererOptions options_;
  WGPULimits requiredLimits_{};
  std::vector<WGPUFeatureName> requiredFeatures_;
  StateRef callbackState_;
  std::vector<SceneEntry> scenes_;
  RenderScene* current_ = nullptr;
  size_t currentIndex_ = 0;
  bool sceneStarted_ = false;
  bool adapterRequested_ = false;
  // Constructed with a surface, or given one (or null) later: never draws offscreen again.
  bool windowed_;
  WGPUTextureFormat colorFormat_ = WGPUTextureFormat_RGBA8Unorm;
  WGPUCompositeAlphaMode alphaMode_ = WGPUCompositeAlphaMode_Auto;
  WGPUTextureUsage textureUsage_ = WGPUTextureUsage_RenderAttachment;
  CaptureFunction capture_;
  bool timestampsEnabled_ = false;
  std::unique_ptr<RenderTargetPool> pool_;
  int state_ = 0;
  uint64_t validationErrors_ = 0;
  uint32_t lossesInWindow_ = 0;
  uint32_t framesSinceLoss_ = 0;
  bool recoveryPending_ = false;
  std::string lastLostMessage_;
  uint32_t outOfMemoryChecksPending_ = 0;
  uint32_t acquireErrors_ = 0;
  uint64_t outOfMemoryErrors_ = 0;
  uint32_t renderCap_ = 0;
  uint32_t windowWidth_ = 1, windowHeight_ = 1;
  uint32_t maxTextureDimension_ = 4096;
  std::string errorText_;
  WGPUBackendType backendType_ = WGPUBackendType_Undefined;
  AcquireFunction acquire_;
};

}  // namespace dorv
