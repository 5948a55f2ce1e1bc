// Draws instances of dorv::Model through WebGPU. One renderer serves one device, one colour
// format and one sample count. Construction derives the limits (ModelRendererOptions.h), makes
// the GPU objects every frame and model share, and hands every pipeline to the options' hooks,
// which fill the renderer's slots now or later; an empty slot is never bound: the work that
// needs it is skipped. Single-threaded: everything runs on the thread that owns the device.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "dorv/gpu/webgpu.h"
#include "dorv/model/renderer/ModelRendererOptions.h"

namespace dorv {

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

  // Makes the reflection cubes hold at least max(count, 1) probe slots; growing drops every
  // capture and rebuilds the frame bind groups.
  void ensureReflectionSlots(uint32_t count);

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
  // The light records and cluster words the scene pass reads (group 0 bindings 6 and 3), and
  // the sky's environment cube (binding 4).
  WGPUBuffer lightsBuffer() const { return lights_; }
  WGPUBuffer clustersBuffer() const { return clusters_; }
  WGPUTexture skyCubeTexture() const { return skyCube_; }
  // The draw records, the instance list and their bind group (group 1); the model layout
  // (group 2) that every GPU model's bind group follows.
  WGPUBuffer drawsBuffer() const { return draws_; }
  WGPUBuffer instancesBuffer() const { return instances_; }
  WGPUBindGroup drawsBindGroup() const { return drawsGroup_; }
  WGPUBindGroupLayout modelLayout() const { return modelLayout_; }

private:
  struct RenderRecipe;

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
};

}  // namespace dorv
