#include "dorv/gpu/UiCanvasRenderer.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "dorv/gpu/GlyphAtlasPages.h"
#include "dorv/gpu/GpuRelease.h"
#include "dorv/gpu/ShaderLibrary.h"
#include "dorv/ui/canvas/Canvas.h"
#include "dorv/ui/canvas/Srgb.h"

namespace dorv {

namespace {

constexpr std::uint64_t kShapeBytes = sizeof(ui::Shape);
constexpr std::uint64_t kEntryBytes = sizeof(ui::Float4);
constexpr std::uint64_t kInfoBytes = 16;
constexpr std::uint64_t kViewBytes = 80;
constexpr std::uint64_t kMinimumBufferBytes = 256;

template <typename T>
void release(T& object, void (*releaseFunction)(T)) {
  if (object) releaseFunction(object);
  object = nullptr;
}

WGPUTexture onePixelTexture(WGPUDevice device, WGPUQueue queue, WGPUTextureFormat format,
                            const char* name) {
  WGPUTextureDescriptor desc{};
  desc.label = label(name);
  desc.usage = WGPUTextureUsage_TextureBinding | WGPUTextureUsage_CopyDst;
  desc.size = {1, 1, 1};
  desc.format = format;
  WGPUTexture texture = wgpuDeviceCreateTexture(device, &desc);
  const std::uint8_t transparent[4] = {0, 0, 0, 0};
  WGPUTexelCopyTextureInfo destination{};
  destination.texture = texture;
  WGPUTexelCopyBufferLayout layout{};
  layout.bytesPerRow = 4;
  layout.rowsPerImage = 1;
  WGPUExtent3D size{1, 1, 1};
  wgpuQueueWriteTexture(queue, &destination, transparent, sizeof transparent, &layout, &size);
  return texture;
}

WGPUTextureView viewOf(WGPUTexture texture, WGPUTextureViewDimension dimension) {
  WGPUTextureViewDescriptor desc{};
  desc.dimension = dimension;
  return wgpuTextureCreateView(texture, &desc);
}

void replaceView(WGPUTextureView& slot, WGPUTextureView view) {
  if (view) wgpuTextureViewAddRef(view);
  if (slot) wgpuTextureViewRelease(slot);
  slot = view;
}

}  // namespace

void CanvasBuffers::release() {
  if (bindGroup) wgpuBindGroupRelease(bindGroup);
  bindGroup = nullptr;
  dropBuffer(shapes);
  dropBuffer(data);
  dropBuffer(info);
  shapesCapacity = dataCapacity = 0;
  uploaded = false;
}

UiCanvasRenderer::UiCanvasRenderer(WGPUDevice device, WGPUTextureFormat format,
                                   const PipelineFactory& factory, bool encodeOutput)
    : device_(device), glyphPagesOf_(canvasGlyphPages()) {
  wgpuDeviceAddRef(device_);
  queue_ = wgpuDeviceGetQueue(device_);
  WGPULimits limits{};
  if (wgpuDeviceGetLimits(device_, &limits) == WGPUStatus_Success && limits.maxTextureArrayLayers &&
      limits.maxTextureArrayLayers != WGPU_LIMIT_U32_UNDEFINED) {
    maxLayers_ = limits.maxTextureArrayLayers;
  }
  createLayouts();
  createPipeline(format, factory, encodeOutput);
  createPlaceholders();

  WGPUSamplerDescriptor sampler{};
  sampler.label = label("UI canvas sampler");
  sampler.magFilter = WGPUFilterMode_Linear;
  sampler.minFilter = WGPUFilterMode_Linear;
  sampler.mipmapFilter = WGPUMipmapFilterMode_Linear;
  sampler.lodMinClamp = 0.0f;
  sampler.lodMaxClamp = 32.0f;
  sampler_ = wgpuDeviceCreateSampler(device_, &sampler);

  WGPUBufferDescriptor view{};
  view.label = label("UI canvas view");
  view.usage = WGPUBufferUsage_Uniform | WGPUBufferUsage_CopyDst;
  view.size = kViewBytes;
  viewBuffer_ = wgpuDeviceCreateBuffer(device_, &view);
  writeView();
  rebuildBindGroup0();
}

UiCanvasRenderer::~UiCanvasRenderer() {
  for (PageSet& set : pageSets_) releasePageSet(set);
  release(bindGroup0_, wgpuBindGroupRelease);
  for (WGPUTextureView* slot : {&atlas0_, &atlas1_, &preview_, &backdrop_, &atlas2_}) {
    release(*slot, wgpuTextureViewRelease);
  }
  dropTexture(arrayPlaceholder_);
  dropTexture(flatPlaceholder_);
  dropTexture(previewPlaceholder_);
  dropBuffer(viewBuffer_);
  release(sampler_, wgpuSamplerRelease);
  release(pipeline_, wgpuRenderPipelineRelease);
  release(layout0_, wgpuBindGroupLayoutRelease);
  release(layout1_, wgpuBindGroupLayoutRelease);
  release(queue_, wgpuQueueRelease);
  release(device_, wgpuDeviceRelease);
}

void UiCanvasRenderer::createLayouts() {
  auto texture = [](std::uint32_t binding, WGPUTextureViewDimension dimension) {
    WGPUBindGroupLayoutEntry entry{};
    entry.binding = binding;
    entry.visibility = WGPUShaderStage_Fragment;
    entry.texture.sampleType = WGPUTextureSampleType_Float;
    entry.texture.viewDimension = dimension;
    return entry;
  };
  auto buffer = [](std::uint32_t binding, WGPUBufferBindingType type, WGPUShaderStage stages,
                   std::uint64_t size) {
    WGPUBindGroupLayoutEntry entry{};
    entry.binding = binding;
    entry.visibility = stages;
    entry.buffer.type = type;
    entry.buffer.minBindingSize = size;
    return entry;
  };
  WGPUBindGroupLayoutEntry sampler{};
  sampler.binding = 2;
  sampler.visibility = WGPUShaderStage_Fragment;
  sampler.sampler.type = WGPUSamplerBindingType_Filtering;
  const WGPUShaderStage both = WGPUShaderStage_Vertex | WGPUShaderStage_Fragment;
  const WGPUBindGroupLayoutEntry shared[] = {
      texture(0, WGPUTextureViewDimension_2DArray),
      texture(1, WGPUTextureViewDimension_2DArray),
      sampler,
      texture(3, WGPUTextureViewDimension_2D),
      buffer(4, WGPUBufferBindingType_Uniform, both, kViewBytes),
      texture(5, WGPUTextureViewDimension_2D),
      texture(6, WGPUTextureViewDimension_2DArray),
  };
  WGPUBindGroupLayoutDescriptor desc0{};
  desc0.label = label("UI canvas shared");
  desc0.entryCount = std::size(shared);
  desc0.entries = shared;
  layout0_ = wgpuDeviceCreateBindGroupLayout(device_, &desc0);

  const WGPUBindGroupLayoutEntry perCanvas[] = {
      buffer(0, WGPUBufferBindingType_ReadOnlyStorage, WGPUShaderStage_Fragment, kShapeBytes),
      buffer(1, WGPUBufferBindingType_ReadOnlyStorage, both, kEntryBytes),
      buffer(2, WGPUBufferBindingType_Uniform, both, kInfoBytes),
  };
  WGPUBindGroupLayoutDescriptor desc1{};
  desc1.label = label("UI canvas buffers");
  desc1.entryCount = std::size(perCanvas);
  desc1.entries = perCanvas;
  layout1_ = wgpuDeviceCreateBindGroupLayout(device_, &desc1);
}

void UiCanvasRenderer::createPipeline(WGPUTextureFormat format, const PipelineFactory& factory,
                                      bool encodeOutput) {
  const std::string code = std::string(ui::kSrgbWgslConstants) + ShaderLibrary::compose("canvas.wgsl");
  WGPUShaderSourceWGSL source{};
  source.code = {code.data(), code.size()};
  WGPUShaderModuleDescriptor moduleDesc{};
  moduleDesc.nextInChain = &source.chain;
  moduleDesc.label = label("canvas.wgsl");
  WGPUShaderModule module = wgpuDeviceCreateShaderModule(device_, &moduleDesc);

  WGPUBindGroupLayout layouts[] = {layout0_, layout1_};
  WGPUPipelineLayoutDescriptor layoutDesc{};
  layoutDesc.label = label("UI canvas");
  layoutDesc.bindGroupLayoutCount = 2;
  layoutDesc.bindGroupLayouts = layouts;
  WGPUPipelineLayout layout = wgpuDeviceCreatePipelineLayout(device_, &layoutDesc);

  // Every float-four of the record, one attribute each, at locations 0..13 in record order
  // except that uv (offset 176) is location 3.
  constexpr std::uint32_t kAttributes = 14;
  WGPUVertexAttribute attributes[kAttributes]{};
  const std::uint64_t offsets[kAttributes] = {
      offsetof(ui::Shape, quad),     offsetof(ui::Shape, transform), offsetof(ui::Shape, placement),
      offsetof(ui::Shape, uv),       offsetof(ui::Shape, box),       offsetof(ui::Shape, radii),
      offsetof(ui::Shape, box2),     offsetof(ui::Shape, radii2),    offsetof(ui::Shape, fill),
      offsetof(ui::Shape, stroke),   offsetof(ui::Shape, paint),     offsetof(ui::Shape, geometry),
      offsetof(ui::Shape, texture),  offsetof(ui::Shape, params)};
  for (std::uint32_t i = 0; i < kAttributes; ++i) {
    attributes[i].format = WGPUVertexFormat_Float32x4;
    attributes[i].offset = offsets[i];
    attributes[i].shaderLocation = i;
  }
  WGPUVertexBufferLayout shapes{};
  shapes.stepMode = WGPUVertexStepMode_Instance;
  shapes.arrayStride = kShapeBytes;
  shapes.attributeCount = kAttributes;
  shapes.attributes = attributes;

  WGPUBlendState blend{};
  blend.color = {WGPUBlendOperation_Add, WGPUBlendFactor_One, WGPUBlendFactor_OneMinusSrcAlpha};
  blend.alpha = blend.color;
  WGPUColorTargetState target{};
  target.format = format;
  target.blend = &blend;
  WGPUFragmentState fragment{};
  fragment.module = module;
  fragment.entryPoint = label(encodeOutput ? "canvasFragmentEncoded" : "canvasFragment");
  fragment.targetCount = 1;
  fragment.targets = &target;

  WGPURenderPipelineDescriptor desc{};
  desc.label = label("UI canvas");
  desc.layout = layout;
  desc.vertex.module = module;
  desc.vertex.entryPoint = label("canvasVertex");
  desc.vertex.bufferCount = 1;
  desc.vertex.buffers = &shapes;
  desc.primitive.topology = WGPUPrimitiveTopology_TriangleStrip;
  desc.primitive.cullMode = WGPUCullMode_None;
  desc.fragment = &fragment;
  pipeline_ = factory ? factory(desc) : nullptr;
  wgpuPipelineLayoutRelease(layout);
  wgpuShaderModuleRelease(module);
}

void UiCanvasRenderer::createPlaceholders() {
  arrayPlaceholder_ = onePixelTexture(device_, queue_, WGPUTextureFormat_RGBA8Unorm, "UI canvas layers");
  flatPlaceholder_ = onePixelTexture(device_, queue_, WGPUTextureFormat_RGBA8Unorm, "UI canvas image");
  previewPlaceholder_ =
      onePixelTexture(device_, queue_, WGPUTextureFormat_RGBA8UnormSrgb, "UI canvas preview");
  atlas0_ = placeholderView(true);
  atlas1_ = placeholderView(true);
  atlas2_ = placeholderView(true);
  backdrop_ = placeholderView(false);
  preview_ = viewOf(previewPlaceholder_, WGPUTextureViewDimension_2D);
}

WGPUTextureView UiCanvasRenderer::placeholderView(bool array) {
  return array ? viewOf(arrayPlaceholder_, WGPUTextureViewDimension_2DArray)
               : viewOf(flatPlaceholder_, WGPUTextureViewDimension_2D);
}

void UiCanvasRenderer::rebuildBindGroup0() {
  ++generation_;
  release(bindGroup0_, wgpuBindGroupRelease);
  if (!preview_ || !backdrop_ || !layout0_) return;
  WGPUBindGroupEntry entries[7]{};
  WGPUTextureView views[7] = {atlas0_, atlas1_, nullptr, preview_, nullptr, backdrop_, atlas2_};
  for (std::uint32_t i = 0; i < 7; ++i) {
    entries[i].binding = i;
    entries[i].textureView = views[i];
  }
  entries[2].sampler = sampler_;
  entries[4].buffer = viewBuffer_;
  entries[4].size = kViewBytes;
  WGPUBindGroupDescriptor desc{};
  desc.label = label("UI canvas shared");
  desc.layout = layout0_;
  desc.entryCount = 7;
  desc.entries = entries;
  bindGroup0_ = wgpuDeviceCreateBindGroup(device_, &desc);
}

void UiCanvasRenderer::writeView() {
  ++generation_;
  float record[20] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  std::memcpy(record + 16, flags_, sizeof flags_);
  wgpuQueueWriteBuffer(queue_, viewBuffer_, 0, record, sizeof record);
}

void UiCanvasRenderer::setAtlasView(WGPUTextureView view, int index, bool paired) {
  if (!view || (index != 0 && index != 1)) return;
  replaceView(index == 0 ? atlas0_ : atlas1_, view);
  rebuildBindGroup0();
  float& flag = flags_[index == 0 ? 2 : 3];
  if ((flag > 0.5f) != paired) {
    flag = paired ? 1.0f : 0.0f;
    writeView();
  }
}

void UiCanvasRenderer::setPreview(WGPUTextureView view) {
  release(preview_, wgpuTextureViewRelease);
  dropTexture(previewPlaceholder_);
  if (view) {
    replaceView(preview_, view);
  } else {
    previewPlaceholder_ =
        onePixelTexture(device_, queue_, WGPUTextureFormat_RGBA8UnormSrgb, "UI canvas preview");
    preview_ = viewOf(previewPlaceholder_, WGPUTextureViewDimension_2D);
  }
  rebuildBindGroup0();
}

void UiCanvasRenderer::setBackdrop(WGPUTextureView view, bool encoded) {
  const bool bound = view != nullptr;
  const bool changed = bound ? view != backdrop_ : flags_[1] > 0.5f;
  if (changed) {
    if (bound) {
      replaceView(backdrop_, view);
    } else {
      release(backdrop_, wgpuTextureViewRelease);
      backdrop_ = placeholderView(false);
    }
    rebuildBindGroup0();
  }
  const float x = encoded ? 1.0f : 0.0f;
  const float y = bound ? 1.0f : 0.0f;
  if (flags_[0] != x || flags_[1] != y) {
    flags_[0] = x;
    flags_[1] = y;
    writeView();
  }
}

void UiCanvasRenderer::releasePageSet(PageSet& set) {
  release(set.view, wgpuTextureViewRelease);
  dropTexture(set.texture);
}

WGPUTexture UiCanvasRenderer::glyphTexture(const GlyphPages& pages) const {
  for (const PageSet& set : pageSets_) {
    if (set.key == &pages && !set.atlas.expired()) return set.texture;
  }
  return nullptr;
}

void UiCanvasRenderer::uploadGlyphPages(const std::shared_ptr<const GlyphPages>& pages,
                                        std::uint64_t& uploadedBytes) {
  if (!pages) return;
  // Sets of atlases that are gone are dropped; a new atlas gets a set.
  std::erase_if(pageSets_, [](PageSet& set) {
    if (!set.atlas.expired()) return false;
    releasePageSet(set);
    return true;
  });
  auto found = std::find_if(pageSets_.begin(), pageSets_.end(),
                            [&](const PageSet& set) { return set.key == pages.get(); });
  if (found == pageSets_.end()) {
    PageSet added;
    added.atlas = pages;
    added.key = pages.get();
    pageSets_.push_back(std::move(added));
    found = pageSets_.end() - 1;
  }
  PageSet& set = *found;

  const std::uint32_t count =
      std::min<std::uint32_t>(maxLayers_, static_cast<std::uint32_t>(std::max(pages->pageCount(), 0)));
  if (!set.texture || set.capacity < count || set.generation != pages->generation()) {
    std::uint32_t capacity = 4;
    while (capacity < count) capacity *= 2;
    capacity = std::min(capacity, maxLayers_);
    releasePageSet(set);
    WGPUTextureDescriptor desc{};
    desc.label = label("Glyph atlas");
    desc.usage = WGPUTextureUsage_CopyDst | WGPUTextureUsage_TextureBinding;
    desc.size = {GlyphPages::kPageSize, GlyphPages::kPageSize, capacity};
    desc.format = WGPUTextureFormat_RG8Unorm;
    set.texture = wgpuDeviceCreateTexture(device_, &desc);
    set.view = viewOf(set.texture, WGPUTextureViewDimension_2DArray);
    set.capacity = capacity;
    set.versions.assign(capacity, 0);
    set.present.assign(capacity, false);
    set.generation = pages->generation();
  }
  if (atlas2_ != set.view) {
    replaceView(atlas2_, set.view);
    rebuildBindGroup0();
  }
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint64_t version = pages->pageVersion(static_cast<int>(i));
    if (set.present[i] && version <= set.versions[i]) continue;
    const std::span<const std::uint8_t> texels = pages->pageTexels(static_cast<int>(i));
    if (texels.size() < GlyphPages::kPageBytes) continue;
    WGPUTexelCopyTextureInfo destination{};
    destination.texture = set.texture;
    destination.origin = {0, 0, i};
    WGPUTexelCopyBufferLayout layout{};
    layout.bytesPerRow = GlyphPages::kPageSize * 2;
    layout.rowsPerImage = GlyphPages::kPageSize;
    WGPUExtent3D size{GlyphPages::kPageSize, GlyphPages::kPageSize, 1};
    wgpuQueueWriteTexture(queue_, &destination, texels.data(), GlyphPages::kPageBytes, &layout, &size);
    uploadedBytes += GlyphPages::kPageBytes;
    set.versions[i] = version;
    set.present[i] = true;
  }
}

bool UiCanvasRenderer::draw(WGPUCommandEncoder encoder, WGPUTextureView target,
                            const ui::Canvas& canvas, CanvasBuffers& buffers,
                            std::uint64_t& uploadedBytes, const WGPUPassTimestampWrites* timestamps,
                            bool loadExisting) {
  if (glyphPagesOf_) uploadGlyphPages(glyphPagesOf_(canvas), uploadedBytes);
  if (!pipeline_ || !bindGroup0_) return false;
  const bool current = buffers.uploaded && buffers.revision == canvas.revision();
  if (loadExisting ? canvas.shapes().empty() : current && buffers.generation == generation_) {
    return false;
  }

  const std::uint64_t shapeBytes = canvas.shapes().size() * kShapeBytes;
  const std::uint64_t dataBytes = canvas.data().size() * kEntryBytes;
  bool made = false;
  auto ensure = [&](WGPUBuffer& buffer, std::uint64_t& capacity, std::uint64_t needed,
                    WGPUBufferUsage usage, const char* name) {
    if (buffer && capacity >= needed) return;
    dropBuffer(buffer);
    capacity = std::max({needed, 2 * capacity, kMinimumBufferBytes});
    WGPUBufferDescriptor desc{};
    desc.label = label(name);
    desc.usage = usage;
    desc.size = capacity;
    buffer = wgpuDeviceCreateBuffer(device_, &desc);
    made = true;
  };
  ensure(buffers.shapes, buffers.shapesCapacity, shapeBytes,
         WGPUBufferUsage_Vertex | WGPUBufferUsage_Storage | WGPUBufferUsage_CopyDst, "UI canvas shapes");
  ensure(buffers.data, buffers.dataCapacity, dataBytes,
         WGPUBufferUsage_Storage | WGPUBufferUsage_CopyDst, "UI canvas data");
  if (!buffers.info) {
    WGPUBufferDescriptor desc{};
    desc.label = label("UI canvas info");
    desc.usage = WGPUBufferUsage_Uniform | WGPUBufferUsage_CopyDst;
    desc.size = kInfoBytes;
    buffers.info = wgpuDeviceCreateBuffer(device_, &desc);
    made = true;
  }
  if (made || !buffers.bindGroup) {
    release(buffers.bindGroup, wgpuBindGroupRelease);
    WGPUBindGroupEntry entries[3]{};
    WGPUBuffer whole[3] = {buffers.shapes, buffers.data, buffers.info};
    for (std::uint32_t i = 0; i < 3; ++i) {
      entries[i].binding = i;
      entries[i].buffer = whole[i];
    }
    WGPUBindGroupDescriptor desc{};
    desc.label = label("UI canvas buffers");
    desc.layout = layout1_;
    desc.entryCount = 3;
    desc.entries = entries;
    buffers.bindGroup = wgpuDeviceCreateBindGroup(device_, &desc);
  }
  if (!current || made) {
    if (shapeBytes) wgpuQueueWriteBuffer(queue_, buffers.shapes, 0, canvas.shapes().data(), shapeBytes);
    if (dataBytes) wgpuQueueWriteBuffer(queue_, buffers.data, 0, canvas.data().data(), dataBytes);
    const float info[4] = {canvas.width(), canvas.height(), 0.0f, 0.0f};
    wgpuQueueWriteBuffer(queue_, buffers.info, 0, info, kInfoBytes);
    uploadedBytes += shapeBytes + dataBytes + kInfoBytes;
  }

  WGPURenderPassColorAttachment colour{};
  colour.view = target;
  colour.loadOp = loadExisting ? WGPULoadOp_Load : WGPULoadOp_Clear;
  colour.storeOp = WGPUStoreOp_Store;
  colour.clearValue = {0.0, 0.0, 0.0, 0.0};
  WGPURenderPassDescriptor passDesc{};
  passDesc.label = label("UI canvas");
  passDesc.colorAttachmentCount = 1;
  passDesc.colorAttachments = &colour;
  passDesc.timestampWrites = timestamps;
  WGPURenderPassEncoder pass = wgpuCommandEncoderBeginRenderPass(encoder, &passDesc);
  if (shapeBytes) {
    wgpuRenderPassEncoderSetPipeline(pass, pipeline_);
    wgpuRenderPassEncoderSetBindGroup(pass, 0, bindGroup0_, 0, nullptr);
    wgpuRenderPassEncoderSetBindGroup(pass, 1, buffers.bindGroup, 0, nullptr);
    wgpuRenderPassEncoderSetVertexBuffer(pass, 0, buffers.shapes, 0, shapeBytes);
    wgpuRenderPassEncoderDraw(pass, 4, static_cast<std::uint32_t>(canvas.shapes().size()), 0, 0);
  }
  wgpuRenderPassEncoderEnd(pass);
  wgpuRenderPassEncoderRelease(pass);
  buffers.uploaded = true;
  buffers.revision = canvas.revision();
  buffers.generation = generation_;
  return true;
}

}  // namespace dorv
