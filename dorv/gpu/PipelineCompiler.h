// Creates render and compute pipelines asynchronously, in batches, so that shader compilation
// never blocks a frame. A batch completes whole (every pipeline moves into the slot its client
// named, then `ready` is called once) or fails on its first error (no slot changes, `error` is
// called once with the library's message, and the batch's other results are released).
//
//   state      entered by                                  left by
//   idle       construction; a commit                      beginBatch
//   holding    beginBatch                                  endBatch
//   waiting    endBatch with results outstanding           the last result (commit)
//   failed     the first failed result                     beginBatch
//   cancelled  cancel or destruction (final)               never
//
// A new `beginBatch` supersedes an outstanding batch: its late results are released. Pipelines
// finished in an earlier batch and not yet committed stay and are committed with the next one.
// Callbacks run inside the owner's wgpuInstanceProcessEvents; not for use from other threads.
// The device must outlive the compiler, or the compiler must be cancelled first.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dorv/gpu/webgpu.h"

namespace dorv {

class PipelineCompiler {
public:
  using ReadyFunction = std::function<void()>;
  using ErrorFunction = std::function<void(const std::string& message)>;

  // The library calls the compiler makes; tests give fakes to drive results by hand.
  struct Calls {
    void (*createRender)(WGPUDevice, const WGPURenderPipelineDescriptor&,
                         WGPUCreateRenderPipelineAsyncCallbackInfo);
    void (*createCompute)(WGPUDevice, const WGPUComputePipelineDescriptor&,
                          WGPUCreateComputePipelineAsyncCallbackInfo);
    void (*releaseRender)(WGPURenderPipeline);
    void (*releaseCompute)(WGPUComputePipeline);
  };
  static const Calls& libraryCalls();

  // Both functions must be non-empty.
  PipelineCompiler(WGPUDevice device, ReadyFunction ready, ErrorFunction error,
                   const Calls& calls = libraryCalls());
  PipelineCompiler(const PipelineCompiler&) = delete;
  PipelineCompiler& operator=(const PipelineCompiler&) = delete;
  ~PipelineCompiler();

  void beginBatch();
  // The descriptor is used only during the call; the slot must stay valid until the batch
  // commits or the compiler is cancelled. Ignored once cancelled.
  void compileRender(WGPURenderPipeline* slot, const WGPURenderPipelineDescriptor& desc);
  void compileCompute(WGPUComputePipeline* slot, const WGPUComputePipelineDescriptor& desc);
  // Commits at once when nothing is pending and the batch has not failed (an empty batch is
  // ready immediately).
  void endBatch();
  // Permanently detaches: later compile calls do nothing, late results are released, and
  // finished pipelines not yet committed are released.
  void cancel();

  // Requests of the current batch not yet answered.
  uint32_t pending() const { return pending_; }

private:
  struct CallbackState {
    PipelineCompiler* owner;
  };
  template <typename Pipeline>
  struct Request;
  template <typename Pipeline>
  struct Finished {
    Pipeline* slot;
    Pipeline pipeline;
  };

  template <typename Pipeline>
  static void onResult(WGPUCreatePipelineAsyncStatus status, Pipeline pipeline,
                       WGPUStringView message, void* request);
  bool keepResult(uint32_t generation, bool success, const std::string& message);
  void releaseFinished();
  void commit();
  std::vector<Finished<WGPURenderPipeline>>& finished(WGPURenderPipeline*) { return render_; }
  std::vector<Finished<WGPUComputePipeline>>& finished(WGPUComputePipeline*) { return compute_; }

  std::shared_ptr<CallbackState> callbackState_;
  WGPUDevice device_;
  ReadyFunction ready_;
  ErrorFunction error_;
  std::vector<Finished<WGPURenderPipeline>> render_;
  std::vector<Finished<WGPUComputePipeline>> compute_;
  uint32_t pending_ = 0;
  uint32_t generation_ = 0;
  bool holding_ = false;
  bool failed_ = false;
  Calls calls_;
};

}  // namespace dorv
