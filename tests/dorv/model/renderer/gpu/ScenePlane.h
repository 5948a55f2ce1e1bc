// Drawing test geometry through the model renderer's scene pipelines without an uploaded model:
// vertex streams packed as the upload packs them, a model bind group over a 1 x 1 texture whose
// texel a test may set, and the calls of one indexed draw.
#pragma once

#include <cstdint>
#include <vector>

#include "dorv/gpu/webgpu.h"
#include "dorv/model/FrameRecords.h"
#include "dorv/model/renderer/ModelRenderer.h"

namespace dorv::test {

// One vertex of the attribute stream as the upload packs it (32 bytes).
struct PackedAttributes {
  int16_t normal[2];        // octahedral, snorm16
  uint16_t color[4];        // unorm16
  float uv[2];
  uint16_t emissive[4];     // half floats: rgb, texture layer
  uint8_t material[4];      // roughness, metalness, 0, 0
};
static_assert(sizeof(PackedAttributes) == 32);

// A white vertex without texture (layer -1), rough and not metallic unless the draw says so.
PackedAttributes plainVertex(const Vec3& normal);

// The draw record of an untextured opaque part: identity placement, these material values.
Draw plainDraw(const Vec4& baseColor, float roughness, float metalness);

// The objects a model's bind group (group 2) needs: one 1 x 1 RGBA8 texture layer (white unless
// set) as colour and data texture, a sampler, an empty storage buffer and the lightmap.
struct TestModelGroup {
  TestModelGroup(WGPUDevice device, WGPUQueue queue, WGPUBindGroupLayout layout);
  ~TestModelGroup();
  TestModelGroup(const TestModelGroup&) = delete;
  TestModelGroup& operator=(const TestModelGroup&) = delete;
  void setTexel(const uint8_t rgba[4]);

  WGPUQueue queue;
  WGPUTexture texture;
  WGPUTextureView arrayView;
  WGPUTextureView view;
  WGPUSampler sampler;
  WGPUBuffer storage;
  WGPUBindGroup group;
};

// Vertex and index buffers of one mesh.
struct TestMesh {
  TestMesh(WGPUDevice device, WGPUQueue queue, const std::vector<float>& positions,
           const std::vector<PackedAttributes>& attributes, const std::vector<uint32_t>& indices);
  ~TestMesh();
  TestMesh(const TestMesh&) = delete;
  TestMesh& operator=(const TestMesh&) = delete;

  WGPUBuffer positions;
  WGPUBuffer attributes;
  WGPUBuffer indices;
  uint64_t positionBytes, attributeBytes, indexBytes;
  uint32_t indexCount;
};

// A counter-clockwise square from (-1, -1) to (1, 1) at z 0, every vertex with this normal.
std::vector<float> squarePositions();
std::vector<uint32_t> squareIndices();

// Binds the renderer's frame (or `frameGroup`) and draws bind groups, the model group and the
// mesh, and draws it once with the pipeline.
void drawTestMesh(WGPURenderPassEncoder pass, const ModelRenderer& renderer,
                  WGPURenderPipeline pipeline, const TestModelGroup& model, const TestMesh& mesh,
                  WGPUBindGroup frameGroup = nullptr);

}  // namespace dorv::test
