// The scene shader's surface shading against a test-side evaluation of its formulas: a flat
// square facing the camera fills the target, and its centre pixel is compared with the
// reference for each kind of light, then in linear half floats; and the edge cases of the
// scene pass (alpha cutoff, the half-float ceiling, double-sided back faces).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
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

using ModelShading = ModelRendererGpuTest;

constexpr uint32_t kCentre = kEdge / 2;

// World x and y of a pixel's centre: the test view maps world x, y straight to clip x, y.
Vec3 pixelWorld(uint32_t x, uint32_t y) {
  return {(x + 0.5f) / (kEdge / 2.0f) - 1.0f, 1.0f - (y + 0.5f) / (kEdge / 2.0f), 0.0f};
}

Frame baseFrame(uint32_t lightCount) {
  Frame frame{};
  // Clip (x, y, 0.5, 1) for every world point: the square covers the target at depth 0.5.
  frame.viewProjection = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0.5f, 1};
  frame.inverseViewProjection = kIdentity4;
  frame.eye = {0, 0, 2, 1};
  frame.sky = {0.30f, 0.32f, 0.40f, float(lightCount)};
  frame.ground = {0.10f, 0.09f, 0.08f, 0};
  frame.temporal = {0, 0, float(lightCount), 0};
  frame.nadir = {0.1f, 0.1f, 0.12f, 2};
  frame.fog = {0, 0, 0, 1};
  frame.clusterView = {0, 0, -1, 0.1f};
  frame.clusterGrid = {24.0f / std::log(1000.0f), 16, 16, 24};
  return frame;
}

Light directional(const Vec3& direction, const Vec3& colour, float angularRadius, float rim = 0) {
  const float length = std::sqrt(direction[0] * direction[0] + direction[1] * direction[1] +
                                 direction[2] * direction[2]);
  Light light{};
  light.direction = {direction[0] / length, direction[1] / length, direction[2] / length, 0};
  light.color = {colour[0], colour[1], colour[2], 0};
  light.cones = {1, std::cos(std::numbers::pi_v<float> / 4), std::sin(angularRadius), 0};
  light.shadow = {-1, 0, 0, 0};
  light.extent = {0, 0, 0, rim};
  return light;
}

Light point(const Vec3& position, const Vec3& colour, float range, float radius) {
  Light light{};
  light.position = {position[0], position[1], position[2], range};
  light.direction = {0, -1, 0, 1};
  light.color = {colour[0], colour[1], colour[2], 0};
  light.cones = {1, std::cos(std::numbers::pi_v<float> / 4), radius, 0};
  light.shadow = {-1, 0, 0, 0};
  return light;
}

// A renderer with the square's streams, one draw, the lights in every cluster, and the sky cube
// filled with one colour per face.
class PlaneScene {
public:
  static constexpr Vec4 kFaces[6] = {{0.8f, 0.2f, 0.1f, 1}, {0.1f, 0.8f, 0.2f, 1},
                                     {0.2f, 0.1f, 0.8f, 1}, {0.7f, 0.7f, 0.1f, 1},
                                     {0.9f, 0.5f, 0.2f, 1}, {0.1f, 0.6f, 0.7f, 1}};

  PlaneScene(GpuTestDevice& gpu, bool linearOutput)
      : gpu_(gpu),
        renderer_(gpu.device, linearOutput ? WGPUTextureFormat_RGBA16Float
                                           : WGPUTextureFormat_RGBA8UnormSrgb,
                  1, options(linearOutput)),
        model_(gpu.device, gpu.queue, renderer_.modelLayout()),
        mesh_(gpu.device, gpu.queue, squarePositions(),
              std::vector<PackedAttributes>(4, plainVertex({0, 0, 1})), squareIndices()) {
    const uint32_t slot = 0;
    wgpuQueueWriteBuffer(gpu.queue, renderer_.instancesBuffer(), 0, &slot, 4);
    const std::vector<uint32_t> everyLight(kClusterCount, 0xFFFFFFFFu);
    wgpuQueueWriteBuffer(gpu.queue, renderer_.clustersBuffer(), 0, everyLight.data(),
                         everyLight.size() * 4);
    fillSkyCube();
  }

  ModelRenderer& renderer() { return renderer_; }
  TestModelGroup& model() { return model_; }

  // Draws the square with the frame, lights and draw record; the pixels of the target.
  CapturedFrame draw(const Frame& frame, const std::vector<Light>& lights, const Draw& record,
                     uint32_t variant = 0, const std::string& capture = {}) {
    wgpuQueueWriteBuffer(gpu_.queue, renderer_.frameBuffer(), 0, &frame, sizeof(frame));
    if (!lights.empty()) {
      wgpuQueueWriteBuffer(gpu_.queue, renderer_.lightsBuffer(), 0, lights.data(),
                           lights.size() * sizeof(Light));
    }
    wgpuQueueWriteBuffer(gpu_.queue, renderer_.drawsBuffer(), 0, &record, sizeof(record));
    CapturedFrame captured;
    WGPURenderPipeline pipeline = renderer_.pipelines().render[variant];
    EXPECT_NE(pipeline, nullptr);
    const bool linear = renderer_.options().linearOutput;
    EXPECT_TRUE(drawOffscreen(
        gpu_, 0.0f,
        [&](WGPURenderPassEncoder pass) { drawTestMesh(pass, renderer_, pipeline, model_, mesh_); },
        captured, linear ? WGPUTextureFormat_RGBA16Float : WGPUTextureFormat_RGBA8UnormSrgb))
        << gpu_.error;
    if (!capture.empty() && !linear) {
      EXPECT_TRUE(saveCapture(capture, captured));
    }
    return captured;
  }

private:
  static ModelRendererOptions options(bool linearOutput) {
    ModelRendererOptions options;
    options.linearOutput = linearOutput;
    return options;
  }

  // Every level of every face of the sky cube holds its face's colour, so any filtered read
  // along a direction returns the colour of the face it points into.
  void fillSkyCube() {
    static const char* const kFill = R"(
@group(0) @binding(0) var level: texture_storage_2d_array<rgba16float, write>;
@group(0) @binding(1) var<uniform> faces: array<vec4<f32>, 6>;
@compute @workgroup_size(8, 8) fn fill(@builtin(global_invocation_id) id: vec3<u32>) {
  let size = textureDimensions(level);
  if (id.x >= size.x || id.y >= size.y) { return; }
  textureStore(level, id.xy, id.z, faces[id.z]);
}
)";
    WGPUShaderModule module = createShaderModule(gpu_.device, "fill sky", kFill);
    WGPUComputePipelineDescriptor desc{};
    desc.compute.module = module;
    desc.compute.entryPoint = view("fill");
    WGPUComputePipeline pipeline = wgpuDeviceCreateComputePipeline(gpu_.device, &desc);
    WGPUBindGroupLayout layout = wgpuComputePipelineGetBindGroupLayout(pipeline, 0);
    WGPUBufferDescriptor bufferDesc{};
    bufferDesc.size = sizeof(kFaces);
    bufferDesc.usage = WGPUBufferUsage_Uniform | WGPUBufferUsage_CopyDst;
    WGPUBuffer faces = wgpuDeviceCreateBuffer(gpu_.device, &bufferDesc);
    wgpuQueueWriteBuffer(gpu_.queue, faces, 0, kFaces, sizeof(kFaces));
    WGPUTexture cube = renderer_.skyEnvironment();
    WGPUCommandEncoder encoder = wgpuDeviceCreateCommandEncoder(gpu_.device, nullptr);
    WGPUComputePassEncoder pass = wgpuCommandEncoderBeginComputePass(encoder, nullptr);
    wgpuComputePassEncoderSetPipeline(pass, pipeline);
    std::vector<WGPUBindGroup> groups;
    std::vector<WGPUTextureView> views;
    const uint32_t mips = wgpuTextureGetMipLevelCount(cube);
    for (uint32_t mip = 0; mip < mips; ++mip) {
      WGPUTextureViewDescriptor viewDesc{};
      viewDesc.dimension = WGPUTextureViewDimension_2DArray;
      viewDesc.baseMipLevel = mip;
      viewDesc.mipLevelCount = 1;
      viewDesc.arrayLayerCount = 6;
      views.push_back(wgpuTextureCreateView(cube, &viewDesc));
      WGPUBindGroupEntry entries[2]{};
      entries[0].binding = 0;
      entries[0].textureView = views.back();
      entries[1].binding = 1;
      entries[1].buffer = faces;
      entries[1].size = sizeof(kFaces);
      WGPUBindGroupDescriptor groupDesc{};
      groupDesc.layout = layout;
      groupDesc.entryCount = 2;
      groupDesc.entries = entries;
      groups.push_back(wgpuDeviceCreateBindGroup(gpu_.device, &groupDesc));
      const uint32_t edge = std::max(1u, wgpuTextureGetWidth(cube) >> mip);
      wgpuComputePassEncoderSetBindGroup(pass, 0, groups.back(), 0, nullptr);
      wgpuComputePassEncoderDispatchWorkgroups(pass, (edge + 7) / 8, (edge + 7) / 8, 6);
    }
    wgpuComputePassEncoderEnd(pass);
    WGPUCommandBuffer commands = wgpuCommandEncoderFinish(encoder, nullptr);
    wgpuQueueSubmit(gpu_.queue, 1, &commands);
    wgpuCommandBufferRelease(commands);
    wgpuComputePassEncoderRelease(pass);
    wgpuCommandEncoderRelease(encoder);
    for (WGPUBindGroup group : groups) wgpuBindGroupRelease(group);
    for (WGPUTextureView v : views) wgpuTextureViewRelease(v);
    wgpuBufferRelease(faces);
    wgpuBindGroupLayoutRelease(layout);
    wgpuComputePipelineRelease(pipeline);
    wgpuShaderModuleRelease(module);
  }

  GpuTestDevice& gpu_;
  ModelRenderer renderer_;
  TestModelGroup model_;
  TestMesh mesh_;
};

struct ShadingCase {
  const char* name;
  Frame frame;
  std::vector<Light> lights;
  Vec4 albedo;
  float roughness;
  float metalness;
};

std::vector<ShadingCase> shadingCases() {
  std::vector<ShadingCase> cases;
  cases.push_back({"hemisphere", baseFrame(0), {}, {0.8f, 0.6f, 0.5f, 1}, 0.6f, 0});

  // The sky's irradiance (nine coefficients) at environment strength 0.08, and the cube.
  Frame sky = baseFrame(0);
  sky.environment = {0.08f, 6, 0, 0};
  const Vec4 irradiance[9] = {{0.50f, 0.45f, 0.40f, 0}, {0.05f, 0.02f, 0.0f, 0},
                              {0.10f, 0.12f, 0.20f, 0}, {0.20f, 0.10f, 0.05f, 0},
                              {0.01f, 0.02f, 0.03f, 0}, {0.02f, 0.01f, 0.0f, 0},
                              {0.03f, 0.0f, 0.01f, 0},  {0.02f, 0.02f, 0.02f, 0},
                              {-0.03f, 0.01f, 0.02f, 0}};
  std::copy(std::begin(irradiance), std::end(irradiance), sky.irradiance);
  cases.push_back({"environment", sky, {}, {0.7f, 0.7f, 0.7f, 1}, 0.3f, 0.5f});

  cases.push_back({"directional",
                   baseFrame(1),
                   {directional({0.3f, -0.4f, -0.85f}, {2.0f, 1.9f, 1.8f}, 0.08f)},
                   {0.6f, 0.5f, 0.9f, 1},
                   0.35f,
                   0});
  cases.push_back({"point",
                   baseFrame(1),
                   {point({0.4f, 0.3f, 0.8f}, {0.5f, 0.4f, 0.2f}, 1.6f, 0.2f)},
                   {0.9f, 0.9f, 0.9f, 1},
                   0.5f,
                   0.2f});
  // A rim light, seen at a grazing angle from above with the light behind the surface.
  Frame grazing = baseFrame(1);
  grazing.eye = {0, 2.5f, 1, 1};
  cases.push_back({"rim",
                   grazing,
                   {directional({0, 0.8f, 0.6f}, {1.5f, 1.2f, 2.0f}, 0.08f, 0.9f)},
                   {0.3f, 0.3f, 0.35f, 1},
                   0.7f,
                   0});
  // Bright enough for the tone mapper's compression.
  cases.push_back({"neutral",
                   baseFrame(1),
                   {directional({0, 0, -1}, {6.0f, 4.0f, 2.0f}, 0.08f)},
                   {0.9f, 0.8f, 0.7f, 1},
                   0.5f,
                   0});
  return cases;
}

TEST_F(ModelShading, TheCentrePixelMatchesTheReference) {
  PlaneScene scene(*gpu_, false);
  for (const ShadingCase& c : shadingCases()) {
    SCOPED_TRACE(c.name);
    const Draw record = plainDraw(c.albedo, c.roughness, c.metalness);
    const CapturedFrame captured =
        scene.draw(c.frame, c.lights, record, 0, std::string("model-shading-") + c.name);
    const Vec3 world = pixelWorld(kCentre, kCentre);
    const ShadingPoint at{.world = world, .normal = {0, 0, 1}, .albedo = c.albedo,
                          .roughness = c.roughness, .metalness = c.metalness,
                          .environment = {PlaneScene::kFaces[4][0], PlaneScene::kFaces[4][1],
                                          PlaneScene::kFaces[4][2]}};
    const Vec3 expected = shadeReference(c.frame, c.lights, at, true);
    expectColor(captured, kCentre, kCentre, {expected[0], expected[1], expected[2], 1});
  }
  EXPECT_EQ(validationErrors(), "");
}

TEST_F(ModelShading, LinearHalfFloatsMatchTheReference) {
  PlaneScene scene(*gpu_, true);
  for (const ShadingCase& c : shadingCases()) {
    SCOPED_TRACE(c.name);
    const CapturedFrame captured =
        scene.draw(c.frame, c.lights, plainDraw(c.albedo, c.roughness, c.metalness));
    const ShadingPoint at{.world = pixelWorld(kCentre, kCentre), .normal = {0, 0, 1},
                          .albedo = c.albedo, .roughness = c.roughness,
                          .metalness = c.metalness,
                          .environment = {PlaneScene::kFaces[4][0], PlaneScene::kFaces[4][1],
                                          PlaneScene::kFaces[4][2]}};
    const Vec3 expected = shadeReference(c.frame, c.lights, at, false);
    const Vec4 got = halfPixel(captured, kCentre, kCentre);
    for (int channel = 0; channel < 3; ++channel) {
      EXPECT_NEAR(got[channel], expected[channel], 1e-3f * std::fabs(expected[channel]) + 1e-5f)
          << "channel " << channel;
    }
    EXPECT_EQ(got[3], 1.0f);
  }
  EXPECT_EQ(validationErrors(), "");
}

TEST_F(ModelShading, AMaskedTexelBelowTheCutoffIsDiscarded) {
  PlaneScene scene(*gpu_, false);
  const uint8_t quarter[4] = {255, 255, 255, 64};  // alpha 0.25
  scene.model().setTexel(quarter);
  Draw record = plainDraw({1, 1, 1, 1}, 1, 0);
  record.maps[0] = 0;  // the base colour is texture layer 0
  const Vec4 black{0, 0, 0, 1};
  struct Case {
    float cutoff;
    bool drawn;
  };
  for (const Case& c : {Case{0.5f, false}, Case{0.2f, true}, Case{-1.0f, true}}) {
    SCOPED_TRACE(c.cutoff);
    record.params[0] = c.cutoff;
    const CapturedFrame captured = scene.draw(baseFrame(0), {}, record);
    const Rgba8 pixel = captured.at(kCentre, kCentre);
    if (c.drawn) {
      EXPECT_GT(pixel.r + pixel.g + pixel.b, 30);
    } else {
      expectColor(captured, kCentre, kCentre, black);
    }
  }
  EXPECT_EQ(validationErrors(), "");
}

TEST_F(ModelShading, WithoutToneMappingNoValueExceedsAHalfFloat) {
  PlaneScene scene(*gpu_, true);
  const std::vector<Light> lights = {directional({0, 0, -1}, {1e6f, 2e5f, 10}, 0.08f)};
  const CapturedFrame captured =
      scene.draw(baseFrame(1), lights, plainDraw({1, 1, 1, 1}, 0.2f, 0.5f));
  float largest = 0;
  for (uint32_t y = 0; y < kEdge; ++y) {
    for (uint32_t x = 0; x < kEdge; ++x) {
      const Vec4 pixel = halfPixel(captured, x, y);
      for (int channel = 0; channel < 4; ++channel) {
        ASSERT_TRUE(std::isfinite(pixel[channel])) << x << "," << y;
        largest = std::max(largest, pixel[channel]);
      }
    }
  }
  EXPECT_LE(largest, 60000.0f);
  EXPECT_GE(largest, 59000.0f);  // the red channel is held at the ceiling, not lost
  EXPECT_EQ(validationErrors(), "");
}

// The mirrored variant draws the counter-clockwise square as a back face: seen from behind and
// lit from behind, it shades as the front face seen and lit from the front.
TEST_F(ModelShading, ADoubleSidedBackFaceShadesAsTheFront) {
  PlaneScene scene(*gpu_, false);
  const Draw record = plainDraw({0.7f, 0.5f, 0.3f, 1}, 0.4f, 0);
  Frame front = baseFrame(1);
  Frame back = front;
  back.eye = {0, 0, -2, 1};
  const CapturedFrame lit =
      scene.draw(front, {directional({0.3f, -0.5f, -0.8f}, {2, 2, 2}, 0.08f)}, record, 0);
  const CapturedFrame behind =
      scene.draw(back, {directional({0.3f, -0.5f, 0.8f}, {2, 2, 2}, 0.08f)}, record, 1);
  for (const auto& [x, y] : {std::pair{kCentre, kCentre}, std::pair{10u, 50u}}) {
    const Rgba8 a = lit.at(x, y);
    const Rgba8 b = behind.at(x, y);
    EXPECT_NEAR(a.r, b.r, 1) << x << "," << y;
    EXPECT_NEAR(a.g, b.g, 1) << x << "," << y;
    EXPECT_NEAR(a.b, b.b, 1) << x << "," << y;
  }
  // Lit from the front, the back face gets only the ambient light.
  const CapturedFrame wrongSide =
      scene.draw(back, {directional({0.3f, -0.5f, -0.8f}, {2, 2, 2}, 0.08f)}, record, 1);
  EXPECT_LT(wrongSide.at(kCentre, kCentre).r + 20, lit.at(kCentre, kCentre).r);
  EXPECT_EQ(validationErrors(), "");
}

}  // namespace
}  // namespace dorv::test
