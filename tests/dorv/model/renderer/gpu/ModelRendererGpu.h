// One Vulkan device for a test suite, with the BC feature when the adapter has it, and the
// checks every renderer test makes of the device's errors.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "GpuTestDevice.h"

namespace dorv::test {

class ModelRendererGpuTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    gpu_ = std::make_unique<GpuTestDevice>();
    gpu_->requiredFeatures = {WGPUFeatureName_TextureCompressionBC};
    if (!gpu_->open()) {
      gpu_ = std::make_unique<GpuTestDevice>();  // an adapter without BC
      if (!gpu_->open()) openError_ = gpu_->error;
    }
  }
  static void TearDownTestSuite() { gpu_.reset(); }

  void SetUp() override {
    ASSERT_TRUE(openError_.empty()) << openError_;
    ASSERT_EQ(gpu_->backend, WGPUBackendType_Vulkan) << gpu_->adapterName;
    gpu_->uncapturedErrors.clear();
    wgpuDevicePushErrorScope(gpu_->device, WGPUErrorFilter_Validation);
  }

  // Pops the scope SetUp pushed: the message of the first validation error, empty for none.
  std::string validationErrors() {
    const GpuTestDevice::PoppedError popped = gpu_->popErrorScope();
    EXPECT_TRUE(popped.done);
    std::string all = popped.type == WGPUErrorType_NoError ? "" : popped.message;
    for (const std::string& message : gpu_->uncapturedErrors) all += "\n" + message;
    return all;
  }

  WGPUDevice device() const { return gpu_->device; }

  static std::unique_ptr<GpuTestDevice> gpu_;
  static std::string openError_;
};

inline std::unique_ptr<GpuTestDevice> ModelRendererGpuTest::gpu_;
inline std::string ModelRendererGpuTest::openError_;

}  // namespace dorv::test
