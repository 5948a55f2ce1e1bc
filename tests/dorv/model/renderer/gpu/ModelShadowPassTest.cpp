// The light step and the shadow passes on the software Vulkan driver: the shadow map grows to
// the views prepared (rebuilding the frame bind group), each view's pass clears its layer, and
// without views no pass is encoded.
#include <gtest/gtest.h>

#include <vector>

#include "ModelRendererGpu.h"
#include "TextureReadback.h"
#include "dorv/model/renderer/ModelRenderer.h"

namespace dorv::test {
namespace {

using ModelShadowPass = ModelRendererGpuTest;

constexpr uint32_t kMapSize = 32;

ModelView cameraView(std::span<const SceneLight> lights) {
  ModelView view;
  view.eye = {0, 1, 8};
  Mat4 projection{};  // reversed depth, near 0.1, far 100
  projection[0] = projection[5] = 1.5f;
  projection[10] = 0.1f / 99.9f;
  projection[11] = -1;
  projection[14] = 0.1f * 100 / 99.9f;
  view.viewProjection = multiply(projection, lookAt(view.eye, {0, 0, 0}, {0, 1, 0}));
  view.lights = lights;
  return view;
}

// Encodes drawShadows and submits; with `withTimestamps` a timestamp function counts the passes
// (the tests that pass it expect none: its writes name no query set).
uint32_t encodeShadows(GpuTestDevice& gpu, ModelRenderer& renderer, bool withTimestamps) {
  uint32_t passes = 0;
  WGPUCommandEncoder encoder = wgpuDeviceCreateCommandEncoder(gpu.device, nullptr);
  if (withTimestamps) {
    renderer.drawShadows(encoder, [&](uint32_t) {
      ++passes;
      return WGPUPassTimestampWrites{};
    });
  } else {
    renderer.drawShadows(encoder);
  }
  WGPUCommandBuffer commands = wgpuCommandEncoderFinish(encoder, nullptr);
  wgpuQueueSubmit(gpu.queue, 1, &commands);
  wgpuCommandBufferRelease(commands);
  wgpuCommandEncoderRelease(encoder);
  return passes;
}

TEST_F(ModelShadowPass, WithoutShadowViewsNoPassIsEncoded) {
  ModelRendererOptions options;
  options.shadowMapSize = kMapSize;
  ModelRenderer renderer(device(), WGPUTextureFormat_RGBA8UnormSrgb, 1, options);
  EXPECT_EQ(renderer.shadowViewCount(), 0u);
  EXPECT_EQ(encodeShadows(*gpu_, renderer, true), 0u);
  // Lights that cast no shadow leave it so.
  const SceneLight lights[] = {{.kind = SceneLight::kDirectional, .direction = {0, -1, 0},
                                .intensity = 1},
                               {.kind = SceneLight::kPoint, .intensity = 1, .range = 2}};
  Frame frame{};
  renderer.updateLights(cameraView(lights), Box{{-1, -1, -1}, {1, 1, 1}}, frame);
  EXPECT_EQ(renderer.shadowViewCount(), 0u);
  EXPECT_EQ(renderer.lights().size(), 2u);
  EXPECT_EQ(frame.sky[3], 2.0f);
  EXPECT_EQ(encodeShadows(*gpu_, renderer, true), 0u);
  EXPECT_EQ(renderer.shadowLayers(), 1u);

  // No lights, through a view without an inverse: nothing is uploaded, and the clusters still
  // run down -z.
  ModelView singular = cameraView({});
  singular.viewProjection = {};
  renderer.updateLights(singular, Box{{-1, -1, -1}, {1, 1, 1}}, frame);
  EXPECT_TRUE(renderer.lights().empty());
  EXPECT_EQ(frame.sky[3], 0.0f);
  EXPECT_EQ(frame.clusterView, (Vec4{0, 0, -1, 0.05f}));
  EXPECT_EQ(encodeShadows(*gpu_, renderer, true), 0u);
  EXPECT_EQ(validationErrors(), "");
}

TEST_F(ModelShadowPass, TheShadowMapGrowsToTheViewsAndEachPassClearsItsLayer) {
  ModelRendererOptions options;
  options.shadowMapSize = kMapSize;
  options.shadowBlur = 0.5f;
  ModelRenderer renderer(device(), WGPUTextureFormat_RGBA8UnormSrgb, 1, options);
  const WGPUBindGroup before = renderer.frameBindGroup();
  const SceneLight lights[] = {
      {.kind = SceneLight::kDirectional, .direction = {0.2f, -1, 0}, .intensity = 1,
       .castsShadows = true},
      {.kind = SceneLight::kPoint, .position = {0, 2, 0}, .intensity = 1, .range = 4,
       .castsShadows = true},
  };
  Frame frame{};
  renderer.updateLights(cameraView(lights), Box{{-2, -1, -2}, {2, 1, 2}}, frame);
  ASSERT_EQ(renderer.shadowViewCount(), 9u);  // three cascades and a cube
  EXPECT_EQ(renderer.shadowLayers(), 9u);
  EXPECT_NE(renderer.frameBindGroup(), before);
  EXPECT_EQ(frame.shadowTexel[0], 1.0f / kMapSize);
  EXPECT_EQ(frame.shadowTexel[1], 1.0f);  // the blur radius is at least one texel
  EXPECT_EQ(renderer.lights()[0].shadow[1], 3.0f);
  EXPECT_EQ(renderer.lights()[1].shadow[0], 3.0f);
  EXPECT_GT(frame.clusterGrid[0], 0.0f);

  EXPECT_EQ(encodeShadows(*gpu_, renderer, false), 0u);
  std::vector<float> depth;
  ASSERT_TRUE(readTexture(*gpu_, renderer.shadowMaps(), 0, kMapSize, 0, 9, depth)) << gpu_->error;
  for (float value : depth) ASSERT_EQ(value, 1.0f);

  // Fewer views next frame: the map is not shrunk and the bind group stays.
  const WGPUBindGroup grown = renderer.frameBindGroup();
  renderer.updateLights(cameraView({lights, 1}), Box{{-2, -1, -2}, {2, 1, 2}}, frame);
  EXPECT_EQ(renderer.shadowViewCount(), 3u);
  EXPECT_EQ(renderer.shadowLayers(), 9u);
  EXPECT_EQ(renderer.frameBindGroup(), grown);
  EXPECT_EQ(validationErrors(), "");
}

}  // namespace
}  // namespace dorv::test
