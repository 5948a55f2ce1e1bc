#include "editor/scene/ModelLayer.h"

#include <algorithm>
#include <atomic>
#include <string>

#include "dorv/gpu/GpuRelease.h"
#include "dorv/gpu/PipelineCompiler.h"
#include "dorv/gpu/UiCanvasRenderer.h"
#include "dorv/log/Log.h"
#include "dorv/model/ModelInstance.h"
#include "dorv/model/renderer/GpuModel.h"
#include "dorv/model/renderer/ModelRenderer.h"
#include "editor/display/SceneTheme.h"
#include "editor/scene/CoverPass.h"
#include "editor/scene/EmbeddedModelChecks.h"
#include "editor/scene/EmbeddedModels.h"
#include "editor/scene/SceneShaders.h"
#include "editor/scene/ShadingVariants.h"

namespace editor {

namespace {

constexpr WGPUTextureFormat kColourFormat = WGPUTextureFormat_RGBA8UnormSrgb;
constexpr int kSupersampling = 3;  // the target is 3 x 3 pixels per picture pixel

std::atomic<bool> heldNotReady{false};

WGPUTexture makeTexture(WGPUDevice device, int width, int height, WGPUTextureFormat format,
                        WGPUTextureUsage usage, const char* label) {
  WGPUTextureDescriptor desc{};
  desc.label = dorv::label(label);
  desc.usage = usage;
  desc.dimension = WGPUTextureDimension_2D;
  desc.size = {uint32_t(width), uint32_t(height), 1};
  desc.format = format;
  desc.mipLevelCount = 1;
  desc.sampleCount = 1;
  return wgpuDeviceCreateTexture(device, &desc);
}

int firstNodeOfMesh(const dorv::Model& model, int mesh) {
  for (size_t n = 0; n < model.nodes.size(); ++n) {
    if (model.nodes[n].mesh == mesh) return int(n);
  }
  return -1;
}

void setArea(WGPURenderPassEncoder pass, const TargetRect& rect) {
  wgpuRenderPassEncoderSetViewport(pass, float(rect.x), float(rect.y), float(rect.width),
                                   float(rect.height), 0, 1);
  wgpuRenderPassEncoderSetScissorRect(pass, uint32_t(rect.x), uint32_t(rect.y),
                                      uint32_t(rect.width), uint32_t(rect.height));
}

}  // namespace

dorv::ModelRendererOptions modelLayerRendererOptions() {
  dorv::ModelRendererOptions options;
  options.shadowMapSize = 1024;
  options.shadowBlur = 1.0f;
  options.maskedShadows = false;
  options.cascades = 3;
  options.maxDraws = 65536;
  options.maxJoints = 4096;
  options.maxMorphWeights = 16384;
  options.bc7Budget = 1024;
  options.reflectionSize = 256;
  options.volumes = options.glow = options.normals = options.motion = false;
  options.reversedDepth = true;
  options.linearOutput = false;
  return options;
}

void ModelLayer::Slot::dropGpu() {
  gpu.reset();
  renderer.reset();
}

void ModelLayer::holdNotReady(bool held) { heldNotReady = held; }

ModelLayer::ModelLayer(ThemeSource theme, ModelSource models)
    : theme_(theme ? std::move(theme) : ThemeSource(modelTheme)) {
  if (!models) models = embeddedModel;
  const std::pair<Slot*, const char*> slots[] = {{&mouth_, "mouth"}, {&knob_, "knob"},
                                                 {&name_, "name"}};
  for (const auto& [slot, name] : slots) {
    std::string message;
    ++counters_.modelsRead;
    slot->model = loadEmbeddedModel(models(name), name, &message);
    if (!slot->model) dorv::log(dorv::LogLevel::Error, "%s", message.c_str());
  }
  if (mouth_.model) {
    mouthBounds_ = boundsWithMorphs(*mouth_.model);
    lips_ = mouth_.model->findMaterial("Mouth Lips");
    inside_ = mouth_.model->findMaterial("Mouth Inside");
    tongue_ = mouth_.model->findMaterial("Mouth Tongue");
  }
  if (knob_.model) {
    knobCap_ = knob_.model->findMaterial("Knob Cap");
    knobPointer_ = knob_.model->findMaterial("Knob Pointer");
    pointerCentre_ = pointerCentre(*knob_.model, knobPointer_);
  }
  if (name_.model) {
    nameLetters_ = name_.model->findMaterial("Name Letters");
    nameEdge_ = name_.model->findMaterial("Name Edge");
    nameBounds_ = modelBounds(*name_.model);
    const std::array<float, 2> letters = materialRangeX(*name_.model, nameLetters_);
    lettersMinX_ = letters[0];
    lettersMaxX_ = letters[1];
  }
}

ModelLayer::~ModelLayer() { release(); }

bool ModelLayer::mouthReady() const { return mouth_.gpu != nullptr; }
bool ModelLayer::knobReady() const { return knob_.gpu != nullptr; }
bool ModelLayer::nameReady() const { return name_.gpu != nullptr; }

void ModelLayer::initialize(WGPUDevice device, std::function<void()> onReady) {
  release();
  device_ = device;
  onReady_ = std::move(onReady);
  if (heldNotReady) return;
  if (!mouth_.model && !knob_.model && !name_.model) return;  // nothing will ever be drawn

  compiler_ = std::make_unique<dorv::PipelineCompiler>(
      device, [this] { onCompiled(true); },
      [this](const std::string& message) {
        dorv::log(dorv::LogLevel::Error,
                  "Plimb editor: the 3D models' pipelines didn't compile: %.*s",
                  int(message.size()), message.data());
        onCompiled(false);
      });
  compileAsync_ = compiling_ = true;
  compileStart_ = std::chrono::steady_clock::now();
  compiler_->beginBatch();
  for (Slot* slot : {&mouth_, &knob_, &name_}) {
    if (slot->model) slot->renderer = makeRenderer(*slot->model);
  }

  // The shrink pass: averages factor x factor texels of the target into each picture pixel.
  const std::string source = joinSceneShaders({"cover.wgsl", "shrink.wgsl"});
  WGPUShaderSourceWGSL wgsl{};
  wgsl.chain.sType = WGPUSType_ShaderSourceWGSL;
  wgsl.code = {source.data(), source.size()};
  WGPUShaderModuleDescriptor moduleDesc{};
  moduleDesc.nextInChain = &wgsl.chain;
  moduleDesc.label = dorv::label("model picture shrink");
  WGPUShaderModule module = wgpuDeviceCreateShaderModule(device, &moduleDesc);
  const WGPUConstantEntry factor{nullptr, dorv::label("factor"), double(kSupersampling)};
  WGPUColorTargetState target{};
  target.format = kColourFormat;
  target.writeMask = WGPUColorWriteMask_All;
  WGPUFragmentState fragment{};
  fragment.module = module;
  fragment.entryPoint = dorv::label("shrink");
  fragment.constantCount = 1;
  fragment.constants = &factor;
  fragment.targetCount = 1;
  fragment.targets = &target;
  WGPURenderPipelineDescriptor desc{};
  desc.label = dorv::label("model picture shrink");
  desc.vertex.module = module;
  desc.vertex.entryPoint = dorv::label("cover");
  desc.primitive.topology = WGPUPrimitiveTopology_TriangleList;
  desc.multisample.count = 1;
  desc.multisample.mask = ~0u;
  desc.fragment = &fragment;
  compiler_->compileRender(&shrinkPipeline_, desc);
  wgpuShaderModuleRelease(module);
  compileAsync_ = false;
  compiler_->endBatch();
}

std::unique_ptr<dorv::ModelRenderer> ModelLayer::makeRenderer(const dorv::Model& model) {
  dorv::ModelRendererOptions options = modelLayerRendererOptions();
  const ShadingVariants needed = neededVariants(model);
  options.createRenderPipeline = [this, needed](WGPURenderPipeline& slot,
                                                const WGPURenderPipelineDescriptor& desc) {
    if (const std::optional<int> variant = shadingVariantOf(desc)) {
      if (!needed.test(size_t(*variant))) return;
      ++counters_.pipelinesCreated;
    }
    if (compileAsync_ && compiler_) {
      compiler_->compileRender(&slot, desc);
    } else {
      slot = wgpuDeviceCreateRenderPipeline(device_, &desc);
    }
  };
  options.createComputePipeline = [this](WGPUComputePipeline& slot,
                                         const WGPUComputePipelineDescriptor& desc) {
    if (compileAsync_ && compiler_) {
      compiler_->compileCompute(&slot, desc);
    } else {
      slot = wgpuDeviceCreateComputePipeline(device_, &desc);
    }
  };
  return std::make_unique<dorv::ModelRenderer>(device_, kColourFormat, 1, std::move(options));
}

void ModelLayer::onCompiled(bool ok) {
  compiling_ = false;
  const long long ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::steady_clock::now() - compileStart_)
                           .count();
  dorv::log(dorv::LogLevel::Info, "Plimb editor: the 3D models' pipelines %s in %lld ms",
            ok ? "compiled" : "failed", ms);
  if (ok) {
    upload(mouth_, "mouth");
    upload(knob_, "knob");
    if (name_.model) {
      colourName(theme_().colours);
      upload(name_, "name");
    }
  } else {
    for (Slot* slot : {&mouth_, &knob_, &name_}) slot->dropGpu();
  }
  if (onReady_) onReady_();
}

bool ModelLayer::upload(Slot& slot, std::string_view name) {
  if (!slot.renderer || !slot.model) return false;
  // The old GPU model goes first: it belongs to the renderer.
  slot.gpu.reset();
  const bool forced = &slot == &name_ && failNextNameUpload_;
  if (forced) failNextNameUpload_ = false;
  if (!forced) slot.gpu = slot.renderer->upload(*slot.model, &counters_.uploadedBytes);
  if (slot.gpu) return true;
  dorv::log(dorv::LogLevel::Error, "Plimb editor: the device can't hold the %.*s model",
            int(name.size()), name.data());
  slot.dropGpu();
  return false;
}

void ModelLayer::colourName(const ModelColours& colours) {
  editor::colourName(*name_.model, nameLetters_, lettersMinX_, lettersMaxX_, colours.nameViolet,
                     colours.namePink);
  nameColours_ = NameColours{colours.nameViolet, colours.namePink};
  ++counters_.nameRecolours;
}

void ModelLayer::release() {
  compiler_.reset();
  compileAsync_ = false;
  compiling_ = false;
  releaseTargets();
  knobInstances_.clear();
  for (Slot* slot : {&mouth_, &knob_, &name_}) slot->dropGpu();
  dorv::releaseHandle(shrinkPipeline_, wgpuRenderPipelineRelease);
  boundCanvasRenderer_ = nullptr;
  device_ = nullptr;
}

void ModelLayer::releaseTargets() {
  dorv::releaseHandle(shrinkBindGroup_, wgpuBindGroupRelease);
  dorv::releaseHandle(colourView_, wgpuTextureViewRelease);
  dorv::releaseHandle(depthView_, wgpuTextureViewRelease);
  dorv::releaseHandle(pictureView_, wgpuTextureViewRelease);
  for (WGPUTexture* texture : {&colourTarget_, &depthTarget_, &picture_}) dorv::dropTexture(*texture);
  pictureSize_ = {};
  last_.reset();
}

bool ModelLayer::makeTargets(PictureSize size) {
  releaseTargets();
  const int w = size.width * kSupersampling, h = size.height * kSupersampling;
  colourTarget_ = makeTexture(device_, w, h, kColourFormat,
                              WGPUTextureUsage_RenderAttachment | WGPUTextureUsage_TextureBinding,
                              "model picture target");
  depthTarget_ = makeTexture(device_, w, h, WGPUTextureFormat_Depth32Float,
                             WGPUTextureUsage_RenderAttachment, "model picture depth");
  picture_ = makeTexture(device_, size.width, size.height, kColourFormat,
                         WGPUTextureUsage_RenderAttachment | WGPUTextureUsage_TextureBinding |
                             WGPUTextureUsage_CopySrc,
                         "model picture");
  if (!colourTarget_ || !depthTarget_ || !picture_) return false;
  colourView_ = wgpuTextureCreateView(colourTarget_, nullptr);
  depthView_ = wgpuTextureCreateView(depthTarget_, nullptr);
  pictureView_ = wgpuTextureCreateView(picture_, nullptr);
  WGPUBindGroupLayout layout = wgpuRenderPipelineGetBindGroupLayout(shrinkPipeline_, 0);
  WGPUBindGroupEntry entry{};
  entry.binding = 0;
  entry.textureView = colourView_;
  WGPUBindGroupDescriptor desc{};
  desc.label = dorv::label("model picture shrink");
  desc.layout = layout;
  desc.entryCount = 1;
  desc.entries = &entry;
  shrinkBindGroup_ = wgpuDeviceCreateBindGroup(device_, &desc);
  wgpuBindGroupLayoutRelease(layout);
  pictureSize_ = size;
  boundCanvasRenderer_ = nullptr;
  return true;
}

void ModelLayer::draw(WGPUCommandEncoder encoder, const std::array<float, 5>& weights,
                      std::span<const KnobInstance> knobs, float ratio,
                      dorv::UiCanvasRenderer* canvasRenderer) {
  if (!mouth_.gpu && !knob_.gpu && !name_.gpu) return;
  if (!shrinkPipeline_) return;
  const PictureSize size = pictureSize(ratio);
  if (size.empty()) return;
  if (size != pictureSize_ && !makeTargets(size)) {
    releaseTargets();
    return;
  }
  if (canvasRenderer != boundCanvasRenderer_) {
    if (canvasRenderer) canvasRenderer->setPreview(pictureView_);
    boundCanvasRenderer_ = canvasRenderer;
  }

  const ModelTheme theme = theme_();
  ModelPictureInputs now;
  now.weights = weights;
  std::copy_n(knobs.begin(), std::min<size_t>(knobs.size(), kKnobSlots), now.knobs.begin());
  now.themeGeneration = theme.generation;
  now.colours = theme.colours;
  now.nameHeight = theme.nameHeight;
  if (!pictureChanged(last_, now)) return;  // the picture keeps the last frame
  last_ = now;

  place(weights, now.knobs, ratio, theme);
  for (Slot* slot : {&mouth_, &knob_, &name_}) {
    if (slot->gpu) slot->renderer->drawShadows(encoder);
  }
  encodeModelPass(encoder, ratio, theme.nameHeight);
  encodeShrinkPass(encoder);
}

void ModelLayer::place(const std::array<float, 5>& weights, std::span<const KnobInstance> knobs,
                       float ratio, const ModelTheme& theme) {
  if (mouth_.gpu) {
    placeMouth(weights, supersampledRect(modelImageMouthRect(), ratio).aspect(), theme.colours);
  }
  if (knob_.gpu) placeKnobs(knobs, theme.colours);
  if (name_.gpu && nameNeedsColour(nameColours_, theme.colours)) {
    colourName(theme.colours);
    if (!upload(name_, "name")) {
      // The name is left out from now on; the editor learns it and paints its flat title.
      if (onReady_) onReady_();
    }
  }
  if (name_.gpu) {
    placeName(supersampledRect(modelImageNameRect(theme.nameHeight), ratio).aspect(),
              theme.colours);
  }
}

void ModelLayer::placeMouth(const std::array<float, 5>& weights, float aspect,
                            const ModelColours& colours) {
  dorv::GpuModel& gpu = *mouth_.gpu;
  const int node = firstNodeOfMesh(*mouth_.model, 0);
  if (node >= 0 && size_t(node) + 1 < gpu.morphRanges.size()) {
    const uint32_t first = gpu.morphRanges[node];
    const uint32_t end = std::min<uint32_t>(gpu.morphRanges[node + 1], gpu.morphWeights.size());
    if (first < end) {
      std::fill(gpu.morphWeights.begin() + first, gpu.morphWeights.begin() + end, 0.0f);
      const uint32_t count = std::min<uint32_t>(end - first, 5);
      std::copy_n(weights.begin(), count, gpu.morphWeights.begin() + first);
    }
  }
  const ModelCamera camera = mouthCamera(mouthBounds_, aspect);
  mouthLights_ = editorLights(colours, 2.4f, 0.6f);
  dorv::ModelView view = defaultModelView(mouthLights_, colours);
  view.viewProjection = camera.viewProjection;
  view.eye = camera.eye;
  mouthMaterials_ = mouthMaterials(mouth_.model->materials, lips_, inside_, tongue_, colours);
  const dorv::ModelInstance instance{.model = &gpu, .materials = mouthMaterials_};
  mouth_.renderer->prepare(view, {&instance, 1});
}

void ModelLayer::placeKnobs(std::span<const KnobInstance> knobs, const ModelColours& colours) {
  const auto lights = editorLights(colours, 0.6f, 0.1f);
  knobLights_.assign(lights.begin(), lights.end());
  knobInstances_.clear();
  for (size_t i = 0; i < knobs.size() && i < size_t(kKnobSlots); ++i) {
    const KnobInstance& knob = knobs[i];
    if (!knob.shown) continue;
    const KnobPlacement placement = placeKnob(knob, int(i), pointerCentre_);
    knobMaterials(knobMaterials_[i], knob_.model->materials, knobCap_, knobPointer_, knob,
                  colours);
    knobInstances_.push_back({.model = knob_.gpu.get(),
                              .transform = placement.transform,
                              .materials = knobMaterials_[i]});
    knobLights_.push_back(placement.pointerLight);
  }
  const ModelCamera camera = knobCamera();
  dorv::ModelView view = defaultModelView(knobLights_, colours);
  view.viewProjection = camera.viewProjection;
  view.eye = camera.eye;
  knob_.renderer->prepare(view, knobInstances_);
}

void ModelLayer::placeName(float aspect, const ModelColours& colours) {
  const ModelCamera camera = nameCamera(nameBounds_, aspect);
  nameLights_ = editorLights(colours, 1.6f, 0.4f);
  dorv::ModelView view = defaultModelView(nameLights_, colours);
  view.viewProjection = camera.viewProjection;
  view.eye = camera.eye;
  nameMaterials_ = nameMaterials(name_.model->materials, nameLetters_, nameEdge_, colours);
  const dorv::ModelInstance instance{.model = name_.gpu.get(), .materials = nameMaterials_};
  name_.renderer->prepare(view, {&instance, 1});
}

void ModelLayer::encodeModelPass(WGPUCommandEncoder encoder, float ratio, float nameHeight) {
  WGPURenderPassColorAttachment colour{};
  colour.view = colourView_;
  colour.depthSlice = WGPU_DEPTH_SLICE_UNDEFINED;
  colour.loadOp = WGPULoadOp_Clear;
  colour.storeOp = WGPUStoreOp_Store;
  colour.clearValue = {0, 0, 0, 0};
  WGPURenderPassDepthStencilAttachment depth{};
  depth.view = depthView_;
  depth.depthLoadOp = WGPULoadOp_Clear;
  depth.depthStoreOp = WGPUStoreOp_Discard;
  depth.depthClearValue = 0;  // reversed depth: 0 is far
  WGPURenderPassDescriptor desc{};
  desc.label = dorv::label("model picture");
  desc.colorAttachmentCount = 1;
  desc.colorAttachments = &colour;
  desc.depthStencilAttachment = &depth;
  WGPURenderPassEncoder pass = wgpuCommandEncoderBeginRenderPass(encoder, &desc);
  const auto drawInto = [&](dorv::ModelRenderer& renderer, const AreaRect& area) {
    const TargetRect rect = supersampledRect(area, ratio);
    if (rect.width <= 0 || rect.height <= 0) return;
    setArea(pass, rect);
    renderer.draw(pass);
  };
  if (mouth_.gpu) drawInto(*mouth_.renderer, modelImageMouthRect());
  if (knob_.gpu) drawInto(*knob_.renderer, modelImageKnobArea());
  if (name_.gpu) {
    drawInto(*name_.renderer, modelImageNameRect(nameHeight));
    drawInto(*name_.renderer, modelImageLargeNameRect(nameHeight));
  }
  wgpuRenderPassEncoderEnd(pass);
  wgpuRenderPassEncoderRelease(pass);
  ++counters_.modelPasses;
}

void ModelLayer::encodeShrinkPass(WGPUCommandEncoder encoder) {
  encodeCoverPass(encoder, pictureView_, shrinkPipeline_, shrinkBindGroup_, "model picture shrink");
}

}  // namespace editor
