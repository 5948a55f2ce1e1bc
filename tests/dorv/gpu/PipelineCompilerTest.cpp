// The pipeline compiler's batches: first with fake pipelines whose results the test hands back
// by hand (through the compiler's library calls), then with real pipelines on lavapipe.
#include "dorv/gpu/PipelineCompiler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "GpuTestDevice.h"

namespace dorv::test {
namespace {

// ---- Fakes: requests wait in a list until the test answers them; releases are recorded.
struct FakeLibrary {
  std::vector<WGPUCreateRenderPipelineAsyncCallbackInfo> renderRequests;
  std::vector<WGPUCreateComputePipelineAsyncCallbackInfo> computeRequests;
  std::vector<uintptr_t> released;
};
FakeLibrary* fakes = nullptr;

const PipelineCompiler::Calls kFakeCalls{
    [](WGPUDevice, const WGPURenderPipelineDescriptor&,
       WGPUCreateRenderPipelineAsyncCallbackInfo callback) {
      fakes->renderRequests.push_back(callback);
    },
    [](WGPUDevice, const WGPUComputePipelineDescriptor&,
       WGPUCreateComputePipelineAsyncCallbackInfo callback) {
      fakes->computeRequests.push_back(callback);
    },
    [](WGPURenderPipeline p) { fakes->released.push_back(reinterpret_cast<uintptr_t>(p)); },
    [](WGPUComputePipeline p) { fakes->released.push_back(reinterpret_cast<uintptr_t>(p)); },
};

WGPURenderPipeline fakeRender(uintptr_t id) { return reinterpret_cast<WGPURenderPipeline>(id); }
WGPUComputePipeline fakeCompute(uintptr_t id) {
  return reinterpret_cast<WGPUComputePipeline>(id);
}

class PipelineCompilerFake : public ::testing::Test {
protected:
  void SetUp() override { fakes = &library; }
  void TearDown() override {
    compiler.reset();
    // Late answers after destruction release their pipelines through the same calls.
    for (size_t i = 0; i < library.renderRequests.size(); ++i) succeedRender(i, 900 + i);
    fakes = nullptr;
  }

  void makeCompiler() {
    compiler = std::make_unique<PipelineCompiler>(
        fakeDevice, [this] { ++readyCalls; },
        [this](const std::string& message) { errors.push_back(message); }, kFakeCalls);
  }
  // Answers a request; each request is answered at most once.
  void succeedRender(size_t index, uintptr_t id) {
    auto& request = library.renderRequests.at(index);
    if (!request.callback) return;
    request.callback(WGPUCreatePipelineAsyncStatus_Success, fakeRender(id), {},
                     request.userdata1, request.userdata2);
    request.callback = nullptr;
  }
  void failRender(size_t index, const char* message) {
    auto& request = library.renderRequests.at(index);
    request.callback(WGPUCreatePipelineAsyncStatus_ValidationError, nullptr,
                     {message, WGPU_STRLEN}, request.userdata1, request.userdata2);
    request.callback = nullptr;
  }
  void succeedCompute(size_t index, uintptr_t id) {
    auto& request = library.computeRequests.at(index);
    request.callback(WGPUCreatePipelineAsyncStatus_Success, fakeCompute(id), {},
                     request.userdata1, request.userdata2);
    request.callback = nullptr;
  }
  bool released(uintptr_t id) const {
    return std::count(library.released.begin(), library.released.end(), id) == 1;
  }

  FakeLibrary library;
  WGPUDevice fakeDevice = reinterpret_cast<WGPUDevice>(uintptr_t{0x1000});
  WGPURenderPipelineDescriptor renderDesc{};
  WGPUComputePipelineDescriptor computeDesc{};
  std::unique_ptr<PipelineCompiler> compiler;
  int readyCalls = 0;
  std::vector<std::string> errors;
};

TEST_F(PipelineCompilerFake, ABatchCommitsWholeOnceItsLastResultArrives) {
  makeCompiler();
  WGPURenderPipeline a = fakeRender(7), b = nullptr;  // `a` already holds a pipeline
  WGPUComputePipeline c = nullptr;
  compiler->beginBatch();
  compiler->compileRender(&a, renderDesc);
  compiler->compileRender(&b, renderDesc);
  compiler->compileCompute(&c, computeDesc);
  EXPECT_EQ(compiler->pending(), 3u);
  succeedRender(0, 11);
  succeedRender(1, 12);
  succeedCompute(0, 13);
  // Still holding: nothing moves before endBatch.
  EXPECT_EQ(readyCalls, 0);
  EXPECT_EQ(a, fakeRender(7));
  compiler->endBatch();
  EXPECT_EQ(readyCalls, 1);
  EXPECT_EQ(a, fakeRender(11));
  EXPECT_EQ(b, fakeRender(12));
  EXPECT_EQ(c, fakeCompute(13));
  // The slot's old pipeline is released at the commit, nothing else.
  EXPECT_EQ(library.released, std::vector<uintptr_t>{7});

  // Results after endBatch commit with the last one.
  compiler->beginBatch();
  compiler->compileRender(&b, renderDesc);
  compiler->endBatch();
  EXPECT_EQ(readyCalls, 1);
  succeedRender(2, 21);
  EXPECT_EQ(readyCalls, 2);
  EXPECT_EQ(b, fakeRender(21));
  EXPECT_TRUE(released(12));
  EXPECT_TRUE(errors.empty());
}

TEST_F(PipelineCompilerFake, AFailedBatchReportsItsFirstErrorOnceAndChangesNoSlot) {
  makeCompiler();
  WGPURenderPipeline slots[3] = {fakeRender(1), nullptr, nullptr};
  compiler->beginBatch();
  for (auto& slot : slots) compiler->compileRender(&slot, renderDesc);
  compiler->endBatch();
  succeedRender(0, 31);
  failRender(1, "entry point \"vs\" missing");
  succeedRender(2, 33);
  EXPECT_EQ(errors, std::vector<std::string>{"entry point \"vs\" missing"});
  EXPECT_EQ(readyCalls, 0);
  EXPECT_EQ(slots[0], fakeRender(1));
  EXPECT_EQ(slots[1], nullptr);
  EXPECT_EQ(slots[2], nullptr);
  EXPECT_TRUE(released(31));
  EXPECT_TRUE(released(33));
  EXPECT_FALSE(released(1));
}

TEST_F(PipelineCompilerFake, AnEmptyBatchIsReadyAtOnce) {
  makeCompiler();
  compiler->beginBatch();
  compiler->endBatch();
  EXPECT_EQ(readyCalls, 1);
}

TEST_F(PipelineCompilerFake, ANewBatchReleasesTheLateResultsOfTheOldOne) {
  makeCompiler();
  WGPURenderPipeline oldSlot = nullptr, newSlot = nullptr;
  compiler->beginBatch();
  compiler->compileRender(&oldSlot, renderDesc);
  compiler->endBatch();
  compiler->beginBatch();
  compiler->compileRender(&newSlot, renderDesc);
  compiler->endBatch();
  succeedRender(0, 41);  // superseded
  EXPECT_TRUE(released(41));
  EXPECT_EQ(readyCalls, 0);
  succeedRender(1, 42);
  EXPECT_EQ(readyCalls, 1);
  EXPECT_EQ(oldSlot, nullptr);
  EXPECT_EQ(newSlot, fakeRender(42));
}

TEST_F(PipelineCompilerFake, AfterCancelCompileCallsAreIgnoredAndLateResultsReleased) {
  makeCompiler();
  WGPURenderPipeline first = nullptr, kept = nullptr, later = nullptr;
  compiler->beginBatch();
  compiler->compileRender(&first, renderDesc);
  compiler->compileRender(&kept, renderDesc);
  succeedRender(1, 52);  // finished but not committed
  compiler->cancel();
  EXPECT_TRUE(released(52));
  compiler->beginBatch();
  compiler->compileRender(&later, renderDesc);
  compiler->endBatch();
  EXPECT_EQ(library.renderRequests.size(), 2u);  // no new request
  succeedRender(0, 51);
  EXPECT_TRUE(released(51));
  EXPECT_EQ(first, nullptr);
  EXPECT_EQ(kept, nullptr);
  EXPECT_EQ(readyCalls, 0);
  EXPECT_TRUE(errors.empty());
}

TEST_F(PipelineCompilerFake, ResultsArrivingAfterDestructionAreReleased) {
  makeCompiler();
  WGPURenderPipeline slot = nullptr;
  compiler->beginBatch();
  compiler->compileRender(&slot, renderDesc);
  compiler.reset();
  succeedRender(0, 61);
  EXPECT_TRUE(released(61));
  EXPECT_EQ(slot, nullptr);
}

// ---- Real pipelines on lavapipe.
TEST(PipelineCompilerGpu, CompilesRealPipelinesAndReportsAMissingEntryPoint) {
  GpuTestDevice gpu;
  ASSERT_TRUE(gpu.open()) << gpu.error;
  ASSERT_EQ(gpu.backend, WGPUBackendType_Vulkan) << gpu.adapterName;

  TestPipelineDescs descs(gpu.device);
  const WGPURenderPipelineDescriptor& renderDesc = descs.render;
  const WGPUComputePipelineDescriptor& computeDesc = descs.compute;

  int ready = 0;
  std::vector<std::string> errors;
  WGPURenderPipeline render = nullptr;
  WGPUComputePipeline compute = nullptr;
  {
    bool settled = false;
    PipelineCompiler compiler(
        gpu.device, [&] { ++ready, settled = true; },
        [&](const std::string& message) { errors.push_back(message), settled = true; });
    compiler.beginBatch();
    compiler.compileRender(&render, renderDesc);
    compiler.compileCompute(&compute, computeDesc);
    compiler.endBatch();
    ASSERT_TRUE(gpu.waitFor(settled));
    ASSERT_EQ(ready, 1) << (errors.empty() ? "" : errors[0]);
    ASSERT_NE(render, nullptr);
    ASSERT_NE(compute, nullptr);
    std::vector<uint8_t> pixels;
    ASSERT_TRUE(gpu.renderTestFrame(render, pixels)) << gpu.error;

    // A batch with a missing entry point fails whole; the slots keep their pipelines.
    WGPURenderPipeline keptRender = render;
    WGPUComputePipeline keptCompute = compute;
    WGPUComputePipelineDescriptor missing = computeDesc;
    missing.compute.entryPoint = view("no_such_entry");
    compiler.beginBatch();
    compiler.compileRender(&render, renderDesc);
    compiler.compileCompute(&compute, missing);
    settled = false;
    compiler.endBatch();
    ASSERT_TRUE(gpu.waitFor(settled));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("no_such_entry"), std::string::npos) << errors[0];
    EXPECT_EQ(ready, 1);
    EXPECT_EQ(render, keptRender);
    EXPECT_EQ(compute, keptCompute);
  }
  wgpuRenderPipelineRelease(render);
  wgpuComputePipelineRelease(compute);
}

}  // namespace
}  // namespace dorv::test
