#include "dorv/model/FrameView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "dorv/model/MatrixChecks.h"

using namespace dorv;
using dorv::test::near;

namespace {

const WGPUTextureView kFrameView = reinterpret_cast<WGPUTextureView>(uintptr_t{0x100});

// A Frame with the fields that the view does not decide set, to show they are left alone.
Frame filledWith(float value) {
  Frame frame{};
  frame.sky = frame.temporal = frame.volume = frame.shadowTexel = {value, value, value, value};
  for (Vec4& coefficient : frame.irradiance) coefficient = {value, value, value, value};
  return frame;
}

} // namespace

TEST(FrameView, JitteredMatrixAndItsInverse) {
  ModelView view;
  view.viewProjection = multiply(dorv::test::reversePerspective(0.8f, 1.25f, 0.1f, 50),
                                 lookAt({2, 3, 9}, {0, 0, 0}, {0, 1, 0}));
  view.jitter[0] = 0.001f;
  view.jitter[1] = -0.002f;
  Frame frame{};
  fillFrameView(frame, view);
  EXPECT_EQ(frame.viewProjection, jittered(view.viewProjection, 0.001f, -0.002f));
  EXPECT_TRUE(near(multiply(frame.inverseViewProjection, frame.viewProjection), kIdentity4, 1e-5f));

  // A singular view (the default all-zero matrix, or one flattened along z) gets the identity.
  Mat4 flattened = view.viewProjection;
  for (int c = 0; c < 4; ++c) flattened[c * 4 + 2] = flattened[c * 4 + 3];  // z row = w row
  for (const Mat4& singular : {Mat4{}, flattened}) {
    view.viewProjection = singular;
    frame.inverseViewProjection.fill(9);
    fillFrameView(frame, view);
    EXPECT_EQ(frame.inverseViewProjection, kIdentity4);
  }
}

TEST(FrameView, SunDiscCosineOrTwoWithoutADisc) {
  const struct {
    float sunDisc;
    float expected;
  } cases[] = {{0.02f, std::cos(0.02f)}, {0.5f, std::cos(0.5f)}, {0, 2}, {-1, 2}};
  for (const auto& c : cases) {
    ModelView view;
    view.sunDisc = c.sunDisc;
    Frame frame{};
    fillFrameView(frame, view);
    EXPECT_FLOAT_EQ(frame.nadir[3], c.expected) << c.sunDisc;
  }
}

TEST(FrameView, CopiesTheViewWithItsClamps) {
  ModelView view;
  view.eye = {1, 2, 3};
  view.exposure = 1.5f;
  view.sky = {0.1f, 0.2f, 0.3f};
  view.ground = {0.4f, 0.5f, 0.6f};
  view.time = 7.25f;
  view.mipBias = -0.5f;
  view.reactive = true;
  view.zenith = {1, 2, 3};
  view.horizon = {4, 5, 6};
  view.nadir = {7, 8, 9};
  view.sunHalo = 0.75f;
  view.fogDensity = -1;
  view.fogHeight = 2;
  view.fogFalloff = 0.5f;
  view.fogMaximum = 3;
  view.environmentStrength = 4;
  view.occlusionMap = view.indirectMap = view.indirectGeometry = view.surfaces = kFrameView;
  view.lastScene = kFrameView;
  view.bounceStrength = 0.25f;
  view.bakedOcclusion = -1;
  view.hazeDensity = 0.01f;
  view.hazeHeight = -2;
  view.hazeFalloff = -1;
  view.hazePhase = 2;
  view.volumeDistance = 0;
  view.volumeSteps = 500;
  view.volumeStart = 3;
  view.reflectStrength = 0.5f;
  view.reflectDistance = 8;
  view.reflectSteps = 2;
  view.reflectThickness = 0.001f;

  Frame frame = filledWith(5);
  fillFrameView(frame, view);
  EXPECT_EQ(frame.eye, (Vec4{1, 2, 3, 1.5f}));
  EXPECT_EQ(frame.sky, (Vec4{0.1f, 0.2f, 0.3f, 5}));  // w: the light count, not the view's
  EXPECT_EQ(frame.ground, (Vec4{0.4f, 0.5f, 0.6f, 0}));
  EXPECT_EQ(frame.shadowTexel, (Vec4{5, 5, 0.25f, 0}));  // x, y: the renderer's options
  EXPECT_EQ(frame.zenith, (Vec4{1, 2, 3, 0}));
  EXPECT_EQ(frame.horizon, (Vec4{4, 5, 6, 0.75f}));
  EXPECT_EQ(frame.fog, (Vec4{0, 2, 0.5f, 1}));
  EXPECT_EQ(frame.temporal, (Vec4{-0.5f, 1, 5, 0}));  // z: the live light count
  EXPECT_EQ(frame.environment, (Vec4{1, 6, 0, 0}));
  EXPECT_EQ(frame.irradiance[8], (Vec4{5, 5, 5, 5}));  // a live environment's: the renderer's
  EXPECT_EQ(frame.occlusion, (Vec4{1, 0.25f, 1, 0}));
  EXPECT_EQ(frame.haze, (Vec4{0.01f, -2, 0, 0.95f}));
  EXPECT_EQ(frame.volume, (Vec4{0.1f, 128, 5, 3}));  // z: the volume light count
  EXPECT_EQ(frame.reflect, (Vec4{0.5f, 8, 4, 0.01f}));
}

TEST(FrameView, WithoutTheEnvironmentOrOptionalViews) {
  ModelView view;  // environment 0, no texture views
  view.time = -0.25f;
  Frame frame = filledWith(5);
  fillFrameView(frame, view);
  EXPECT_EQ(frame.environment, (Vec4{0, 6, 0, 0}));
  for (const Vec4& coefficient : frame.irradiance) EXPECT_EQ(coefficient, Vec4{});
  EXPECT_EQ(frame.occlusion, (Vec4{0, 0, 0, 0.5f}));
  EXPECT_EQ(frame.reflect[0], 0);
  EXPECT_EQ(frame.shadowTexel[2], 0.75f);  // the fraction of -0.25 counts up from -1
}
