#include "dorv/model/renderer/ModelRenderer.h"

#include <string>
#include <utility>

#include "dorv/gpu/ShaderLibrary.h"
#include "dorv/model/FrameRecords.h"
#include "dorv/model/SkyEnvironment.h"
#include "dorv/model/renderer/ModelGpuObjects.h"
#include "dorv/model/renderer/ModelTextureWork.h"

namespace dorv {

namespace {

using namespace model_gpu;

bool isSrgb(WGPUTextureFormat format) {
  return format == WGPUTextureFormat_RGBA8UnormSrgb || format == WGPUTextureFormat_BGRA8UnormSrgb;
}

// The model's vertex streams: positions, then the packed attributes.
const WGPUVertexAttribute kPositionAttributes[] = {{nullptr, WGPUVertexFormat_Float32x3, 0, 0}};
const WGPUVertexAttribute kModelAttributes[] = {
    {nullptr, WGPUVertexFormat_Snorm16x2, 0, 1},   // octahedral normal
    {nullptr, WGPUVertexFormat_Unorm16x4, 4, 2},   // colour
    {nullptr, WGPUVertexFormat_Float32x2, 12, 5},  // texture coordinates
    {nullptr, WGPUVertexFormat_Float16x4, 20, 3},  // emissive rgb, texture layer
    {nullptr, WGPUVertexFormat_Unorm8x4, 28, 4},   // roughness, metalness
};
// The alpha-tested shadow reads only what masking needs.
const WGPUVertexAttribute kMaskAttributes[] = {
    {nullptr, WGPUVertexFormat_Unorm16x4, 4, 2},
    {nullptr, WGPUVertexFormat_Float32x2, 12, 5},
    {nullptr, WGPUVertexFormat_Float16x4, 20, 3},
};

enum class Streams { none, positions, model, mask };

}  // namespace

WGPUShaderModule createShaderModule(WGPUDevice device, std::string_view name,
                                    std::string_view code) {
  WGPUShaderSourceWGSL wgsl{};
  wgsl.code = text(code);
  WGPUShaderModuleDescriptor desc{};
  desc.nextInChain = &wgsl.chain;
  desc.label = text(name);
  return wgpuDeviceCreateShaderModule(device, &desc);
}

// One render pipeline as the renderer describes it.
struct ModelRenderer::RenderRecipe {
  const char* label = "";
  WGPUPipelineLayout layout = nullptr;
  WGPUShaderModule module = nullptr;
  const char* vertexEntry = "vertexMain";
  const char* fragmentEntry = nullptr;  // null: no fragment stage
  Streams streams = Streams::model;
  std::vector<WGPUTextureFormat> targets;
  const WGPUBlendState* blend = nullptr;  // first target's
  bool depth = true;
  bool depthWrite = true;
  WGPUCompareFunction compare = WGPUCompareFunction_Less;
  int32_t depthBias = 0;
  float depthBiasSlope = 0.f;
  WGPUCullMode cull = WGPUCullMode_None;
  WGPUFrontFace front = WGPUFrontFace_CCW;
  uint32_t samples = 1;
  std::vector<WGPUConstantEntry> vertexConstants;
  std::vector<WGPUConstantEntry> fragmentConstants;
};

ModelRenderer::ModelRenderer(WGPUDevice device, WGPUTextureFormat colorFormat,
                             unsigned sampleCount, ModelRendererOptions options)
    : device_(device),
      colorFormat_(colorFormat),
      sampleCount_(sampleCount),
      options_(std::move(options)) {
  queue_ = wgpuDeviceGetQueue(device_);

  WGPULimits limits{};  // every value undefined, so a failed call leaves them so
  const bool limitsRead = wgpuDeviceGetLimits(device_, &limits) == WGPUStatus_Success;
  hasBc_ = wgpuDeviceHasFeature(device_, WGPUFeatureName_TextureCompressionBC) != 0;
  limits_ = deriveModelRendererLimits(options_, limits, limitsRead, hasBc_);
  options_.shadowMapSize = limits_.shadowMapSize;
  options_.maxDraws = limits_.maxDraws;
  options_.maxJoints = limits_.maxJoints;
  options_.maxMorphWeights = limits_.maxMorphWeights;
  options_.reflectionSize = limits_.reflectionSize;
  options_.motion = limits_.motion;

  if (!options_.createRenderPipeline) {
    options_.createRenderPipeline = [device](WGPURenderPipeline& slot,
                                             const WGPURenderPipelineDescriptor& desc) {
      slot = wgpuDeviceCreateRenderPipeline(device, &desc);
    };
  }
  if (!options_.createComputePipeline) {
    options_.createComputePipeline = [device](WGPUComputePipeline& slot,
                                              const WGPUComputePipelineDescriptor& desc) {
      slot = wgpuDeviceCreateComputePipeline(device, &desc);
    };
  }

  makeSharedObjects();
  makeLayouts();
  const WGPUBindGroupLayout pose[] = {poseJobLayout_, poseStreamLayout_};
  makeComputePipeline(pipelines_.pose, "model-pose.wgsl", "pose", pose, 2);
  if (hasBc_) {
    unpackLayout_ = createLayout(
        device_, "model unpack",
        {textureEntry(0, kCompute, WGPUTextureSampleType_Float, WGPUTextureViewDimension_2DArray),
         storageTextureEntry(1, WGPUTextureFormat_RGBA8Unorm)});
    makeComputePipeline(pipelines_.unpack, "model-unpack.wgsl", "unpack", &unpackLayout_, 1);
  }
  makeEnvironmentPipelines();
  makeMipPipelines();
  storagePlaceholder_ = createBuffer(device_, "model storage placeholder", 8,
                                     WGPUBufferUsage_Storage);
  lightmapPlaceholder_ = createTexture(device_, "model lightmap placeholder", {1, 1, 1},
                                       WGPUTextureFormat_RGBA8Unorm,
                                       WGPUTextureUsage_TextureBinding);
  lightmapPlaceholderView_ = createView(lightmapPlaceholder_, WGPUTextureViewDimension_2D);
  if (options_.volumes) makeVolumePipelines();
  makeFrameResources();
  makeScenePipelines();
  makeShadowPipelines();
  textureWork_ = std::make_unique<ModelTextureWork>(*this);
  FramePlanOptions plan;
  plan.maxDraws = limits_.maxDraws;
  plan.maxJoints = limits_.maxJoints;
  plan.maxMorphWeights = limits_.maxMorphWeights;
  plan.posedVertexLimit = limits_.posedVertexLimit;
  plan.shadowMapSize = limits_.shadowMapSize;
  plan.shadowBlur = options_.shadowBlur;
  plan.motion = limits_.motion;
  plan.reversedDepth = options_.reversedDepth;
  plan.glow = options_.glow;
  planner_ = std::make_unique<FramePlanner>(plan);
  planner_->setLightStep([this](const ModelView& view, const Box& bounds, Frame& frame) {
    updateLights(view, bounds, frame);
    return shadowViewCount_;
  });
}

ModelRenderer::~ModelRenderer() {
  textureWork_.reset();
  for (WGPURenderPipeline& slot : pipelines_.render) drop(slot, wgpuRenderPipelineRelease);
  for (WGPURenderPipeline* slot :
       {&pipelines_.opaqueShadow, &pipelines_.maskedShadow, &pipelines_.maskPass,
        &pipelines_.volumeMarch, &pipelines_.volumeComposite}) {
    drop(*slot, wgpuRenderPipelineRelease);
  }
  for (WGPUComputePipeline& slot : pipelines_.halve) drop(slot, wgpuComputePipelineRelease);
  for (WGPUComputePipeline* slot :
       {&pipelines_.pose, &pipelines_.unpack, &pipelines_.skyPrefilter,
        &pipelines_.probePrefilter, &pipelines_.probeDownsample}) {
    drop(*slot, wgpuComputePipelineRelease);
  }

  releaseFrameBindGroups();
  for (WGPUBindGroup& group : skyGroups_) drop(group, wgpuBindGroupRelease);
  for (WGPUBindGroup* group : {&emptyGroup_, &shadowViewGroup_, &drawsGroup_, &poseJobGroup_}) {
    drop(*group, wgpuBindGroupRelease);
  }
  for (WGPUBindGroupLayout* layout :
       {&frameLayout_, &emptyLayout_, &drawLayout_, &modelLayout_, &poseJobLayout_,
        &poseStreamLayout_, &unpackLayout_, &mipLayout_, &shadowViewLayout_, &maskLayout_,
        &volumeLayout_, &skyLayout_, &probePrefilterLayout_, &probeDownsampleLayout_}) {
    drop(*layout, wgpuBindGroupLayoutRelease);
  }

  for (WGPUTextureView& view : skyMipViews_) drop(view, wgpuTextureViewRelease);
  for (WGPUTextureView& view : shadowLayerViews_) drop(view, wgpuTextureViewRelease);
  for (WGPUTextureView* view :
       {&placeholder2DView_, &placeholderArrayView_, &lightmapPlaceholderView_, &skyCubeView_,
        &reflectionCubesView_, &shadowMapsView_}) {
    drop(*view, wgpuTextureViewRelease);
  }
  for (WGPUTexture* texture : {&placeholder2D_, &placeholderArray_, &lightmapPlaceholder_,
                               &skyCube_, &reflectionCubes_, &shadowMaps_}) {
    dropTexture(*texture);
  }
  for (WGPUSampler* sampler :
       {&textureSampler_, &shadowSampler_, &environmentSampler_, &probeSampler_}) {
    drop(*sampler, wgpuSamplerRelease);
  }
  for (WGPUBuffer* buffer :
       {&frameUniform_, &glowFrameUniform_, &shadowViewsUniform_, &joints_, &morphWeights_,
        &clusters_, &lights_, &storagePlaceholder_, &skyLevels_, &draws_, &instances_,
        &posed_, &poseJobs_}) {
    dropBuffer(*buffer);
  }
  drop(queue_, wgpuQueueRelease);
}

// Construction steps 5 to 12: the fixed buffers, samplers, placeholders and the sky cube.
void ModelRenderer::makeSharedObjects() {
  frameUniform_ = createBuffer(device_, "model frame", sizeof(Frame), WGPUBufferUsage_Uniform);
  if (options_.glow) {
    glowFrameUniform_ =
        createBuffer(device_, "model glow frame", sizeof(Frame), WGPUBufferUsage_Uniform);
  }
  shadowViewsUniform_ =
      createBuffer(device_, "model shadow views", kShadowViewsSize, WGPUBufferUsage_Uniform);
  const uint64_t history = limits_.motion ? 2 : 1;
  joints_ = createBuffer(device_, "model joints", uint64_t{limits_.maxJoints} * 64 * history,
                         WGPUBufferUsage_Storage);
  morphWeights_ =
      createBuffer(device_, "model morph weights", uint64_t{limits_.maxMorphWeights} * 4 * history,
                   WGPUBufferUsage_Storage);

  WGPUSamplerDescriptor textures{};
  textures.label = text("model textures");
  textures.addressModeU = textures.addressModeV = WGPUAddressMode_Repeat;
  textures.magFilter = textures.minFilter = WGPUFilterMode_Linear;
  textures.mipmapFilter = WGPUMipmapFilterMode_Linear;
  textures.maxAnisotropy = 8;
  textureSampler_ = wgpuDeviceCreateSampler(device_, &textures);
  WGPUSamplerDescriptor shadows{};
  shadows.label = text("model shadows");
  shadows.magFilter = shadows.minFilter = WGPUFilterMode_Linear;
  shadows.compare = WGPUCompareFunction_LessEqual;
  shadowSampler_ = wgpuDeviceCreateSampler(device_, &shadows);

  frameLayout_ = createLayout(
      device_, "model frame",
      {bufferEntry(0, kVertex | kFragment, WGPUBufferBindingType_Uniform, sizeof(Frame)),
       textureEntry(1, kFragment, WGPUTextureSampleType_Depth, WGPUTextureViewDimension_2DArray),
       samplerEntry(2, kFragment, WGPUSamplerBindingType_Comparison),
       bufferEntry(3, kFragment, WGPUBufferBindingType_ReadOnlyStorage),
       textureEntry(4, kFragment, WGPUTextureSampleType_Float, WGPUTextureViewDimension_Cube),
       samplerEntry(5, kFragment, WGPUSamplerBindingType_Filtering),
       bufferEntry(6, kFragment, WGPUBufferBindingType_ReadOnlyStorage),
       textureEntry(7, kFragment, WGPUTextureSampleType_Float, WGPUTextureViewDimension_2D),
       textureEntry(8, kFragment, WGPUTextureSampleType_Float, WGPUTextureViewDimension_2D),
       textureEntry(9, kFragment, WGPUTextureSampleType_Float, WGPUTextureViewDimension_2D),
       textureEntry(10, kFragment, WGPUTextureSampleType_Float, WGPUTextureViewDimension_2D),
       textureEntry(11, kFragment, WGPUTextureSampleType_Float,
                    WGPUTextureViewDimension_CubeArray),
       textureEntry(12, kFragment, WGPUTextureSampleType_Float, WGPUTextureViewDimension_2D),
       textureEntry(13, kFragment, WGPUTextureSampleType_Float,
                    WGPUTextureViewDimension_2DArray)});
  emptyLayout_ = createLayout(device_, "model empty", {});
  emptyGroup_ = createGroup(device_, "model empty", emptyLayout_, {});

  placeholder2D_ = createTexture(device_, "model placeholder", {1, 1, 1},
                                 WGPUTextureFormat_RGBA8Unorm, WGPUTextureUsage_TextureBinding);
  placeholder2DView_ = createView(placeholder2D_, WGPUTextureViewDimension_2D);
  placeholderArray_ = createTexture(device_, "model placeholder array", {1, 1, 1},
                                    WGPUTextureFormat_RGBA8Unorm, WGPUTextureUsage_TextureBinding);
  placeholderArrayView_ = createView(placeholderArray_, WGPUTextureViewDimension_2DArray);

  skyCube_ = createTexture(device_, "model sky environment", {kSkyEdge, kSkyEdge, 6},
                           WGPUTextureFormat_RGBA16Float,
                           WGPUTextureUsage_TextureBinding | WGPUTextureUsage_StorageBinding |
                               WGPUTextureUsage_CopySrc,
                           kSkyMips);
  skyCubeView_ = createView(skyCube_, WGPUTextureViewDimension_Cube);
  WGPUSamplerDescriptor environment{};
  environment.label = text("model environment");
  environment.magFilter = environment.minFilter = WGPUFilterMode_Linear;
  environment.mipmapFilter = WGPUMipmapFilterMode_Linear;
  environmentSampler_ = wgpuDeviceCreateSampler(device_, &environment);

  clusters_ = createBuffer(device_, "model clusters", kClustersSize, WGPUBufferUsage_Storage);
  lights_ = createBuffer(device_, "model lights", kLightsSize, WGPUBufferUsage_Storage);
}

// Construction step 13: the layouts of the draws, the models and the pose pass.
void ModelRenderer::makeLayouts() {
  drawLayout_ = createLayout(
      device_, "model draws",
      {bufferEntry(0, kVertex | kFragment, WGPUBufferBindingType_ReadOnlyStorage),
       bufferEntry(1, kVertex, WGPUBufferBindingType_ReadOnlyStorage),
       bufferEntry(2, kVertex, WGPUBufferBindingType_ReadOnlyStorage)});
  modelLayout_ = createLayout(
      device_, "model",
      {textureEntry(0, kFragment, WGPUTextureSampleType_Float, WGPUTextureViewDimension_2DArray),
       samplerEntry(1, kFragment, WGPUSamplerBindingType_Filtering),
       textureEntry(3, kFragment, WGPUTextureSampleType_Float, WGPUTextureViewDimension_2DArray),
       bufferEntry(4, kVertex, WGPUBufferBindingType_ReadOnlyStorage),
       bufferEntry(6, kVertex, WGPUBufferBindingType_ReadOnlyStorage),
       textureEntry(7, kFragment, WGPUTextureSampleType_Float, WGPUTextureViewDimension_2D)});
  poseJobLayout_ = createLayout(
      device_, "model pose job",
      {bufferEntry(0, kCompute, WGPUBufferBindingType_Uniform, sizeof(Job), true),
       bufferEntry(1, kCompute, WGPUBufferBindingType_Storage),
       bufferEntry(2, kCompute, WGPUBufferBindingType_ReadOnlyStorage),
       bufferEntry(3, kCompute, WGPUBufferBindingType_ReadOnlyStorage)});
  poseStreamLayout_ = createLayout(
      device_, "model pose streams",
      {bufferEntry(0, kCompute, WGPUBufferBindingType_ReadOnlyStorage),
       bufferEntry(1, kCompute, WGPUBufferBindingType_ReadOnlyStorage),
       bufferEntry(2, kCompute, WGPUBufferBindingType_ReadOnlyStorage),
       bufferEntry(3, kCompute, WGPUBufferBindingType_ReadOnlyStorage),
       bufferEntry(4, kCompute, WGPUBufferBindingType_ReadOnlyStorage)});
}

WGPUShaderModule ModelRenderer::module(std::string_view name) {
  return createShaderModule(device_, name, ShaderLibrary::compose(name));
}

WGPUPipelineLayout ModelRenderer::pipelineLayout(
    std::initializer_list<WGPUBindGroupLayout> layouts) {
  WGPUPipelineLayoutDescriptor desc{};
  desc.bindGroupLayoutCount = layouts.size();
  desc.bindGroupLayouts = layouts.begin();
  return wgpuDeviceCreatePipelineLayout(device_, &desc);
}

void ModelRenderer::makeComputePipeline(WGPUComputePipeline& slot, std::string_view source,
                                        const char* entryPoint, const WGPUBindGroupLayout* layouts,
                                        uint32_t layoutCount) {
  WGPUShaderModule shader = module(source);
  WGPUPipelineLayoutDescriptor layoutDesc{};
  layoutDesc.bindGroupLayoutCount = layoutCount;
  layoutDesc.bindGroupLayouts = layouts;
  WGPUPipelineLayout layout = wgpuDeviceCreatePipelineLayout(device_, &layoutDesc);
  const std::string label = std::string(source) + " " + entryPoint;
  WGPUComputePipelineDescriptor desc{};
  desc.label = text(label);
  desc.layout = layout;
  desc.compute.module = shader;
  desc.compute.entryPoint = text(entryPoint);
  options_.createComputePipeline(slot, desc);
  wgpuPipelineLayoutRelease(layout);
  wgpuShaderModuleRelease(shader);
}

// The sky prefilter and the probe pipelines with their fixed buffers and bind groups.
void ModelRenderer::makeEnvironmentPipelines() {
  skyLayout_ = createLayout(
      device_, "model sky",
      {bufferEntry(0, kCompute, WGPUBufferBindingType_Uniform, sizeof(SkyRecord)),
       storageTextureEntry(1, WGPUTextureFormat_RGBA16Float)});
  makeComputePipeline(pipelines_.skyPrefilter, "environment.wgsl", "prefilter", &skyLayout_, 1);
  skyLevels_ = createBuffer(device_, "model sky levels", kSkyMips * kSkyRecordStride,
                            WGPUBufferUsage_Uniform);
  for (uint32_t mip = 0; mip < kSkyMips; ++mip) {
    skyMipViews_[mip] = createView(skyCube_, WGPUTextureViewDimension_2DArray, mip, 1);
    skyGroups_[mip] = createGroup(
        device_, "model sky level", skyLayout_,
        {bufferBinding(0, skyLevels_, sizeof(SkyRecord), mip * kSkyRecordStride),
         textureBinding(1, skyMipViews_[mip])});
  }

  probePrefilterLayout_ = createLayout(
      device_, "model probe prefilter",
      {bufferEntry(0, kCompute, WGPUBufferBindingType_Uniform, 16),
       textureEntry(1, kCompute, WGPUTextureSampleType_Float, WGPUTextureViewDimension_Cube),
       samplerEntry(2, kCompute, WGPUSamplerBindingType_Filtering),
       storageTextureEntry(3, WGPUTextureFormat_RGBA16Float)});
  probeDownsampleLayout_ = createLayout(
      device_, "model probe downsample",
      {textureEntry(4, kCompute, WGPUTextureSampleType_UnfilterableFloat,
                    WGPUTextureViewDimension_2DArray),
       storageTextureEntry(5, WGPUTextureFormat_RGBA16Float)});
  makeComputePipeline(pipelines_.probePrefilter, "probes.wgsl", "prefilter",
                      &probePrefilterLayout_, 1);
  makeComputePipeline(pipelines_.probeDownsample, "probes.wgsl", "downsample",
                      &probeDownsampleLayout_, 1);
  WGPUSamplerDescriptor probes{};
  probes.label = text("model probes");
  probes.magFilter = probes.minFilter = WGPUFilterMode_Linear;
  probes.mipmapFilter = WGPUMipmapFilterMode_Linear;
  probeSampler_ = wgpuDeviceCreateSampler(device_, &probes);
}

// The three halve pipelines: plain, colour, colour with coverage.
void ModelRenderer::makeMipPipelines() {
  mipLayout_ = createLayout(
      device_, "model mips",
      {textureEntry(0, kCompute, WGPUTextureSampleType_UnfilterableFloat,
                    WGPUTextureViewDimension_2DArray),
       storageTextureEntry(1, WGPUTextureFormat_RGBA8Unorm)});
  WGPUShaderModule shader = module("model-mips.wgsl");
  WGPUPipelineLayout layout = pipelineLayout({mipLayout_});
  static const char* const kLabels[] = {"model halve", "model halve colour",
                                        "model halve colour coverage"};
  for (uint32_t index = 0; index < 3; ++index) {
    const WGPUConstantEntry constants[] = {{nullptr, text("colour"), index > 0 ? 1.0 : 0.0},
                                           {nullptr, text("coverage"), index > 1 ? 1.0 : 0.0}};
    WGPUComputePipelineDescriptor desc{};
    desc.label = text(kLabels[index]);
    desc.layout = layout;
    desc.compute.module = shader;
    desc.compute.entryPoint = text("halve");
    desc.compute.constantCount = 2;
    desc.compute.constants = constants;
    options_.createComputePipeline(pipelines_.halve[index], desc);
  }
  wgpuPipelineLayoutRelease(layout);
  wgpuShaderModuleRelease(shader);
}

void ModelRenderer::makeVolumePipelines() {
  volumeLayout_ = createLayout(
      device_, "model volume",
      {textureEntry(0, kFragment, WGPUTextureSampleType_Depth, WGPUTextureViewDimension_2D),
       textureEntry(1, kFragment, WGPUTextureSampleType_UnfilterableFloat,
                    WGPUTextureViewDimension_2D),
       textureEntry(2, kFragment, WGPUTextureSampleType_UnfilterableFloat,
                    WGPUTextureViewDimension_2D)});
  WGPUPipelineLayout layout = pipelineLayout({frameLayout_, emptyLayout_, emptyLayout_,
                                              volumeLayout_});
  WGPUShaderModule shader = module("model.wgsl");
  RenderRecipe march;
  march.label = "model volume march";
  march.layout = layout;
  march.module = shader;
  march.vertexEntry = "volumeVertex";
  march.fragmentEntry = "marchVolume";
  march.streams = Streams::none;
  march.targets = {WGPUTextureFormat_RGBA16Float, WGPUTextureFormat_R16Float};
  march.depth = false;
  makeRenderPipeline(pipelines_.volumeMarch, march);

  // The scene keeps its alpha; the light is added over the transmitted scene.
  const WGPUBlendState composite{
      {WGPUBlendOperation_Add, WGPUBlendFactor_One, WGPUBlendFactor_SrcAlpha},
      {WGPUBlendOperation_Add, WGPUBlendFactor_Zero, WGPUBlendFactor_One}};
  RenderRecipe recipe = march;
  recipe.label = "model volume composite";
  recipe.fragmentEntry = "compositeVolume";
  recipe.targets = {WGPUTextureFormat_RGBA16Float};
  recipe.blend = &composite;
  makeRenderPipeline(pipelines_.volumeComposite, recipe);
  wgpuShaderModuleRelease(shader);
  wgpuPipelineLayoutRelease(layout);
}

// Construction step 19: shadow views, the per-frame buffers at their first size, the first shadow
// map, the first reflection cubes and the frame bind groups.
void ModelRenderer::makeFrameResources() {
  shadowViewLayout_ = createLayout(
      device_, "model shadow view",
      {bufferEntry(0, kVertex, WGPUBufferBindingType_Uniform, sizeof(ShadowView), true)});
  draws_ = createBuffer(device_, "model draws", sizeof(Draw), WGPUBufferUsage_Storage);
  instances_ = createBuffer(device_, "model instances", 4, WGPUBufferUsage_Storage);
  posed_ = createBuffer(device_, "model posed vertices", 64 * sizeof(PosedVertex),
                        WGPUBufferUsage_Storage);
  drawsGroup_ = createGroup(device_, "model draws", drawLayout_,
                            {bufferBinding(0, draws_, sizeof(Draw)),
                             bufferBinding(1, instances_, 4),
                             bufferBinding(2, posed_, 64 * sizeof(PosedVertex))});
  shadowViewGroup_ = createGroup(device_, "model shadow view", shadowViewLayout_,
                                 {bufferBinding(0, shadowViewsUniform_, sizeof(ShadowView))});

  ensureShadowLayers(1);
  ensureReflectionSlots(1);  // the frame bind groups need a reflection cube array
  makeFrameBindGroups();
}

void ModelRenderer::releaseFrameBindGroups() {
  for (WGPUBindGroup* group :
       {&frameGroup_, &frameGroupNoSurfaces_, &frameGroupNoMask_, &glowFrameGroup_}) {
    drop(*group, wgpuBindGroupRelease);
  }
}

void ModelRenderer::makeFrameBindGroups() {
  releaseFrameBindGroups();
  auto or2D = [&](WGPUTextureView view) { return view ? view : placeholder2DView_; };
  const FrameTextures& views = frameTextures_;
  // The frame group and its variants differ only in these three bindings.
  auto make = [&](const char* label, WGPUBuffer frame, WGPUTextureView surfaces,
                  WGPUTextureView mask) {
    return createGroup(device_, label, frameLayout_,
                       {bufferBinding(0, frame, sizeof(Frame)),
                        textureBinding(1, shadowMapsView_),
                        samplerBinding(2, shadowSampler_),
                        bufferBinding(3, clusters_, kClustersSize),
                        textureBinding(4, skyCubeView_),
                        samplerBinding(5, environmentSampler_),
                        bufferBinding(6, lights_, kLightsSize),
                        textureBinding(7, or2D(views.occlusionMap)),
                        textureBinding(8, or2D(views.indirectMap)),
                        textureBinding(9, or2D(views.indirectGeometry)),
                        textureBinding(10, surfaces),
                        textureBinding(11, reflectionCubesView_),
                        textureBinding(12, or2D(views.lastScene)),
                        textureBinding(13, mask)});
  };
  // Nothing in this build makes a shadow-mask texture: binding 13 is the placeholder array.
  WGPUTextureView mask = placeholderArrayView_;
  frameGroup_ = make("model frame", frameUniform_, or2D(views.surfaces), mask);
  frameGroupNoSurfaces_ =
      make("model frame without surfaces", frameUniform_, placeholder2DView_, mask);
  if (options_.maskedShadows) {
    frameGroupNoMask_ = make("model frame without mask", frameUniform_, or2D(views.surfaces),
                             placeholderArrayView_);
  }
  if (options_.glow) {
    glowFrameGroup_ = make("model glow frame", glowFrameUniform_, or2D(views.surfaces), mask);
  }
}

void ModelRenderer::setFrameTextures(const FrameTextures& textures) {
  if (textures == frameTextures_ && frameGroup_) return;
  frameTextures_ = textures;
  makeFrameBindGroups();
}

void ModelRenderer::makeRenderPipeline(WGPURenderPipeline& slot, const RenderRecipe& recipe) {
  WGPUVertexBufferLayout buffers[2]{};
  buffers[0] = {nullptr, WGPUVertexStepMode_Vertex, 12, 1, kPositionAttributes};
  buffers[1] = {nullptr, WGPUVertexStepMode_Vertex, 32, 5, kModelAttributes};
  if (recipe.streams == Streams::mask) buffers[1] = {nullptr, WGPUVertexStepMode_Vertex, 32, 3,
                                                   kMaskAttributes};
  WGPURenderPipelineDescriptor desc{};
  desc.label = text(recipe.label);
  desc.layout = recipe.layout;
  desc.vertex.module = recipe.module;
  desc.vertex.entryPoint = text(recipe.vertexEntry);
  desc.vertex.constantCount = recipe.vertexConstants.size();
  desc.vertex.constants = recipe.vertexConstants.data();
  desc.vertex.bufferCount = recipe.streams == Streams::none ? 0
                            : recipe.streams == Streams::positions ? 1
                                                                 : 2;
  desc.vertex.buffers = buffers;
  desc.primitive.cullMode = recipe.cull;
  desc.primitive.frontFace = recipe.front;
  WGPUDepthStencilState depth{};
  depth.format = kDepthFormat;
  depth.depthWriteEnabled = recipe.depthWrite ? WGPUOptionalBool_True : WGPUOptionalBool_False;
  depth.depthCompare = recipe.compare;
  depth.depthBias = recipe.depthBias;
  depth.depthBiasSlopeScale = recipe.depthBiasSlope;
  if (recipe.depth) desc.depthStencil = &depth;
  desc.multisample.count = recipe.samples;
  std::vector<WGPUColorTargetState> targets(recipe.targets.size());
  for (size_t index = 0; index < targets.size(); ++index) {
    targets[index].format = recipe.targets[index];
  }
  if (!targets.empty()) targets[0].blend = recipe.blend;
  WGPUFragmentState fragment{};
  if (recipe.fragmentEntry) {
    fragment.module = recipe.module;
    fragment.entryPoint = text(recipe.fragmentEntry);
    fragment.constantCount = recipe.fragmentConstants.size();
    fragment.constants = recipe.fragmentConstants.data();
    fragment.targetCount = targets.size();
    fragment.targets = targets.data();
    desc.fragment = &fragment;
  }
  options_.createRenderPipeline(slot, desc);
}

// Construction step 20: scene, over-normals, glow, normals, sky and mask pipelines.
void ModelRenderer::makeScenePipelines() {
  const bool reversed = options_.reversedDepth;
  const WGPUCompareFunction strict = reversed ? WGPUCompareFunction_Greater
                                              : WGPUCompareFunction_Less;
  const WGPUCompareFunction inclusive = reversed ? WGPUCompareFunction_GreaterEqual
                                                 : WGPUCompareFunction_LessEqual;
  const double encodeSrgb = !isSrgb(colorFormat_) && !options_.linearOutput ? 1.0 : 0.0;
  const double toneMap = options_.linearOutput ? 0.0 : 1.0;
  const double farDepth = reversed ? 0.0 : 1.0;
  const WGPUConstantEntry encodeEntry{nullptr, text("encodeSrgb"), encodeSrgb};
  const WGPUConstantEntry toneEntry{nullptr, text("toneMap"), toneMap};
  const WGPUConstantEntry farEntry{nullptr, text("farDepth"), farDepth};
  const WGPUConstantEntry maskEntry{nullptr, text("maskedShadows"),
                                    options_.maskedShadows ? 1.0 : 0.0};
  const WGPUBlendState blended{
      {WGPUBlendOperation_Add, WGPUBlendFactor_SrcAlpha, WGPUBlendFactor_OneMinusSrcAlpha},
      {WGPUBlendOperation_Add, options_.motion ? WGPUBlendFactor_Zero : WGPUBlendFactor_One,
       WGPUBlendFactor_OneMinusSrcAlpha}};

  WGPUShaderModule shader = module("model.wgsl");
  WGPUPipelineLayout layout = pipelineLayout({frameLayout_, drawLayout_, modelLayout_});
  auto variant = [&](uint32_t v, const char* label) {
    RenderRecipe recipe;
    recipe.label = label;
    recipe.layout = layout;
    recipe.module = shader;
    recipe.fragmentEntry = "fragmentMain";
    recipe.targets = {colorFormat_};
    recipe.compare = strict;
    recipe.cull = v & 2 ? WGPUCullMode_Back : WGPUCullMode_None;
    recipe.front = v & 1 ? WGPUFrontFace_CW : WGPUFrontFace_CCW;
    return recipe;
  };
  static const char* const kScene[] = {"model scene 0", "model scene 1", "model scene 2",
                                       "model scene 3", "model scene 4", "model scene 5",
                                       "model scene 6", "model scene 7"};
  static const char* const kOver[] = {"model over normals 0", "model over normals 1",
                                      "model over normals 2", "model over normals 3"};
  static const char* const kGlow[] = {"model glow 0", "model glow 1", "model glow 2",
                                      "model glow 3"};
  static const char* const kNormals[] = {"model normals 0", "model normals 1",
                                         "model normals 2", "model normals 3"};
  const bool overNormals = options_.normals && sampleCount_ == 1;
  for (uint32_t v = 0; v < 8; ++v) {
    RenderRecipe scene = variant(v, kScene[v]);
    scene.samples = sampleCount_;
    scene.fragmentConstants = {encodeEntry, toneEntry};
    if (v & 4) {
      scene.blend = &blended;
      scene.depthWrite = false;
    }
    makeRenderPipeline(pipelines_.render[v], scene);
    if (overNormals && !(v & 4)) {
      RenderRecipe over = variant(v, kOver[v]);
      over.depthWrite = false;
      over.compare = inclusive;
      over.fragmentConstants = {encodeEntry, toneEntry, maskEntry};
      makeRenderPipeline(pipelines_.render[ModelPipelines::kOverNormals + v], over);
    }
  }
  if (options_.glow) {
    for (uint32_t v = 0; v < 4; ++v) {
      RenderRecipe glow = variant(v, kGlow[v]);
      glow.fragmentEntry = "glowFragment";
      glow.targets = {WGPUTextureFormat_RGBA16Float};
      makeRenderPipeline(pipelines_.render[ModelPipelines::kGlow + v], glow);
    }
  }
  if (options_.normals) {
    for (uint32_t v = 0; v < 4; ++v) {
      RenderRecipe normals = variant(v, kNormals[v]);
      normals.targets = {WGPUTextureFormat_RGBA16Float};
      normals.fragmentEntry = "normalFragment";
      if (options_.motion) {
        normals.vertexEntry = "motionVertex";
        normals.fragmentEntry = "motionFragment";
        normals.targets.push_back(WGPUTextureFormat_RG16Float);
      }
      makeRenderPipeline(pipelines_.render[ModelPipelines::kNormals + v], normals);
    }
  }
  wgpuPipelineLayoutRelease(layout);

  WGPUPipelineLayout skyLayout = pipelineLayout({frameLayout_});
  RenderRecipe sky;
  sky.label = "model sky";
  sky.layout = skyLayout;
  sky.module = shader;
  sky.vertexEntry = "skyVertex";
  sky.fragmentEntry = "skyFragment";
  sky.streams = Streams::none;
  sky.targets = {colorFormat_};
  sky.depthWrite = false;
  sky.compare = inclusive;
  sky.samples = sampleCount_;
  sky.vertexConstants = {farEntry};
  sky.fragmentConstants = {farEntry, encodeEntry, toneEntry};
  makeRenderPipeline(pipelines_.render[ModelPipelines::kSky], sky);
  wgpuPipelineLayoutRelease(skyLayout);

  if (options_.maskedShadows && options_.normals) {
    maskLayout_ = createLayout(
        device_, "model mask",
        {textureEntry(0, kFragment, WGPUTextureSampleType_Depth, WGPUTextureViewDimension_2D)});
    WGPUPipelineLayout maskLayout =
        pipelineLayout({frameLayout_, emptyLayout_, emptyLayout_, maskLayout_});
    RenderRecipe mask;
    mask.label = "model mask";
    mask.layout = maskLayout;
    mask.module = shader;
    mask.vertexEntry = "maskVertex";
    mask.fragmentEntry = "maskShadow";
    mask.streams = Streams::none;
    mask.targets = {WGPUTextureFormat_RGBA8Unorm};
    mask.depth = false;
    makeRenderPipeline(pipelines_.maskPass, mask);
    wgpuPipelineLayoutRelease(maskLayout);
  }
  wgpuShaderModuleRelease(shader);
}

// Both shadow pipelines compare Less whatever the scene's depth direction: shadow maps clear to 1.
void ModelRenderer::makeShadowPipelines() {
  WGPUShaderModule shader = module("model-shadow.wgsl");
  WGPUPipelineLayout layout = pipelineLayout({shadowViewLayout_, drawLayout_, modelLayout_});
  RenderRecipe opaque;
  opaque.label = "model shadow";
  opaque.layout = layout;
  opaque.module = shader;
  opaque.vertexEntry = "shadowDepth";
  opaque.streams = Streams::positions;
  opaque.depthBias = 2;
  opaque.depthBiasSlope = 2.0f;
  makeRenderPipeline(pipelines_.opaqueShadow, opaque);
  RenderRecipe masked = opaque;
  masked.label = "model shadow masked";
  masked.vertexEntry = "shadowVertex";
  masked.fragmentEntry = "shadowMask";
  masked.streams = Streams::mask;
  makeRenderPipeline(pipelines_.maskedShadow, masked);
  wgpuPipelineLayoutRelease(layout);
  wgpuShaderModuleRelease(shader);
}

}  // namespace dorv
