#include "dorv/gpu/Backdrop.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "dorv/gpu/GpuRelease.h"
#include "dorv/gpu/ShaderLibrary.h"

namespace dorv {

Backdrop::Chain Backdrop::chainFor(std::uint32_t width, std::uint32_t height) {
  if (width < 4 || height < 4) return {};
  Chain chain{width / 2, height / 2, 1};
  const std::uint32_t shortSide = std::min(chain.width, chain.height);
  while ((shortSide >> chain.levels) > 1 && chain.levels < kMaxLevels) ++chain.levels;
  return chain;
}

Backdrop::Backdrop(WGPUDevice device, WGPUTextureFormat format,
                   const UiCanvasRenderer::PipelineFactory& factory)
    : device_(device), format_(format) {
  wgpuDeviceAddRef(device_);
  srgbTarget_ = format == WGPUTextureFormat_RGBA8UnormSrgb || format == WGPUTextureFormat_BGRA8UnormSrgb;

  WGPUBindGroupLayoutEntry entries[2]{};
  entries[0].binding = 0;
  entries[0].visibility = WGPUShaderStage_Fragment;
  entries[0].texture.sampleType = WGPUTextureSampleType_Float;
  entries[0].texture.viewDimension = WGPUTextureViewDimension_2D;
  entries[1].binding = 1;
  entries[1].visibility = WGPUShaderStage_Fragment;
  entries[1].sampler.type = WGPUSamplerBindingType_Filtering;
  WGPUBindGroupLayoutDescriptor layoutDesc{};
  layoutDesc.label = label("Canvas backdrop");
  layoutDesc.entryCount = std::size(entries);
  layoutDesc.entries = entries;
  layout_ = wgpuDeviceCreateBindGroupLayout(device_, &layoutDesc);

  const std::string code = ShaderLibrary::compose("canvas-backdrop.wgsl");
  WGPUShaderSourceWGSL source{};
  source.code = {code.data(), code.size()};
  WGPUShaderModuleDescriptor moduleDesc{};
  moduleDesc.nextInChain = &source.chain;
  moduleDesc.label = label("canvas-backdrop.wgsl");
  WGPUShaderModule module = wgpuDeviceCreateShaderModule(device_, &moduleDesc);
  WGPUPipelineLayoutDescriptor pipelineLayoutDesc{};
  pipelineLayoutDesc.label = label("Canvas backdrop");
  pipelineLayoutDesc.bindGroupLayoutCount = 1;
  pipelineLayoutDesc.bindGroupLayouts = &layout_;
  WGPUPipelineLayout pipelineLayout = wgpuDeviceCreatePipelineLayout(device_, &pipelineLayoutDesc);

  WGPUColorTargetState target{};
  target.format = format;
  target.writeMask = WGPUColorWriteMask_All;
  WGPUFragmentState fragment{};
  fragment.module = module;
  fragment.entryPoint = label("backdropDownsample");
  fragment.targetCount = 1;
  fragment.targets = &target;
  WGPURenderPipelineDescriptor desc{};
  desc.label = label("Canvas backdrop");
  desc.layout = pipelineLayout;
  desc.vertex.module = module;
  desc.vertex.entryPoint = label("backdropVertex");
  desc.primitive.topology = WGPUPrimitiveTopology_TriangleList;
  desc.multisample.count = 1;
  desc.multisample.mask = 0xFFFFFFFFu;
  desc.fragment = &fragment;
  pipeline_ = factory ? factory(desc) : nullptr;
  wgpuPipelineLayoutRelease(pipelineLayout);
  wgpuShaderModuleRelease(module);

  WGPUSamplerDescriptor sampler{};
  sampler.label = label("Canvas backdrop");
  sampler.addressModeU = sampler.addressModeV = sampler.addressModeW = WGPUAddressMode_ClampToEdge;
  sampler.magFilter = WGPUFilterMode_Linear;
  sampler.minFilter = WGPUFilterMode_Linear;
  sampler.mipmapFilter = WGPUMipmapFilterMode_Nearest;
  sampler.lodMinClamp = 0.0f;
  sampler.lodMaxClamp = 32.0f;
  sampler.maxAnisotropy = 1;
  sampler_ = wgpuDeviceCreateSampler(device_, &sampler);
}

Backdrop::~Backdrop() {
  suspend();
  if (sampler_) wgpuSamplerRelease(sampler_);
  if (pipeline_) wgpuRenderPipelineRelease(pipeline_);
  if (layout_) wgpuBindGroupLayoutRelease(layout_);
  wgpuDeviceRelease(device_);
}

void Backdrop::suspend() {
  for (WGPUBindGroup group : levelBindGroups_) wgpuBindGroupRelease(group);
  for (WGPUTextureView view : levelViews_) wgpuTextureViewRelease(view);
  levelBindGroups_.clear();
  levelViews_.clear();
  if (chainView_) wgpuTextureViewRelease(chainView_);
  if (copyView_) wgpuTextureViewRelease(copyView_);
  chainView_ = copyView_ = nullptr;
  // Released, never destroyed: a pass encoded earlier in the frame may still sample the chain
  // through the canvas's bind group, and the texture must live until that pass is submitted.
  releaseTexture(chainTexture_);
  releaseTexture(copyTexture_);
  width_ = height_ = 0;
  chain_ = {};
}

bool Backdrop::ensureSize(std::uint32_t width, std::uint32_t height) {
  if (chainTexture_ && width == width_ && height == height_) return true;
  suspend();
  const Chain chain = chainFor(width, height);
  if (chain.levels == 0) return false;

  WGPUTextureDescriptor copyDesc{};
  copyDesc.label = label("Canvas backdrop copy");
  copyDesc.usage = WGPUTextureUsage_CopyDst | WGPUTextureUsage_TextureBinding;
  copyDesc.dimension = WGPUTextureDimension_2D;
  copyDesc.size = {width, height, 1};
  copyDesc.format = format_;
  copyDesc.mipLevelCount = 1;
  copyDesc.sampleCount = 1;
  copyTexture_ = wgpuDeviceCreateTexture(device_, &copyDesc);
  copyView_ = wgpuTextureCreateView(copyTexture_, nullptr);

  // CopySrc lets a level be read back; the canvas only samples the chain.
  WGPUTextureDescriptor chainDesc = copyDesc;
  chainDesc.label = label("Canvas backdrop chain");
  chainDesc.usage = WGPUTextureUsage_TextureBinding | WGPUTextureUsage_RenderAttachment |
                    WGPUTextureUsage_CopySrc;
  chainDesc.size = {chain.width, chain.height, 1};
  chainDesc.mipLevelCount = chain.levels;
  chainTexture_ = wgpuDeviceCreateTexture(device_, &chainDesc);
  chainView_ = wgpuTextureCreateView(chainTexture_, nullptr);

  for (std::uint32_t level = 0; level < chain.levels; ++level) {
    WGPUTextureViewDescriptor viewDesc{};
    viewDesc.format = format_;
    viewDesc.dimension = WGPUTextureViewDimension_2D;
    viewDesc.baseMipLevel = level;
    viewDesc.mipLevelCount = 1;
    viewDesc.arrayLayerCount = 1;
    viewDesc.aspect = WGPUTextureAspect_All;
    levelViews_.push_back(wgpuTextureCreateView(chainTexture_, &viewDesc));

    WGPUBindGroupEntry entries[2]{};
    entries[0].binding = 0;
    entries[0].textureView = level == 0 ? copyView_ : levelViews_[level - 1];
    entries[1].binding = 1;
    entries[1].sampler = sampler_;
    WGPUBindGroupDescriptor groupDesc{};
    groupDesc.label = label("Canvas backdrop");
    groupDesc.layout = layout_;
    groupDesc.entryCount = 2;
    groupDesc.entries = entries;
    levelBindGroups_.push_back(wgpuDeviceCreateBindGroup(device_, &groupDesc));
  }
  width_ = width;
  height_ = height;
  chain_ = chain;
  return true;
}

bool Backdrop::capture(WGPUCommandEncoder encoder, WGPUTexture target) {
  if (!pipeline_ || !target || wgpuTextureGetFormat(target) != format_ ||
      !(wgpuTextureGetUsage(target) & WGPUTextureUsage_CopySrc)) {
    return false;
  }
  if (!ensureSize(wgpuTextureGetWidth(target), wgpuTextureGetHeight(target))) return false;

  WGPUTexelCopyTextureInfo from{};
  from.texture = target;
  from.aspect = WGPUTextureAspect_All;
  WGPUTexelCopyTextureInfo to = from;
  to.texture = copyTexture_;
  const WGPUExtent3D size{width_, height_, 1};
  wgpuCommandEncoderCopyTextureToTexture(encoder, &from, &to, &size);

  for (std::uint32_t level = 0; level < chain_.levels; ++level) {
    WGPURenderPassColorAttachment colour{};
    colour.view = levelViews_[level];
    colour.depthSlice = WGPU_DEPTH_SLICE_UNDEFINED;
    colour.loadOp = WGPULoadOp_Clear;
    colour.storeOp = WGPUStoreOp_Store;
    colour.clearValue = {0.0, 0.0, 0.0, 0.0};
    WGPURenderPassDescriptor passDesc{};
    passDesc.label = label("Canvas backdrop");
    passDesc.colorAttachmentCount = 1;
    passDesc.colorAttachments = &colour;
    WGPURenderPassEncoder pass = wgpuCommandEncoderBeginRenderPass(encoder, &passDesc);
    wgpuRenderPassEncoderSetPipeline(pass, pipeline_);
    wgpuRenderPassEncoderSetBindGroup(pass, 0, levelBindGroups_[level], 0, nullptr);
    wgpuRenderPassEncoderDraw(pass, 3, 1, 0, 0);
    wgpuRenderPassEncoderEnd(pass);
    wgpuRenderPassEncoderRelease(pass);
  }
  return true;
}

}  // namespace dorv
