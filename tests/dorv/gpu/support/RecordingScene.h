// A render scene for tests: records every call the renderer makes into a log that outlives the
// scene, and draws a frame whose colours and orientation a capture can check: the whole target
// cleared to `background`, and its top-left quadrant filled with `marker`.
//
// Behaviours for the failure paths: a failing `initialize` (with its error text), a refused
// `releaseDevice`, and hooks called inside `resize` and `render`.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dorv/gpu/RenderScene.h"

namespace dorv::test {

struct Rgba8 {
  uint8_t r, g, b, a;
  bool operator==(const Rgba8&) const = default;
};

// The calls in order: "initialize", "resize WxH", "start", "update", "render", "presented",
// "release", "stop", "destroy".
struct SceneLog {
  std::vector<std::string> calls;
  // What the scene saw in `render`: its target was set there, and nowhere else.
  bool targetSetInRender = true;
  bool targetSetOutsideRender = false;
  RenderContext lastContext{};

  int count(const std::string& call) const;
  // The calls without "update", "render" and "presented" (the per-frame noise).
  std::vector<std::string> lifecycle() const;
};

class RecordingScene : public RenderScene {
public:
  explicit RecordingScene(std::shared_ptr<SceneLog> log) : log_(std::move(log)) {}
  ~RecordingScene() override;

  // Frame colours as stored in an RGBA8Unorm target.
  Rgba8 background{204, 102, 51, 255};
  Rgba8 marker{20, 180, 90, 255};
  // When set, `initialize` fails with this text (state -2).
  std::string failInitialize;
  // `releaseDevice` answers false.
  bool refuseRelease = false;
  std::function<void(RecordingScene&, uint32_t width, uint32_t height)> onResize;
  std::function<void(RecordingScene&, WGPUCommandEncoder, WGPUTextureView)> onRender;

  WGPUDevice device() const { return context_.device; }

  void initialize(const RenderContext& context) override;
  void resize(uint32_t width, uint32_t height) override;
  void start() override;
  void stop() override;
  bool releaseDevice() override;
  void update(double seconds) override;
  void render(WGPUCommandEncoder encoder, WGPUTextureView view) override;
  void presented() override;

private:
  void record(std::string call);
  void releasePipeline();

  std::shared_ptr<SceneLog> log_;
  RenderContext context_{};
  WGPURenderPipeline markerPipeline_ = nullptr;
};

}  // namespace dorv::test
