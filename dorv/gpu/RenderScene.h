// The abstract thing a `Renderer` draws, and the record it receives when a device is ready.
//
// The renderer owns the GPU (adapter, device, surface) and the frame loop; a scene owns everything
// it draws with. The renderer calls, on the owner's thread:
//
//   operation            when
//   resize               with the render size just before `initialize`, right after it, and on
//                        every later resize while the renderer is ready (changed or not)
//   initialize           once per device: when the device becomes ready, when the scene is set on
//                        a ready renderer, after a device-loss recovery, and after a surface of
//                        another colour format was given
//   start                once, on the first frame in which renderer and scene are both ready;
//                        never again after a recovery
//   update               every drawn frame, before the target is acquired
//   render               every drawn frame whose target was acquired and whose scene stayed ready
//   presented            after the frame's commands were submitted, before the surface is shown
//   releaseDevice        before the scene is initialised again on another device or format
//   stop                 when the started scene is replaced, and at renderer destruction
//   wantsPremultipliedAlpha  each time the surface's capabilities are read
//   isBusy               whenever the owner asks `Renderer::isSceneBusy`
//   suspend              never by this renderer
//
// After `releaseDevice` returned true the scene holds no GPU object and expects `initialize`
// again. The renderer deletes scenes through the virtual destructor.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "dorv/gpu/webgpu.h"

namespace dorv {

class RenderTargetPool;

// Handed to `RenderScene::initialize`; every handle is borrowed and stays valid until the
// scene's `releaseDevice` or its destruction.
struct RenderContext {
  WGPUDevice device = nullptr;
  WGPUQueue queue = nullptr;
  // Of the frames the scene renders into: the surface's format, or RGBA8Unorm offscreen.
  WGPUTextureFormat colorFormat = WGPUTextureFormat_RGBA8Unorm;
  // The device was created with the TimestampQuery feature.
  bool timestamps = false;
  // The owner's value for its scenes (`RendererOptions::sceneValue`).
  uint32_t sceneValue = 0;
  RenderTargetPool* pool = nullptr;
};

class RenderScene {
public:
  // 0 initialising, 1 ready, negative failed. The scene sets it; the renderer reads it.
  int state = 0;
  // Filled by the scene when it sets a negative state.
  std::string errorText;
  // The texture the view passed to `render` belongs to; null outside `render`. Never kept.
  WGPUTexture target = nullptr;

  virtual ~RenderScene() = default;
  // True asks for premultiplied composite alpha when the surface offers it.
  virtual bool wantsPremultipliedAlpha() { return false; }
  // Creates the scene's GPU objects; sets state 1 when ready, or a negative state and the text.
  virtual void initialize(const RenderContext& context) = 0;
  // Loads a UI atlas file; false when the scene has none or the bytes are refused.
  virtual bool loadAtlas(std::span<const uint8_t> bytes);
  // Copies the bytes and hands them to `loadAtlas`; its result.
  virtual bool loadAtlasBytes(std::span<const uint8_t> bytes);
  virtual void resize(uint32_t width, uint32_t height);
  // True while the scene is still preparing (pipelines compiling).
  virtual bool isBusy();
  virtual void start();
  virtual void stop();
  virtual void suspend();
  // Drops every GPU object; false when the scene cannot, and recovery is then impossible.
  virtual bool releaseDevice() = 0;
  // CPU work of the frame.
  virtual void update(double seconds);
  // Encodes the frame into the renderer's encoder, drawing into `view`.
  virtual void render(WGPUCommandEncoder encoder, WGPUTextureView view) = 0;
  virtual void presented();
};

}  // namespace dorv
