// The sky environment cube rendered on the software Vulkan driver: mip 0 holds the sky colour of
// each texel's direction, mip 6 the GGX gathering of 128 Hammersley samples at roughness 1.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <vector>

#include "ModelRendererGpu.h"
#include "RecordingHooks.h"
#include "TextureReadback.h"
#include "dorv/model/SkyEnvironment.h"
#include "dorv/model/renderer/ModelRenderer.h"

namespace dorv::test {
namespace {

using ModelSkyEnvironment = ModelRendererGpuTest;

SkyInputs testSky() {
  SkyInputs sky;
  sky.zenith = {0.08f, 0.14f, 0.32f, 0};
  sky.horizon = {0.45f, 0.5f, 0.62f, 0.5f};
  sky.nadir = {0.1f, 0.1f, 0.12f, 0.9998f};
  const Vec3 sun = normalize({0.3f, 0.8f, 0.52f});
  sky.sun = {sun[0], sun[1], sun[2], 1};
  sky.sunColor = {3, 2.5f, 2, 0};
  return sky;
}

uint32_t reverseBits(uint32_t v) {
  uint32_t out = 0;
  for (int bit = 0; bit < 32; ++bit) out |= ((v >> bit) & 1u) << (31 - bit);
  return out;
}

// The prefilter's gathering on the CPU: GGX half vectors of Hammersley points about n, their
// reflections weighted by n . l.
Vec3 gatherSky(const SkyInputs& sky, const Vec3& n, float roughness, uint32_t samples) {
  const float a = roughness * roughness;
  const float a2 = a * a;
  const Vec3 t = normalize(cross(std::fabs(n[1]) > 0.999f ? Vec3{1, 0, 0} : Vec3{0, 1, 0}, n));
  const Vec3 b = cross(n, t);
  Vec3 sum{};
  float weight = 0;
  for (uint32_t i = 0; i < samples; ++i) {
    const float x = float(i) / float(samples);
    const float y = float(reverseBits(i)) * 2.3283064e-10f;
    const float cosine = std::sqrt((1 - y) / (1 + (a2 - 1) * y));
    const float sine = std::sqrt(1 - cosine * cosine);
    const float phi = 2 * 3.14159265f * x;
    Vec3 h{};
    for (int k = 0; k < 3; ++k) {
      h[k] = (t[k] * std::cos(phi) + b[k] * std::sin(phi)) * sine + n[k] * cosine;
    }
    const float nh = dot(n, h);
    Vec3 l{};
    for (int k = 0; k < 3; ++k) l[k] = 2 * nh * h[k] - n[k];
    const float nl = dot(n, l);
    if (nl > 0) {
      const Vec3 colour = skyColour(sky, normalize(l));
      for (int k = 0; k < 3; ++k) sum[k] += colour[k] * nl;
      weight += nl;
    }
  }
  for (float& c : sum) c /= std::max(weight, 1e-6f);
  return sum;
}

TEST_F(ModelSkyEnvironment, MipsHoldTheSkyAndItsRoughestGathering) {
  ModelRenderer renderer(device(), WGPUTextureFormat_RGBA8UnormSrgb, 1, {});
  const SkyInputs sky = testSky();
  renderer.setSkyInputs(sky);
  ASSERT_TRUE(renderer.updateSkyEnvironment());

  std::vector<float> mip0;
  ASSERT_TRUE(readTexture(*gpu_, renderer.skyEnvironment(), 0, kSkyEdge, 0, 6, mip0))
      << gpu_->error;
  EXPECT_TRUE(saveTexels("model-sky-environment-mip0", mip0, kSkyEdge, 6));
  int wrong = 0;
  for (uint32_t face = 0; face < 6; ++face) {
    for (uint32_t y = 0; y < kSkyEdge; ++y) {
      for (uint32_t x = 0; x < kSkyEdge; ++x) {
        const float u = (x + 0.5f) / kSkyEdge * 2 - 1, v = (y + 0.5f) / kSkyEdge * 2 - 1;
        const Vec3 expected = skyColour(sky, normalize(cubeFaceDirection(face, u, v)));
        const float* texel = &mip0[((face * kSkyEdge + y) * kSkyEdge + x) * 4];
        for (int c = 0; c < 3; ++c) {
          // Half floats keep 11 significant bits.
          if (!(std::fabs(texel[c] - expected[c]) <= 1e-3f * expected[c] + 1e-5f) &&
              wrong++ < 5) {
            ADD_FAILURE() << "face " << face << " texel " << x << ", " << y << " channel " << c
                          << ": " << texel[c] << ", expected " << expected[c];
          }
        }
        EXPECT_EQ(texel[3], 1.0f);
      }
    }
  }
  EXPECT_EQ(wrong, 0);

  std::vector<float> mip6;
  ASSERT_TRUE(readTexture(*gpu_, renderer.skyEnvironment(), 6, 1, 0, 6, mip6)) << gpu_->error;
  for (uint32_t face = 0; face < 6; ++face) {
    SCOPED_TRACE(face);
    const Vec3 expected = gatherSky(sky, normalize(cubeFaceDirection(face, 0, 0)), 1, 128);
    for (int c = 0; c < 3; ++c) {
      EXPECT_NEAR(mip6[face * 4 + c], expected[c], 1e-3f * expected[c]) << "channel " << c;
    }
  }
  EXPECT_EQ(validationErrors(), "");
}

TEST_F(ModelSkyEnvironment, NothingIsRenderedWithoutThePrefilterPipeline) {
  ModelRendererOptions options;
  std::vector<RecordedPipeline> log;
  installRecorder(options, log);  // every slot stays empty
  ModelRenderer renderer(device(), WGPUTextureFormat_RGBA8UnormSrgb, 1, options);
  renderer.setSkyInputs(testSky());
  EXPECT_FALSE(renderer.updateSkyEnvironment());
  std::vector<float> mip0;
  ASSERT_TRUE(readTexture(*gpu_, renderer.skyEnvironment(), 0, kSkyEdge, 0, 6, mip0));
  for (float value : mip0) ASSERT_EQ(value, 0.0f);
  EXPECT_EQ(validationErrors(), "");
}

}  // namespace
}  // namespace dorv::test
