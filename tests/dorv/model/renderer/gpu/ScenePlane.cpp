#include "ScenePlane.h"

#include <cmath>
#include <cstring>

namespace dorv::test {
namespace {

WGPUBuffer filledBuffer(WGPUDevice device, WGPUQueue queue, const void* data, uint64_t size,
                        WGPUBufferUsage usage) {
  WGPUBufferDescriptor desc{};
  desc.usage = usage | WGPUBufferUsage_CopyDst;
  desc.size = (size + 3) / 4 * 4;
  WGPUBuffer buffer = wgpuDeviceCreateBuffer(device, &desc);
  wgpuQueueWriteBuffer(queue, buffer, 0, data, size);
  return buffer;
}

}  // namespace

PackedAttributes plainVertex(const Vec3& normal) {
  PackedAttributes vertex{};
  // Octahedral encoding of the upper hemisphere (every test normal has z >= 0).
  const float sum = std::fabs(normal[0]) + std::fabs(normal[1]) + std::fabs(normal[2]);
  vertex.normal[0] = int16_t(std::lround(normal[0] / sum * 32767));
  vertex.normal[1] = int16_t(std::lround(normal[1] / sum * 32767));
  for (uint16_t& channel : vertex.color) channel = 0xFFFF;
  vertex.emissive[3] = 0xBC00;  // layer -1: no texture
  vertex.material[0] = vertex.material[1] = 255;
  return vertex;
}

Draw plainDraw(const Vec4& baseColor, float roughness, float metalness) {
  Draw draw{};
  draw.model = kIdentity4;
  draw.normal0 = {1, 0, 0, 0};
  draw.normal1 = {0, 1, 0, 0};
  draw.normal2 = {0, 0, 1, 0};
  draw.params = {-1, 0, 0, 0};
  draw.baseColor = baseColor;
  draw.emissive = {1, 1, 1, 0};
  draw.pbr = {roughness, metalness, 1, 0};
  draw.maps[0] = draw.maps[1] = draw.maps[2] = draw.maps[3] = -1;
  draw.previous = kIdentity4;
  return draw;
}

TestModelGroup::TestModelGroup(WGPUDevice device, WGPUQueue queue_, WGPUBindGroupLayout layout)
    : queue(queue_) {
  WGPUTextureDescriptor textureDesc{};
  textureDesc.usage = WGPUTextureUsage_TextureBinding | WGPUTextureUsage_CopyDst;
  textureDesc.size = {1, 1, 1};
  textureDesc.format = WGPUTextureFormat_RGBA8Unorm;
  textureDesc.mipLevelCount = 1;
  textureDesc.sampleCount = 1;
  textureDesc.dimension = WGPUTextureDimension_2D;
  texture = wgpuDeviceCreateTexture(device, &textureDesc);
  const uint8_t white[4] = {255, 255, 255, 255};
  setTexel(white);
  WGPUTextureViewDescriptor arrayDesc{};
  arrayDesc.dimension = WGPUTextureViewDimension_2DArray;
  arrayView = wgpuTextureCreateView(texture, &arrayDesc);
  view = wgpuTextureCreateView(texture, nullptr);
  sampler = wgpuDeviceCreateSampler(device, nullptr);
  WGPUBufferDescriptor bufferDesc{};
  bufferDesc.usage = WGPUBufferUsage_Storage;
  bufferDesc.size = 32;
  storage = wgpuDeviceCreateBuffer(device, &bufferDesc);
  WGPUBindGroupEntry entries[6]{};
  entries[0].binding = 0;
  entries[0].textureView = arrayView;
  entries[1].binding = 1;
  entries[1].sampler = sampler;
  entries[2].binding = 3;
  entries[2].textureView = arrayView;
  entries[3].binding = 4;
  entries[3].buffer = storage;
  entries[4].binding = 6;
  entries[4].buffer = storage;
  entries[5].binding = 7;
  entries[5].textureView = view;
  WGPUBindGroupDescriptor groupDesc{};
  groupDesc.layout = layout;
  groupDesc.entryCount = 6;
  groupDesc.entries = entries;
  group = wgpuDeviceCreateBindGroup(device, &groupDesc);
}

void TestModelGroup::setTexel(const uint8_t rgba[4]) {
  WGPUTexelCopyTextureInfo destination{};
  destination.texture = texture;
  WGPUTexelCopyBufferLayout layout{};
  layout.bytesPerRow = 4;
  layout.rowsPerImage = 1;
  const WGPUExtent3D extent{1, 1, 1};
  wgpuQueueWriteTexture(queue, &destination, rgba, 4, &layout, &extent);
}

TestModelGroup::~TestModelGroup() {
  wgpuBindGroupRelease(group);
  wgpuBufferRelease(storage);
  wgpuSamplerRelease(sampler);
  wgpuTextureViewRelease(view);
  wgpuTextureViewRelease(arrayView);
  wgpuTextureRelease(texture);
}

TestMesh::TestMesh(WGPUDevice device, WGPUQueue queue, const std::vector<float>& positions_,
                   const std::vector<PackedAttributes>& attributes_,
                   const std::vector<uint32_t>& indices_)
    : positionBytes(positions_.size() * 4),
      attributeBytes(attributes_.size() * sizeof(PackedAttributes)),
      indexBytes(indices_.size() * 4),
      indexCount(uint32_t(indices_.size())) {
  positions = filledBuffer(device, queue, positions_.data(), positionBytes, WGPUBufferUsage_Vertex);
  attributes =
      filledBuffer(device, queue, attributes_.data(), attributeBytes, WGPUBufferUsage_Vertex);
  indices = filledBuffer(device, queue, indices_.data(), indexBytes, WGPUBufferUsage_Index);
}

TestMesh::~TestMesh() {
  for (WGPUBuffer buffer : {positions, attributes, indices}) wgpuBufferRelease(buffer);
}

std::vector<float> squarePositions() {
  return {-1, -1, 0, 1, -1, 0, 1, 1, 0, -1, 1, 0};
}

std::vector<uint32_t> squareIndices() { return {0, 1, 2, 0, 2, 3}; }

void drawTestMesh(WGPURenderPassEncoder pass, const ModelRenderer& renderer,
                  WGPURenderPipeline pipeline, const TestModelGroup& model, const TestMesh& mesh,
                  WGPUBindGroup frameGroup) {
  wgpuRenderPassEncoderSetPipeline(pass, pipeline);
  wgpuRenderPassEncoderSetBindGroup(pass, 0, frameGroup ? frameGroup : renderer.frameBindGroup(),
                                    0, nullptr);
  wgpuRenderPassEncoderSetBindGroup(pass, 1, renderer.drawsBindGroup(), 0, nullptr);
  wgpuRenderPassEncoderSetBindGroup(pass, 2, model.group, 0, nullptr);
  wgpuRenderPassEncoderSetVertexBuffer(pass, 0, mesh.positions, 0, mesh.positionBytes);
  wgpuRenderPassEncoderSetVertexBuffer(pass, 1, mesh.attributes, 0, mesh.attributeBytes);
  wgpuRenderPassEncoderSetIndexBuffer(pass, mesh.indices, WGPUIndexFormat_Uint32, 0,
                                      mesh.indexBytes);
  wgpuRenderPassEncoderDrawIndexed(pass, mesh.indexCount, 1, 0, 0, 0);
}

}  // namespace dorv::test
