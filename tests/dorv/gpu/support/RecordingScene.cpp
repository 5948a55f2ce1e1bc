#include "RecordingScene.h"

#include <algorithm>
#include <cstdio>

namespace dorv::test {

int SceneLog::count(const std::string& call) const {
  return int(std::count(calls.begin(), calls.end(), call));
}

std::vector<std::string> SceneLog::lifecycle() const {
  std::vector<std::string> out;
  for (const std::string& call : calls) {
    if (call != "update" && call != "render" && call != "presented") out.push_back(call);
  }
  return out;
}

RecordingScene::~RecordingScene() {
  releasePipeline();
  record("destroy");
}

void RecordingScene::record(std::string call) {
  if (target) log_->targetSetOutsideRender = true;
  log_->calls.push_back(std::move(call));
}

void RecordingScene::releasePipeline() {
  if (markerPipeline_) wgpuRenderPipelineRelease(markerPipeline_);
  markerPipeline_ = nullptr;
}

void RecordingScene::initialize(const RenderContext& context) {
  record("initialize");
  log_->lastContext = context;
  if (!failInitialize.empty()) {
    state = -2;
    errorText = failInitialize;
    return;
  }
  context_ = context;
  // A quad over the top-left quadrant (clip space y points up) in the marker colour.
  char shader[768];
  std::snprintf(shader, sizeof shader, R"(
@vertex fn vs(@builtin(vertex_index) i: u32) -> @builtin(position) vec4f {
  var corners = array<vec2f, 6>(vec2f(-1.0, 0.0), vec2f(0.0, 0.0), vec2f(-1.0, 1.0),
                                vec2f(-1.0, 1.0), vec2f(0.0, 0.0), vec2f(0.0, 1.0));
  return vec4f(corners[i], 0.0, 1.0);
}
@fragment fn fs() -> @location(0) vec4f {
  return vec4f(%f, %f, %f, %f);
}
)", marker.r / 255.0, marker.g / 255.0, marker.b / 255.0, marker.a / 255.0);
  WGPUShaderSourceWGSL wgsl{};
  wgsl.code = {shader, WGPU_STRLEN};
  WGPUShaderModuleDescriptor moduleDesc{};
  moduleDesc.nextInChain = &wgsl.chain;
  WGPUShaderModule module = wgpuDeviceCreateShaderModule(context.device, &moduleDesc);
  WGPUColorTargetState colorTarget{};
  colorTarget.format = context.colorFormat;
  WGPUFragmentState fragment{};
  fragment.module = module;
  fragment.entryPoint = {"fs", WGPU_STRLEN};
  fragment.targetCount = 1;
  fragment.targets = &colorTarget;
  WGPURenderPipelineDescriptor desc{};
  desc.vertex.module = module;
  desc.vertex.entryPoint = {"vs", WGPU_STRLEN};
  desc.fragment = &fragment;
  markerPipeline_ = wgpuDeviceCreateRenderPipeline(context.device, &desc);
  wgpuShaderModuleRelease(module);
  state = 1;
}

void RecordingScene::resize(uint32_t width, uint32_t height) {
  record("resize " + std::to_string(width) + "x" + std::to_string(height));
  if (onResize) onResize(*this, width, height);
}

void RecordingScene::start() { record("start"); }
void RecordingScene::stop() { record("stop"); }

bool RecordingScene::releaseDevice() {
  record("release");
  if (refuseRelease) return false;
  releasePipeline();
  context_ = {};
  state = 0;
  return true;
}

void RecordingScene::update(double) { record("update"); }

void RecordingScene::render(WGPUCommandEncoder encoder, WGPUTextureView view) {
  if (!target) log_->targetSetInRender = false;
  log_->calls.push_back("render");
  WGPURenderPassColorAttachment color{};
  color.view = view;
  color.loadOp = WGPULoadOp_Clear;
  color.storeOp = WGPUStoreOp_Store;
  color.clearValue = {background.r / 255.0, background.g / 255.0, background.b / 255.0,
                      background.a / 255.0};
  WGPURenderPassDescriptor passDesc{};
  passDesc.colorAttachmentCount = 1;
  passDesc.colorAttachments = &color;
  WGPURenderPassEncoder pass = wgpuCommandEncoderBeginRenderPass(encoder, &passDesc);
  if (markerPipeline_) {
    wgpuRenderPassEncoderSetPipeline(pass, markerPipeline_);
    wgpuRenderPassEncoderDraw(pass, 6, 1, 0, 0);
  }
  wgpuRenderPassEncoderEnd(pass);
  wgpuRenderPassEncoderRelease(pass);
  if (onRender) onRender(*this, encoder, view);
}

void RecordingScene::presented() { record("presented"); }

}  // namespace dorv::test
