#include "dorv/model/SkyEnvironment.h"

#include <gtest/gtest.h>

#include <cmath>

#include "dorv/model/MatrixChecks.h"

using namespace dorv;
using dorv::test::near;

namespace {

SkyInputs testSky() {
  SkyInputs sky;
  sky.zenith = {0.1f, 0.2f, 0.8f, 0};
  sky.horizon = {0.6f, 0.5f, 0.4f, 0.5f};
  sky.nadir = {0.2f, 0.1f, 0.0f, 0.9f};
  sky.sun = {0, 1, 0, 1};
  sky.sunColor = {2, 1, 0.5f, 0};
  return sky;
}

}  // namespace

TEST(SkyEnvironment, SevenRecordsOfRisingRoughnessAndFallingSize) {
  const SkyInputs sky = testSky();
  for (uint32_t mip = 0; mip < kSkyMips; ++mip) {
    SCOPED_TRACE(mip);
    const SkyRecord record = skyRecord(sky, mip);
    EXPECT_EQ(record.sky, sky);
    EXPECT_FLOAT_EQ(record.level[0], float(mip) / 6);
    EXPECT_EQ(record.level[1], float(64 >> mip));
    EXPECT_EQ(record.level[2], mip == 0 ? 1.0f : 128.0f);
    EXPECT_EQ(record.level[3], 0.0f);
  }
  EXPECT_EQ(skyRecord(sky, 6).level[1], 1.0f);
}

TEST(SkyEnvironment, InputsComeFromTheFramesSkyFields) {
  Frame frame{};
  const SkyInputs sky = testSky();
  frame.zenith = sky.zenith;
  frame.horizon = sky.horizon;
  frame.nadir = sky.nadir;
  frame.sun = sky.sun;
  frame.sunColor = sky.sunColor;
  frame.fog = {9, 9, 9, 9};  // lies between nadir and sun, not part of the sky
  EXPECT_EQ(skyInputs(frame), sky);
}

TEST(SkyEnvironment, SkyColourRunsFromNadirOverTheHorizonToTheZenith) {
  SkyInputs sky = testSky();
  sky.sun[3] = 0;  // no sun
  const Vec3 horizon{sky.horizon[0], sky.horizon[1], sky.horizon[2]};
  EXPECT_TRUE(near(skyColour(sky, {1, 0, 0}), horizon, 1e-6f));
  EXPECT_TRUE(near(skyColour(sky, {0, 1, 0}), Vec3{0.1f, 0.2f, 0.8f}, 1e-6f));
  EXPECT_TRUE(near(skyColour(sky, {0, -1, 0}), Vec3{0.2f, 0.1f, 0.0f}, 1e-6f));
  // Halfway up in sqrt(y): y = 0.25 gives the midpoint.
  const Vec3 up = normalize({std::sqrt(1 - 0.0625f), 0.25f, 0});
  EXPECT_TRUE(near(skyColour(sky, up), Vec3{0.35f, 0.35f, 0.6f}, 1e-5f));
  // smoothstep(0, 0.3, 0.15) is a half.
  const Vec3 down = normalize({std::sqrt(1 - 0.0225f), -0.15f, 0});
  EXPECT_TRUE(near(skyColour(sky, down), Vec3{0.4f, 0.3f, 0.2f}, 1e-5f));
  // Beyond 0.3 below the horizon it is the nadir.
  EXPECT_TRUE(near(skyColour(sky, normalize({1, -0.5f, 0})), Vec3{0.2f, 0.1f, 0.0f}, 1e-6f));
}

TEST(SkyEnvironment, TheSunAddsAHaloButNoDisc) {
  const SkyInputs sky = testSky();  // sun straight up, halo 0.5
  // Straight at the sun: zenith + sunColor x 0.5.
  EXPECT_TRUE(near(skyColour(sky, {0, 1, 0}), Vec3{1.1f, 0.7f, 1.05f}, 1e-6f));
  // 60 degrees off: cos^16 = 0.5^16.
  const float glow = 0.5f * std::pow(0.5f, 16.0f);
  const Vec3 off = normalize({std::sqrt(3.0f) / 2, 0.5f, 0});
  SkyInputs noSun = sky;
  noSun.sun[3] = 0;
  const Vec3 base = skyColour(noSun, off);
  EXPECT_TRUE(near(skyColour(sky, off),
                   Vec3{base[0] + 2 * glow, base[1] + glow, base[2] + 0.5f * glow}, 1e-6f));
  // Facing away from the sun adds nothing.
  EXPECT_EQ(skyColour(sky, {0, -1, 0}), skyColour(noSun, {0, -1, 0}));
}

TEST(SkyEnvironment, CubeFacesFollowWebGpusOrder) {
  // The centre of each face, and its top-left corner.
  const Vec3 centres[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  const Vec3 topLeft[6] = {{1, 1, 1}, {-1, 1, -1}, {-1, 1, -1}, {-1, -1, 1}, {-1, 1, 1},
                           {1, 1, -1}};
  for (uint32_t face = 0; face < 6; ++face) {
    SCOPED_TRACE(face);
    EXPECT_TRUE(near(cubeFaceDirection(face, 0, 0), centres[face], 0));
    EXPECT_TRUE(near(cubeFaceDirection(face, -1, -1), topLeft[face], 0));
  }
}
