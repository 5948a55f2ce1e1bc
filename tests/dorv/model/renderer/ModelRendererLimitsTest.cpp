// What a model renderer keeps of its options after clamping them against the device.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "dorv/model/renderer/ModelRendererOptions.h"

namespace dorv {
namespace {

// A device with the WebGPU default limits.
WGPULimits deviceLimits() {
  WGPULimits limits{};
  limits.maxTextureDimension2D = 8192;
  limits.maxTextureArrayLayers = 256;
  limits.maxBufferSize = 268435456;
  limits.maxStorageBufferBindingSize = 134217728;
  return limits;
}

struct Case {
  std::string name;
  ModelRendererOptions options;
  WGPULimits limits = deviceLimits();
  bool limitsRead = true;
  bool hasBc = true;
  ModelRendererLimits expected;
};

ModelRendererLimits defaultsOnDefaultDevice() {
  ModelRendererLimits out;
  out.storageLimit = 134217728;
  out.textureLayerLimit = 256;
  out.edgeLimit2D = 8192;
  out.posedVertexLimit = 134217728 / 64;
  out.shadowMapSize = 1024;
  out.maxDraws = 65536;
  out.maxJoints = 4096;
  out.maxMorphWeights = 16384;
  out.reflectionSize = 256;
  out.probeMips = 7;
  out.motion = false;
  out.packBc7 = true;
  return out;
}

std::vector<Case> cases() {
  std::vector<Case> list;
  list.push_back({"defaults", {}, deviceLimits(), true, true, defaultsOnDefaultDevice()});

  Case zeros{"all zeros give one", {}, deviceLimits(), true, true, defaultsOnDefaultDevice()};
  zeros.options.shadowMapSize = zeros.options.maxDraws = 0;
  zeros.options.maxJoints = zeros.options.maxMorphWeights = 0;
  zeros.expected.shadowMapSize = zeros.expected.maxDraws = 1;
  zeros.expected.maxJoints = zeros.expected.maxMorphWeights = 1;
  list.push_back(zeros);

  Case big{"shadow map above the 2D limit", {}, deviceLimits(), true, true,
           defaultsOnDefaultDevice()};
  big.options.shadowMapSize = 100000;
  big.expected.shadowMapSize = 8192;
  list.push_back(big);

  const uint32_t sizes[][3] = {{5, 16, 3}, {300, 256, 7}, {5000, 1024, 9}, {1024, 1024, 9},
                               {17, 16, 3}};
  for (const auto& size : sizes) {
    Case reflection{"reflection size " + std::to_string(size[0]), {}, deviceLimits(), true, true,
                    defaultsOnDefaultDevice()};
    reflection.options.reflectionSize = size[0];
    reflection.expected.reflectionSize = size[1];
    reflection.expected.probeMips = size[2];
    list.push_back(reflection);
  }

  // A binding size of 0 counts as 128 MiB.
  Case storage{"storage binding size 0", {}, deviceLimits(), true, true,
               defaultsOnDefaultDevice()};
  storage.limits.maxBufferSize = 0;  // unlimited
  storage.limits.maxStorageBufferBindingSize = 0;
  storage.options.maxDraws = storage.options.maxJoints = UINT32_MAX;
  storage.options.maxMorphWeights = UINT32_MAX;
  storage.expected.maxDraws = 279620;
  storage.expected.maxJoints = 2097152;
  storage.expected.maxMorphWeights = 33554432;
  list.push_back(storage);

  // The buffer size limits the storage too.
  Case buffer{"small buffer limit", {}, deviceLimits(), true, true, defaultsOnDefaultDevice()};
  buffer.limits.maxBufferSize = 64 * 1000;
  buffer.expected.storageLimit = 64000;
  buffer.expected.posedVertexLimit = 1000;
  buffer.expected.maxDraws = 133;
  buffer.expected.maxJoints = 1000;
  buffer.expected.maxMorphWeights = 16000;
  list.push_back(buffer);

  // A failed call leaves every value undefined (all bits set); only the layers fall back.
  Case failed{"failed limits call", {}, WGPULimits{}, false, true, defaultsOnDefaultDevice()};
  failed.expected.storageLimit = UINT64_MAX;
  failed.expected.edgeLimit2D = UINT32_MAX;
  failed.expected.posedVertexLimit = uint64_t{1} << 31;
  list.push_back(failed);

  Case zeroDevice{"device reporting zeros", {}, WGPULimits{}, true, true,
                  defaultsOnDefaultDevice()};
  zeroDevice.limits.maxTextureDimension2D = zeroDevice.limits.maxTextureArrayLayers = 0;
  zeroDevice.limits.maxBufferSize = zeroDevice.limits.maxStorageBufferBindingSize = 0;
  list.push_back(zeroDevice);

  // Motion needs normals; with both, joints and weights keep two frames.
  Case motionAlone{"motion without normals", {}, deviceLimits(), true, true,
                   defaultsOnDefaultDevice()};
  motionAlone.options.motion = true;
  motionAlone.options.maxJoints = motionAlone.options.maxMorphWeights = UINT32_MAX;
  motionAlone.expected.maxJoints = 2097152;
  motionAlone.expected.maxMorphWeights = 33554432;
  list.push_back(motionAlone);
  Case motion = motionAlone;
  motion.name = "motion with normals";
  motion.options.normals = true;
  motion.expected.motion = true;
  motion.expected.maxJoints = 1048576;
  motion.expected.maxMorphWeights = 16777216;
  list.push_back(motion);

  Case noBudget{"no BC7 budget", {}, deviceLimits(), true, true, defaultsOnDefaultDevice()};
  noBudget.options.bc7Budget = 0;
  noBudget.expected.packBc7 = false;
  list.push_back(noBudget);
  Case noBc{"device without BC", {}, deviceLimits(), true, false, defaultsOnDefaultDevice()};
  noBc.expected.packBc7 = false;
  list.push_back(noBc);
  return list;
}

TEST(ModelRendererLimits, DerivedFromOptionsAndDevice) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);
    const ModelRendererLimits got =
        deriveModelRendererLimits(c.options, c.limits, c.limitsRead, c.hasBc);
    EXPECT_EQ(got.storageLimit, c.expected.storageLimit);
    EXPECT_EQ(got.textureLayerLimit, c.expected.textureLayerLimit);
    EXPECT_EQ(got.edgeLimit2D, c.expected.edgeLimit2D);
    EXPECT_EQ(got.posedVertexLimit, c.expected.posedVertexLimit);
    EXPECT_EQ(got.shadowMapSize, c.expected.shadowMapSize);
    EXPECT_EQ(got.maxDraws, c.expected.maxDraws);
    EXPECT_EQ(got.maxJoints, c.expected.maxJoints);
    EXPECT_EQ(got.maxMorphWeights, c.expected.maxMorphWeights);
    EXPECT_EQ(got.reflectionSize, c.expected.reflectionSize);
    EXPECT_EQ(got.probeMips, c.expected.probeMips);
    EXPECT_EQ(got.motion, c.expected.motion);
    EXPECT_EQ(got.packBc7, c.expected.packBc7);
  }
}

}  // namespace
}  // namespace dorv
