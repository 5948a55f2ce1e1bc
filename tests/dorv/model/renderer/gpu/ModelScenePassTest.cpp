// A scene variant drawn on the software Vulkan driver: vertexMain places a triangle through its
// draw record and the instance list, the provisional fragmentMain lights its base colour with
// the hemisphere, and the variant bits choose the front face and the culling.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ModelRendererGpu.h"
#include "OffscreenPass.h"
#include "dorv/model/FrameRecords.h"
#include "dorv/model/renderer/ModelRenderer.h"

namespace dorv::test {
namespace {

using ModelScenePass = ModelRendererGpuTest;

// One vertex of the attribute stream as the upload packs it (32 bytes).
struct PackedAttributes {
  int16_t normal[2];        // octahedral, snorm16
  uint16_t color[4];        // unorm16
  float uv[2];
  uint16_t emissive[4];     // half floats: rgb, texture layer
  uint8_t material[4];      // roughness, metalness, 0, 0
};

// The objects a model's bind group (group 2) needs, with nothing in them.
struct EmptyModel {
  EmptyModel(WGPUDevice device, WGPUBindGroupLayout layout) {
    WGPUTextureDescriptor textureDesc{};
    textureDesc.usage = WGPUTextureUsage_TextureBinding;
    textureDesc.size = {1, 1, 1};
    textureDesc.format = WGPUTextureFormat_RGBA8Unorm;
    texture = wgpuDeviceCreateTexture(device, &textureDesc);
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
  ~EmptyModel() {
    wgpuBindGroupRelease(group);
    wgpuBufferRelease(storage);
    wgpuSamplerRelease(sampler);
    wgpuTextureViewRelease(view);
    wgpuTextureViewRelease(arrayView);
    wgpuTextureRelease(texture);
  }
  WGPUTexture texture;
  WGPUTextureView arrayView;
  WGPUTextureView view;
  WGPUSampler sampler;
  WGPUBuffer storage;
  WGPUBindGroup group;
};

WGPUBuffer vertexBuffer(WGPUDevice device, WGPUQueue queue, const void* data, uint64_t size,
                        WGPUBufferUsage usage) {
  WGPUBufferDescriptor desc{};
  desc.usage = usage | WGPUBufferUsage_CopyDst;
  desc.size = size;
  WGPUBuffer buffer = wgpuDeviceCreateBuffer(device, &desc);
  wgpuQueueWriteBuffer(queue, buffer, 0, data, size);
  return buffer;
}

TEST_F(ModelScenePass, PlacesAndShadesATriangle) {
  ModelRendererOptions options;
  options.linearOutput = true;  // the target gets the shaded colour as it is
  ModelRenderer renderer(device(), WGPUTextureFormat_RGBA8UnormSrgb, 1, options);
  WGPUQueue queue = gpu_->queue;

  Frame frame{};
  frame.viewProjection = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  frame.eye = {0, 0, 0, 1};  // exposure 1
  frame.sky = {0.4f, 0.6f, 0.8f, 0};
  frame.ground = {0.2f, 0.2f, 0.0f, 0};
  wgpuQueueWriteBuffer(queue, renderer.frameBuffer(), 0, &frame, sizeof(frame));

  // The draw moves the triangle right by 0.5 and tints it; the instance list names slot 0.
  Draw draw{};
  draw.model = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0.5f, 0, 0, 1};
  draw.normal0 = {1, 0, 0, 0};
  draw.normal1 = {0, 1, 0, 0};
  draw.normal2 = {0, 0, 1, 0};
  draw.params = {-1, 0, 0, 0};
  draw.baseColor = {1.0f, 0.5f, 0.25f, 1};
  draw.emissive = {1, 1, 1, 0};
  draw.pbr = {1, 1, 1, 0};
  draw.maps[0] = draw.maps[1] = draw.maps[2] = draw.maps[3] = -1;
  wgpuQueueWriteBuffer(queue, renderer.drawsBuffer(), 0, &draw, sizeof(draw));
  const uint32_t slot = 0;
  wgpuQueueWriteBuffer(queue, renderer.instancesBuffer(), 0, &slot, 4);

  // A counter-clockwise triangle at depth 0.5 over the left of the screen, facing +y.
  const float positions[] = {-1.0f, -1.0f, 0.5f, 0.0f, -1.0f, 0.5f, -0.5f, 1.0f, 0.5f};
  PackedAttributes attributes[3]{};
  for (PackedAttributes& vertex : attributes) {
    vertex.normal[0] = 0;
    vertex.normal[1] = 32767;  // octahedral (0, 1): straight up
    for (uint16_t& channel : vertex.color) channel = 0xFFFF;
    vertex.emissive[3] = 0xBC00;  // layer -1: no texture
  }
  static_assert(sizeof(PackedAttributes) == 32);
  const uint32_t indices[] = {0, 1, 2};
  WGPUBuffer positionBuffer =
      vertexBuffer(device(), queue, positions, sizeof(positions), WGPUBufferUsage_Vertex);
  WGPUBuffer attributeBuffer =
      vertexBuffer(device(), queue, attributes, sizeof(attributes), WGPUBufferUsage_Vertex);
  WGPUBuffer indexBuffer =
      vertexBuffer(device(), queue, indices, sizeof(indices), WGPUBufferUsage_Index);
  EmptyModel model(device(), renderer.modelLayout());

  // The front face is lit by the sky alone (normal up), tinted by the draw's base colour; a
  // back face turns its normal down, to the ground.
  const Vec4 front{0.4f, 0.3f, 0.2f, 0};
  const Vec4 back{0.2f, 0.1f, 0.0f, 0};
  const Vec4 black{0, 0, 0, 0};
  struct Case {
    uint32_t variant;
    Vec4 color;
  };
  // The triangle is counter-clockwise: a back face for the mirrored variants, culled when
  // single-sided.
  for (const Case& c : {Case{0, front}, Case{1, back}, Case{2, front}, Case{3, black}}) {
    SCOPED_TRACE(c.variant);
    WGPURenderPipeline pipeline = renderer.pipelines().render[c.variant];
    ASSERT_NE(pipeline, nullptr);
    auto scene = [&](WGPURenderPassEncoder pass) {
      wgpuRenderPassEncoderSetPipeline(pass, pipeline);
      wgpuRenderPassEncoderSetBindGroup(pass, 0, renderer.frameBindGroup(), 0, nullptr);
      wgpuRenderPassEncoderSetBindGroup(pass, 1, renderer.drawsBindGroup(), 0, nullptr);
      wgpuRenderPassEncoderSetBindGroup(pass, 2, model.group, 0, nullptr);
      wgpuRenderPassEncoderSetVertexBuffer(pass, 0, positionBuffer, 0, sizeof(positions));
      wgpuRenderPassEncoderSetVertexBuffer(pass, 1, attributeBuffer, 0, sizeof(attributes));
      wgpuRenderPassEncoderSetIndexBuffer(pass, indexBuffer, WGPUIndexFormat_Uint32, 0,
                                          sizeof(indices));
      wgpuRenderPassEncoderDrawIndexed(pass, 3, 1, 0, 0, 0);
    };
    CapturedFrame captured;
    ASSERT_TRUE(drawOffscreen(*gpu_, 0.0f, scene, captured)) << gpu_->error;
    EXPECT_TRUE(saveCapture("model-scene-variant-" + std::to_string(c.variant), captured));
    // Moved right by a quarter of the screen: the triangle covers (x 0.5 .. 1.5 of 0 .. 2 NDC).
    expectColor(captured, kEdge / 2 + 2, kEdge - 2, c.color);
    expectColor(captured, 4, kEdge - 2, black);  // where it lay before the draw moved it
    expectColor(captured, kEdge / 4, 2, black);
  }
  EXPECT_EQ(validationErrors(), "");
  for (WGPUBuffer buffer : {positionBuffer, attributeBuffer, indexBuffer}) {
    wgpuBufferRelease(buffer);
  }
}

}  // namespace
}  // namespace dorv::test
