// A scene variant drawn on the software Vulkan driver: vertexMain places a triangle through its
// draw record and the instance list, fragmentMain lights it with the hemisphere alone, and the
// variant bits choose the front face and the culling.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ModelRendererGpu.h"
#include "OffscreenPass.h"
#include "ScenePlane.h"
#include "ShadingReference.h"
#include "dorv/model/FrameRecords.h"
#include "dorv/model/renderer/ModelRenderer.h"

namespace dorv::test {
namespace {

using ModelScenePass = ModelRendererGpuTest;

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
  Draw draw = plainDraw({1.0f, 0.5f, 0.25f, 1}, 1, 0);
  draw.model[12] = 0.5f;
  wgpuQueueWriteBuffer(queue, renderer.drawsBuffer(), 0, &draw, sizeof(draw));
  const uint32_t slot = 0;
  wgpuQueueWriteBuffer(queue, renderer.instancesBuffer(), 0, &slot, 4);

  // A counter-clockwise triangle at depth 0.5 over the left of the screen, facing +y.
  const std::vector<float> positions = {-1.0f, -1.0f, 0.5f, 0.0f, -1.0f, 0.5f, -0.5f, 1.0f, 0.5f};
  const PackedAttributes up = plainVertex({0, 1, 0});
  const TestMesh mesh(device(), queue, positions, {up, up, up}, {0, 1, 2});
  const TestModelGroup model(device(), queue, renderer.modelLayout());

  // The front face is lit by the sky (normal up), tinted by the draw's base colour; a back face
  // turns its normal down, to the ground. Rough and not metallic: the reference's hemisphere.
  auto shaded = [&](const Vec3& normal) {
    ShadingPoint point{.world = {3.0f / 64, -61.0f / 64, 0.5f}, .normal = normal,  // pixel 33, 62
                       .albedo = {1.0f, 0.5f, 0.25f, 1}, .roughness = 1, .metalness = 0};
    const Vec3 c = shadeReference(frame, {}, point, false);
    return Vec4{c[0], c[1], c[2], 1};
  };
  const Vec4 front = shaded({0, 1, 0});
  const Vec4 back = shaded({0, -1, 0});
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
      drawTestMesh(pass, renderer, pipeline, model, mesh);
    };
    CapturedFrame captured;
    ASSERT_TRUE(drawOffscreen(*gpu_, 0.0f, scene, captured)) << gpu_->error;
    EXPECT_TRUE(saveCapture("model-scene-variant-" + std::to_string(c.variant), captured));
    // Moved right by a quarter of the screen: the triangle covers (x 0.5 .. 1.5 of 0 .. 2 NDC).
    expectColor(captured, kEdge / 2 + 1, kEdge - 2, c.color);
    expectColor(captured, 4, kEdge - 2, black);  // where it lay before the draw moved it
    expectColor(captured, kEdge / 4, 2, black);
  }
  EXPECT_EQ(validationErrors(), "");
}

}  // namespace
}  // namespace dorv::test
