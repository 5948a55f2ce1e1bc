// Draws instances of dorv::Model through WebGPU. One renderer serves one device, one colour
// format and one sample count. Construction derives the limits (ModelRendererOptions.h), makes
// the GPU objects every frame and model share, and hands every pipeline to the options' hooks,
// which fill the renderer's slots now or later; an empty slot is never bound: the work that
// needs it is skipped. Single-threaded: everything runs on the thread that owns the device.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "dorv/gpu/webgpu.h"
#include "dorv/model/FrameLights.h"
#include "dorv/model/FramePlan.h"
#include "dorv/model/LightClusters.h"
#include "dorv/model/ModelView.h"
#include "dorv/model/ReflectionSlots.h"
#include "dorv/model/SkyEnvironment.h"
#include "dorv/model/renderer/ModelRendererOptions.h"

namespace dorv {

struct Model;
struct GpuModel;
class ModelTextureWork;

// The renderer's pipeline slots. A scene variant v has bit 0 set for mirrored geometry, bit 1
// for single-sided and bit 2 for blended.
struct ModelPipelines {
  static constexpr uint32_t kRenderSlots = 21;
  static constexpr uint32_t kSky = 8;
  static constexpr uint32_t kGlow = 9;          // 9-12: glow variants 0-3
  static constexpr uint32_t kNormals = 13;      // 13-16: normals (and motion) variants 0-3
  static constexpr uint32_t kOverNormals = 17;  // 17-20: scene variants 0-3 over the normals pass

  std::array<WGPURenderPipeline, kRenderSlots> render{};  // 0-7: scene variants
  WGPURenderPipeline opaqueShadow = nullptr;
  WGPURenderPipeline maskedShadow = nullptr;  // alpha-tested shadow
  WGPURenderPipeline maskPass = nullptr;
  WGPURenderPipeline volumeMarch = nullptr;
  WGPURenderPipeline volumeComposite = nullptr;

  WGPUComputePipeline pose = nullptr;
  WGPUComputePipeline unpack = nullptr;
  std::array<WGPUComputePipeline, 3> halve{};  // plain, colour, colour with coverage
  WGPUComputePipeline skyPrefilter = nullptr;
  WGPUComputePipeline probePrefilter = nullptr;
  WGPUComputePipeline probeDownsample = nullptr;
};

// Creates a WGSL module labelled with its name, so that compile errors name it.
WGPUShaderModule createShaderModule(WGPUDevice device, std::string_view name,
                                    std::string_view code);

// The view's textures of the frame bind group (bindings 7, 8, 9, 10 and 12); each one missing
// is bound as the placeholder 2D texture.
struct FrameTextures {
  WGPUTextureView occlusionMap = nullptr;
  WGPUTextureView indirectMap = nullptr;
  WGPUTextureView indirectGeometry = nullptr;
  WGPUTextureView surfaces = nullptr;
  WGPUTextureView lastScene = nullptr;
  bool operator==(const FrameTextures&) const = default;
};

class ModelRenderer {
public:
  // The depth target of every scene pass is Depth32Float. The device is held, not referenced.
  ModelRenderer(WGPUDevice device, WGPUTextureFormat colorFormat, unsigned sampleCount,
                ModelRendererOptions options);
  ModelRenderer(const ModelRenderer&) = delete;
  ModelRenderer& operator=(const ModelRenderer&) = delete;
  ~ModelRenderer();

  // ---- Sky environment and reflection probes (frame preparation calls these).

  // The sky the environment cube is rendered from; frame preparation sets it from the Frame.
  void setSkyInputs(const SkyInputs& sky) { sky_ = sky; }
  const SkyInputs& skyInputs() const { return sky_; }
  // Renders the sky environment cube's seven mips from skyInputs() and submits the pass; false,
  // doing nothing, while the sky prefilter pipeline is empty.
  bool updateSkyEnvironment();
  // Once per frame, before the draws are made: chooses the view's first four reflection probes,
  // prefilters those not held yet into slots (least recently used first) and makes the frame's
  // reflection records. A probe whose capture fails has no record this frame.
  void updateReflectionProbes(const ModelView& view);
  // Prefilters a probe's radiance into a slot and submits the pass; false, doing nothing, while
  // either probe pipeline is empty, for a slot beyond the cubes, or for a probe whose radiance
  // is shorter than its edge asks.
  bool captureReflectionProbe(uint32_t slot, const ReflectionProbe& probe);
  // Makes the reflection cubes hold at least max(count, 1) probe slots; growing drops every
  // capture and rebuilds the frame bind groups.
  void ensureReflectionSlots(uint32_t count);
  // This frame's reflection records and every slot's irradiance (for fillReflections).
  std::span<const ReflectionRecord> reflectionRecords() const { return reflections_.records(); }
  std::span<const SlotIrradiance> reflectionIrradiance() const {
    return reflections_.irradiance();
  }
  // Frame preparation's frame number; reflection slots remember when they were last used by it.
  uint64_t frameCount() const { return frameCount_; }

  // ---- Lights, shadow views and light clusters.

  // Frame preparation's light step: the view's lights get slots and Light records, the shadow
  // casters their views, the lights their clusters and (maskedShadows) the mask channels. Writes
  // the Frame's sky.w, temporal.z, bakedLights, sun, sunColor, volume.z, volumeLights,
  // shadowTexel.x and .y, cascadeSplits, shadowMatrices, shadowParams, clusterView, clusterGrid,
  // shadowSlots and maskLights; uploads the Light records, the cluster words and the shadow
  // views' matrices; grows the shadow map to the views used. `sceneBounds` is the scene's box
  // (empty: no shadows).
  void updateLights(const ModelView& view, const Box& sceneBounds, Frame& frame);
  // Makes the shadow map hold at least max(layers, 1) layers; growing rebuilds the frame bind
  // groups. Never shrinks.
  void ensureShadowLayers(uint32_t layers);
  uint32_t shadowLayers() const { return uint32_t(shadowLayerViews_.size()); }
  // The shadow views the last updateLights prepared, and its Light records in slot order.
  uint32_t shadowViewCount() const { return shadowViewCount_; }
  std::span<const Light> lights() const { return {lightRecords_.data(), lightCount_}; }
  const LightClusters& lightClusters() const { return *lightClusters_; }

  // Gives a shadow pass its timestamp writes, by shadow view index.
  using ShadowTimestamps = std::function<WGPUPassTimestampWrites(uint32_t view)>;
  // Encodes one depth pass per shadow view the last updateLights prepared (cleared to 1, stored),
  // with that view's matrix and the draws bound. `timestamps`, when set, gives each pass its
  // timestamp writes.
  void drawShadows(WGPUCommandEncoder encoder, const ShadowTimestamps& timestamps = {});

  const ModelRendererOptions& options() const { return options_; }
  const ModelRendererLimits& limits() const { return limits_; }
  const ModelPipelines& pipelines() const { return pipelines_; }
  bool hasBc() const { return hasBc_; }
  uint32_t reflectionSlots() const { return reflectionSlots_; }
  WGPUBuffer jointsBuffer() const { return joints_; }
  WGPUBuffer morphWeightsBuffer() const { return morphWeights_; }
  // The Frame uniform (written by frame preparation) and the frame bind group (group 0).
  WGPUBuffer frameBuffer() const { return frameUniform_; }
  WGPUBindGroup frameBindGroup() const { return frameGroup_; }
  // The frame bind group's variants for the auxiliary passes, rebuilt with it: the placeholder
  // at binding 10 (for passes that write the surfaces); the placeholder array at binding 13
  // (maskedShadows only, for the mask pass); the glow frame uniform at binding 0 (glow only).
  // Null when the option is off.
  WGPUBindGroup frameBindGroupWithoutSurfaces() const { return frameGroupNoSurfaces_; }
  WGPUBindGroup frameBindGroupWithoutMask() const { return frameGroupNoMask_; }
  WGPUBindGroup glowFrameBindGroup() const { return glowFrameGroup_; }
  WGPUBuffer glowFrameBuffer() const { return glowFrameUniform_; }
  // Binds the view's textures, rebuilding the frame bind groups when they changed.
  void setFrameTextures(const FrameTextures& textures);
  const FrameTextures& frameTextures() const { return frameTextures_; }
  // The light records and cluster words the scene pass reads (group 0 bindings 6 and 3).
  WGPUBuffer lightsBuffer() const { return lights_; }
  WGPUBuffer clustersBuffer() const { return clusters_; }
  // The draw records, the instance list and their bind group (group 1); the model layout
  // (group 2) that every GPU model's bind group follows.
  WGPUBuffer drawsBuffer() const { return draws_; }
  WGPUBuffer instancesBuffer() const { return instances_; }
  WGPUBindGroup drawsBindGroup() const { return drawsGroup_; }
  WGPUBindGroupLayout modelLayout() const { return modelLayout_; }
  // The sky environment cube, the reflection cubes and the shadow map (all also CopySrc).
  WGPUTexture skyEnvironment() const { return skyCube_; }
  WGPUTexture reflectionCubes() const { return reflectionCubes_; }
  WGPUTexture shadowMaps() const { return shadowMaps_; }

  // Model upload and texture work (ModelRendererUpload.cpp). `upload` returns empty, creating
  // nothing, when the model has more texture layers than the device holds; every buffer and
  // texture write it makes adds its bytes to *uploadedBytes (when given).
  std::unique_ptr<GpuModel> upload(const Model& model, uint64_t* uploadedBytes);
  // Continues the BC7 packing with a budget of 4x4 blocks; true when it stopped for lack of
  // budget, false when nothing is left to pack.
  bool packTextures(uint32_t budget);
  // Some uploaded model waits for (or is in) its BC7 packing.
  bool packingPending() const;
  // Works off the mip queue (which nothing in this system fills but tests).
  void updatePaintedLayers();
  ModelTextureWork& textureWork() { return *textureWork_; }
  // What model bind groups and texture work are made with.
  WGPUDevice device() const { return device_; }
  WGPUQueue queue() const { return queue_; }
  WGPUSampler textureSampler() const { return textureSampler_; }
  WGPUBuffer storagePlaceholder() const { return storagePlaceholder_; }
  WGPUTextureView lightmapPlaceholderView() const { return lightmapPlaceholderView_; }
  WGPUBindGroupLayout poseStreamLayout() const { return poseStreamLayout_; }
  WGPUBindGroupLayout mipLayout() const { return mipLayout_; }

  // Frame preparation and the scene pass (ModelRendererFrame.cpp). `prepare` plans the frame on
  // the CPU (FramePlan.h), with the light step above as its step 7, writes the plan's buffers and
  // submits the pose pass; `draw` (like `drawShadows`) encodes the plan's batches.
  void prepare(const ModelView& view, std::span<const ModelInstance> instances);
  void draw(WGPURenderPassEncoder pass, bool overNormals = false);
  const FramePlan& framePlan() const { return planner_->current(); }
  FramePlanner& framePlanner() { return *planner_; }
  WGPUBuffer posedBuffer() const { return posed_; }

private:
  struct RenderRecipe;

  void writeFrameBuffers(const FramePlan& plan);
  void growFrameBuffers(const FramePlan& plan);
  void rebuildDrawsGroup();
  void runPosePass(const FramePlan& plan);

  void makeSharedObjects();
  void makeLayouts();
  void makeComputePipeline(WGPUComputePipeline& slot, std::string_view source,
                           const char* entryPoint, const WGPUBindGroupLayout* layouts,
                           uint32_t layoutCount);
  void makeEnvironmentPipelines();
  void makeMipPipelines();
  void makeVolumePipelines();
  void makeFrameResources();
  void makeScenePipelines();
  void makeShadowPipelines();
  void makeRenderPipeline(WGPURenderPipeline& slot, const RenderRecipe& recipe);
  void makeFrameBindGroups();
  void releaseFrameBindGroups();
  // Draws the batches of shadow view `view` into its pass (ModelRendererFrame.cpp).
  void drawShadowBatches(WGPURenderPassEncoder pass, uint32_t view);
  WGPUShaderModule module(std::string_view name);
  WGPUPipelineLayout pipelineLayout(std::initializer_list<WGPUBindGroupLayout> layouts);

  WGPUDevice device_;
  WGPUQueue queue_ = nullptr;
  WGPUTextureFormat colorFormat_;
  unsigned sampleCount_;
  ModelRendererOptions options_;  // with the clamped values
  ModelRendererLimits limits_;
  bool hasBc_ = false;
  ModelPipelines pipelines_;

  // Buffers.
  WGPUBuffer frameUniform_ = nullptr;
  WGPUBuffer glowFrameUniform_ = nullptr;
  WGPUBuffer shadowViewsUniform_ = nullptr;
  WGPUBuffer joints_ = nullptr;
  WGPUBuffer morphWeights_ = nullptr;
  WGPUBuffer clusters_ = nullptr;
  WGPUBuffer lights_ = nullptr;
  WGPUBuffer storagePlaceholder_ = nullptr;
  WGPUBuffer skyLevels_ = nullptr;
  WGPUBuffer draws_ = nullptr;
  WGPUBuffer instances_ = nullptr;
  WGPUBuffer posed_ = nullptr;

  // Samplers.
  WGPUSampler textureSampler_ = nullptr;
  WGPUSampler shadowSampler_ = nullptr;
  WGPUSampler environmentSampler_ = nullptr;
  WGPUSampler probeSampler_ = nullptr;

  // Textures and their views.
  WGPUTexture placeholder2D_ = nullptr;
  WGPUTextureView placeholder2DView_ = nullptr;
  WGPUTexture placeholderArray_ = nullptr;
  WGPUTextureView placeholderArrayView_ = nullptr;
  WGPUTexture lightmapPlaceholder_ = nullptr;
  WGPUTextureView lightmapPlaceholderView_ = nullptr;
  WGPUTexture skyCube_ = nullptr;
  WGPUTextureView skyCubeView_ = nullptr;
  std::array<WGPUTextureView, 7> skyMipViews_{};
  WGPUTexture reflectionCubes_ = nullptr;
  WGPUTextureView reflectionCubesView_ = nullptr;
  uint32_t reflectionSlots_ = 0;
  WGPUTexture shadowMaps_ = nullptr;
  WGPUTextureView shadowMapsView_ = nullptr;
  std::vector<WGPUTextureView> shadowLayerViews_;

  // Bind group layouts.
  WGPUBindGroupLayout frameLayout_ = nullptr;
  WGPUBindGroupLayout emptyLayout_ = nullptr;
  WGPUBindGroupLayout drawLayout_ = nullptr;
  WGPUBindGroupLayout modelLayout_ = nullptr;
  WGPUBindGroupLayout poseJobLayout_ = nullptr;
  WGPUBindGroupLayout poseStreamLayout_ = nullptr;
  WGPUBindGroupLayout unpackLayout_ = nullptr;
  WGPUBindGroupLayout mipLayout_ = nullptr;
  WGPUBindGroupLayout shadowViewLayout_ = nullptr;
  WGPUBindGroupLayout maskLayout_ = nullptr;
  WGPUBindGroupLayout volumeLayout_ = nullptr;
  WGPUBindGroupLayout skyLayout_ = nullptr;
  WGPUBindGroupLayout probePrefilterLayout_ = nullptr;
  WGPUBindGroupLayout probeDownsampleLayout_ = nullptr;

  // Bind groups.
  WGPUBindGroup emptyGroup_ = nullptr;
  std::array<WGPUBindGroup, 7> skyGroups_{};
  WGPUBindGroup shadowViewGroup_ = nullptr;
  WGPUBindGroup drawsGroup_ = nullptr;
  WGPUBindGroup frameGroup_ = nullptr;
  WGPUBindGroup frameGroupNoSurfaces_ = nullptr;  // for passes that write the surfaces
  WGPUBindGroup frameGroupNoMask_ = nullptr;      // maskedShadows: for the mask pass
  WGPUBindGroup glowFrameGroup_ = nullptr;        // glow: the glow frame uniform at binding 0
  FrameTextures frameTextures_;

  std::unique_ptr<ModelTextureWork> textureWork_;  // BC7 packing and the mip queue

  // Frame preparation's state: the planner, the pose jobs and their bind group.
  std::unique_ptr<FramePlanner> planner_;
  WGPUBuffer poseJobs_ = nullptr;
  uint32_t poseJobCapacity_ = 0;
  WGPUBindGroup poseJobGroup_ = nullptr;
  std::vector<uint8_t> poseStaging_;  // the jobs at their stride
  uint32_t drawCapacity_ = 1;
  uint32_t instanceCapacity_ = 1;
  uint64_t posedCapacity_ = 64;
  bool environmentReady_ = false;

  // Sky, probes, lights and shadows between frames.
  uint64_t frameCount_ = 0;
  SkyInputs sky_{};
  ReflectionSlots reflections_;
  LightSlots lightSlots_{};
  std::vector<Light> lightRecords_ = std::vector<Light>(Frame::kMaxLights);
  uint32_t lightCount_ = 0;
  uint32_t shadowViewCount_ = 0;
  std::unique_ptr<LightClusters> lightClusters_ = std::make_unique<LightClusters>();
  std::vector<uint32_t> clusterUpload_ = std::vector<uint32_t>(size_t{kClusterCount} * 8);
};

}  // namespace dorv
