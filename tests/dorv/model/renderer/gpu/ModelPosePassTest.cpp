// The pose pass and the shadow pass on the software Vulkan driver: the mouth's vowels morphed,
// a skinned vertex and a shadow map's depth, each read back and compared with the CPU.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "GpuReadback.h"
#include "ModelRendererGpu.h"
#include "dorv/model/ModelReader.h"
#include "dorv/model/ModelUpload.h"
#include "dorv/model/renderer/GpuModel.h"
#include "dorv/model/renderer/ModelRenderer.h"
#include "editor/scene/EmbeddedModels.h"

namespace dorv::test {
namespace {

using ModelPosePass = ModelRendererGpuTest;

Vec3 placePoint(const Mat4& m, const Vec3& p, float w = 1) {
  Vec3 out{};
  for (int r = 0; r < 3; ++r) out[r] = m[r] * p[0] + m[4 + r] * p[1] + m[8 + r] * p[2] + m[12 + r] * w;
  return out;
}

Vec3 restNormal(uint32_t word) {
  const float x = std::max(float(int16_t(word & 0xFFFF)) / 32767.0f, -1.0f);
  const float y = std::max(float(int16_t(word >> 16)) / 32767.0f, -1.0f);
  Vec3 n{x, y, 1 - std::fabs(x) - std::fabs(y)};
  const float fold = std::max(-n[2], 0.0f);
  n[0] += n[0] >= 0 ? -fold : fold;
  n[1] += n[1] >= 0 ? -fold : fold;
  return normalize(n);
}

void expectNear(const Vec4& got, const Vec3& want, const char* what, uint32_t vertex) {
  for (int k = 0; k < 3; ++k) {
    ASSERT_NEAR(got[k], want[k], 1e-5f * std::max(1.0f, std::fabs(want[k])))
        << what << " of vertex " << vertex << " axis " << k;
  }
}

std::vector<PosedVertex> readPosed(GpuTestDevice& gpu, const ModelRenderer& renderer,
                                   uint64_t count) {
  std::vector<uint8_t> bytes;
  EXPECT_TRUE(readBufferRegion(gpu, renderer.posedBuffer(), 0, count * sizeof(PosedVertex), bytes))
      << gpu.error;
  std::vector<PosedVertex> posed(count);
  if (bytes.size() >= count * sizeof(PosedVertex)) std::memcpy(posed.data(), bytes.data(), count * sizeof(PosedVertex));
  return posed;
}

ModelView frontView() {
  ModelView view;
  view.viewProjection = {0.05f, 0, 0, 0, 0, 0.05f, 0, 0, 0, 0, -0.01f, 0, 0, 0, 0.5f, 1};
  return view;
}

TEST_F(ModelPosePass, MouthVowelsAndTheirBlendsEqualTheCpuMorph) {
  const std::optional<Model> mouth = parseModel(editor::embeddedModel("mouth"));
  ASSERT_TRUE(mouth.has_value());
  ModelRenderer renderer(device(), WGPUTextureFormat_RGBA8UnormSrgb, 1, {});
  std::unique_ptr<GpuModel> gpuModel = renderer.upload(*mouth, nullptr);
  ASSERT_NE(gpuModel, nullptr);
  const ModelUpload upload = prepareModelUpload(*mouth, false);

  // The node that shows mesh 0 owns the five vowel weights.
  uint32_t node = 0;
  while (node < mouth->nodes.size() && mouth->nodes[node].mesh != 0) ++node;
  ASSERT_LT(node, mouth->nodes.size());
  const uint32_t first = gpuModel->morphRanges[node];
  ASSERT_EQ(gpuModel->morphRanges[node + 1] - first, 5u);

  struct Mix {
    int a, b;
    float wa, wb;
  };
  std::vector<Mix> mixes;
  for (int k = 0; k < 5; ++k) mixes.push_back({k, k, 1, 0});
  for (int k = 0; k < 4; ++k) mixes.push_back({k, k + 1, 0.5f, 0.5f});
  for (const Mix& mix : mixes) {
    SCOPED_TRACE(testing::Message() << "weights " << mix.a << " " << mix.wa << ", " << mix.b);
    std::vector<float> weights(gpuModel->morphWeights.size(), 0.0f);
    weights[first + mix.a] += mix.wa;
    weights[first + mix.b] += mix.wb;
    ModelInstance instance;
    instance.model = gpuModel.get();
    instance.morphWeights = weights;
    renderer.prepare(frontView(), {&instance, 1});
    const FramePlan& plan = renderer.framePlan();
    ASSERT_FALSE(plan.jobs.empty());
    const std::vector<PosedVertex> posed = readPosed(*gpu_, renderer, plan.posedVertices);
    ASSERT_EQ(posed.size(), plan.posedVertices);
    for (const Job& job : plan.jobs) {
      const uint32_t targets = job.morph[1];
      ASSERT_EQ(targets, 5u);
      for (uint32_t k = 0; k < job.span[1]; ++k) {
        const uint32_t v = job.span[0] + k;
        Vec3 position{mouth->vertices[v].position[0], mouth->vertices[v].position[1],
                      mouth->vertices[v].position[2]};
        Vec3 normal = restNormal(upload.attributes[size_t(v) * 8]);
        for (uint32_t t = 0; t < targets; ++t) {
          const float w = weights[job.morph[0] + t];
          const Model::MorphDelta& delta = mouth->morphDeltas[job.morph[2] + t * job.morph[3] + v];
          for (int axis = 0; axis < 3; ++axis) {
            position[axis] += w * delta.position[axis];
            normal[axis] += w * delta.normal[axis];
          }
        }
        const Vec3 worldNormal{
            job.normal0[0] * normal[0] + job.normal1[0] * normal[1] + job.normal2[0] * normal[2],
            job.normal0[1] * normal[0] + job.normal1[1] * normal[1] + job.normal2[1] * normal[2],
            job.normal0[2] * normal[0] + job.normal1[2] * normal[1] + job.normal2[2] * normal[2]};
        const PosedVertex& got = posed[job.span[2] + k];
        expectNear(got.position, placePoint(job.model, position), "position", v);
        expectNear(got.normal, worldNormal, "normal", v);
        EXPECT_EQ(got.position[3], 1.0f);
      }
    }
  }
  EXPECT_EQ(validationErrors(), "");
}

Model skinnedTriangle() {
  Model m;
  m.vertices.resize(3);
  const float positions[3][3] = {{0, 0, 0}, {1, 0.5f, 0}, {0, 1, 0.25f}};
  for (int v = 0; v < 3; ++v) {
    std::copy_n(positions[v], 3, m.vertices[v].position);
    m.vertices[v].normal[2] = 1;
  }
  m.indices = {0, 1, 2};
  Model::Primitive primitive;
  primitive.indexCount = 3;
  primitive.vertexCount = 3;
  primitive.skinned = true;
  m.primitives.push_back(primitive);
  Model::Mesh mesh;
  mesh.primitiveCount = 1;
  for (int axis = 0; axis < 3; ++axis) {
    mesh.boundsMin[axis] = 0;
    mesh.boundsMax[axis] = 1;
  }
  m.meshes.push_back(mesh);
  const Mat4 placements[3] = {kIdentity4,
                              {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1},
                              {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, -1, 1}};
  for (int n = 0; n < 3; ++n) {
    Model::Node node;
    node.mesh = n == 0 ? 0 : -1;
    node.skin = n == 0 ? 0 : -1;
    std::copy(placements[n].begin(), placements[n].end(), node.modelMatrix);
    std::copy(placements[n].begin(), placements[n].end(), node.matrix);
    m.nodes.push_back(node);
  }
  Model::Skin skin;
  skin.joints = {1, 2};
  skin.inverseBindMatrices = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1,
                              1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -0.5f, 0, 0, 1};
  m.skins.push_back(skin);
  m.skinVertices.resize(3);
  for (Model::SkinVertex& vertex : m.skinVertices) {
    vertex.joints[0] = 0;
    vertex.joints[1] = 1;
    vertex.weights[0] = 0.25f;
    vertex.weights[1] = 0.75f;
  }
  return m;
}

TEST_F(ModelPosePass, ASkinnedVertexEqualsTheCpuSkinning) {
  const Model model = skinnedTriangle();
  ModelRenderer renderer(device(), WGPUTextureFormat_RGBA8UnormSrgb, 1, {});
  std::unique_ptr<GpuModel> gpuModel = renderer.upload(model, nullptr);
  ASSERT_NE(gpuModel, nullptr);
  ModelInstance instance;
  instance.model = gpuModel.get();
  instance.transform = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0.5f, 0, 0, 1};
  renderer.prepare(frontView(), {&instance, 1});
  const FramePlan& plan = renderer.framePlan();
  ASSERT_EQ(plan.jobs.size(), 1u);
  EXPECT_EQ(plan.jobs[0].span[3], 1u);
  const std::vector<PosedVertex> posed = readPosed(*gpu_, renderer, 3);

  // Joint k: transform x node matrix x inverse bind; the vertex takes 1/4 of the first, 3/4 of
  // the second.
  const Mat4 inverseBinds[2] = {kIdentity4, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -0.5f, 0, 0, 1}};
  Mat4 blend{};
  for (int k = 0; k < 2; ++k) {
    Mat4 node;
    std::copy_n(model.nodes[1 + k].modelMatrix, 16, node.begin());
    const Mat4 joint = multiply(instance.transform, multiply(node, inverseBinds[k]));
    for (int e = 0; e < 16; ++e) blend[e] += (k == 0 ? 0.25f : 0.75f) * joint[e];
  }
  const Vec3 rest{1, 0.5f, 0};
  expectNear(posed[1].position, placePoint(blend, rest), "position", 1);
  EXPECT_EQ(validationErrors(), "");
}

Model casterPlane(float height) {
  Model m;
  const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  for (const auto& corner : corners) {
    Model::Vertex vertex;
    vertex.position[0] = corner[0];
    vertex.position[1] = height;
    vertex.position[2] = corner[1];
    vertex.normal[1] = 1;
    m.vertices.push_back(vertex);
  }
  m.indices = {0, 2, 1, 0, 3, 2};
  Model::Primitive primitive;
  primitive.indexCount = 6;
  primitive.vertexCount = 4;
  primitive.doubleSided = true;
  m.primitives.push_back(primitive);
  Model::Mesh mesh;
  mesh.primitiveCount = 1;
  mesh.boundsMin[0] = mesh.boundsMin[2] = -1;
  mesh.boundsMax[0] = mesh.boundsMax[2] = 1;
  mesh.boundsMin[1] = mesh.boundsMax[1] = height;
  m.meshes.push_back(mesh);
  Model::Node node;
  node.mesh = 0;
  std::copy(kIdentity4.begin(), kIdentity4.end(), node.modelMatrix);
  std::copy(kIdentity4.begin(), kIdentity4.end(), node.matrix);
  m.nodes.push_back(node);
  return m;
}

TEST_F(ModelPosePass, TheShadowMapHoldsTheCasterDepthOfItsLightView) {
  const float height = 0.25f;
  const Model plane = casterPlane(height);
  ModelRendererOptions options;
  options.shadowMapSize = 64;
  ModelRenderer renderer(device(), WGPUTextureFormat_RGBA8UnormSrgb, 1, options);
  std::unique_ptr<GpuModel> gpuModel = renderer.upload(plane, nullptr);
  ASSERT_NE(gpuModel, nullptr);
  // A shadowed directional light straight down over the plane, seen from above and aside.
  SceneLight sun;
  sun.direction = {0, -1, 0};
  sun.intensity = 2;
  sun.castsShadows = true;
  ModelView view;
  view.eye = {0, 2, 3};
  const float f = 1.0f / std::tan(0.5f);
  const float nearZ = 0.5f, farZ = 10.0f;
  const Mat4 projection = {f, 0, 0, 0, 0, f, 0, 0, 0, 0, nearZ / (farZ - nearZ), -1,
                           0, 0, nearZ * farZ / (farZ - nearZ), 0};
  view.viewProjection = multiply(projection, lookAt(view.eye, {0, 0, 0}, {0, 1, 0}));
  view.lights = {&sun, 1};
  ModelInstance instance;
  instance.model = gpuModel.get();
  renderer.prepare(view, {&instance, 1});
  const FramePlan& plan = renderer.framePlan();
  ASSERT_EQ(plan.shadowViewCount, 3u);  // three cascades

  WGPUCommandEncoder encoder = wgpuDeviceCreateCommandEncoder(device(), nullptr);
  renderer.drawShadows(encoder, {});
  WGPUCommandBuffer commands = wgpuCommandEncoderFinish(encoder, nullptr);
  wgpuQueueSubmit(gpu_->queue, 1, &commands);
  wgpuCommandBufferRelease(commands);
  wgpuCommandEncoderRelease(encoder);

  // Each cascade that sees a point of the plane holds, at that point's texel, its projected
  // depth (the same everywhere on a level plane under a light from straight above).
  int checked = 0;
  for (uint32_t v = 0; v < plan.shadowViewCount; ++v) {
    std::vector<float> depths;
    ASSERT_TRUE(readDepthLayer(*gpu_, renderer.shadowMaps(), 64, v, depths)) << gpu_->error;
    for (const Vec3& point : {Vec3{0, height, 0}, Vec3{0.4f, height, 0.3f}, Vec3{-0.5f, height, 0.6f}}) {
      const Vec3 clip = placePoint(plan.frame.shadowMatrices[v], point);
      if (std::fabs(clip[0]) > 0.9f || std::fabs(clip[1]) > 0.9f) continue;
      const uint32_t x = uint32_t((clip[0] * 0.5f + 0.5f) * 64);
      const uint32_t y = uint32_t((0.5f - clip[1] * 0.5f) * 64);
      EXPECT_NEAR(depths[y * 64 + x], clip[2], 1e-5f) << "view " << v << " at " << x << "," << y;
      ++checked;
    }
    EXPECT_EQ(depths[0], 1.0f) << "view " << v;  // a corner off the plane keeps the clear value
  }
  EXPECT_GT(checked, 0);
  EXPECT_EQ(validationErrors(), "");
}

}  // namespace
}  // namespace dorv::test
