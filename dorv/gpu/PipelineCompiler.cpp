#include "dorv/gpu/PipelineCompiler.h"

#include <cassert>
#include <type_traits>

#include "dorv/gpu/GpuMessage.h"

namespace dorv {

template <typename Pipeline>
struct PipelineCompiler::Request {
  std::shared_ptr<CallbackState> state;
  Pipeline* slot;
  uint32_t generation;
  // Releases a late result after the compiler is gone.
  Calls calls;
};

const PipelineCompiler::Calls& PipelineCompiler::libraryCalls() {
  static const Calls calls{
      [](WGPUDevice device, const WGPURenderPipelineDescriptor& desc,
         WGPUCreateRenderPipelineAsyncCallbackInfo callback) {
        wgpuDeviceCreateRenderPipelineAsync(device, &desc, callback);
      },
      [](WGPUDevice device, const WGPUComputePipelineDescriptor& desc,
         WGPUCreateComputePipelineAsyncCallbackInfo callback) {
        wgpuDeviceCreateComputePipelineAsync(device, &desc, callback);
      },
      [](WGPURenderPipeline pipeline) { wgpuRenderPipelineRelease(pipeline); },
      [](WGPUComputePipeline pipeline) { wgpuComputePipelineRelease(pipeline); },
  };
  return calls;
}

PipelineCompiler::PipelineCompiler(WGPUDevice device, ReadyFunction ready, ErrorFunction error,
                                   const Calls& calls)
    : callbackState_(std::make_shared<CallbackState>(CallbackState{this})),
      device_(device),
      ready_(std::move(ready)),
      error_(std::move(error)),
      calls_(calls) {
  assert(ready_ && error_);
}

PipelineCompiler::~PipelineCompiler() { cancel(); }

void PipelineCompiler::beginBatch() {
  ++generation_;
  pending_ = 0;
  holding_ = true;
  failed_ = false;
}

void PipelineCompiler::compileRender(WGPURenderPipeline* slot,
                                     const WGPURenderPipelineDescriptor& desc) {
  if (!callbackState_->owner) return;
  ++pending_;
  WGPUCreateRenderPipelineAsyncCallbackInfo callback{};
  callback.mode = WGPUCallbackMode_AllowProcessEvents;
  callback.callback = [](WGPUCreatePipelineAsyncStatus status, WGPURenderPipeline pipeline,
                         WGPUStringView message, void* request, void*) {
    onResult(status, pipeline, message, request);
  };
  callback.userdata1 = new Request<WGPURenderPipeline>{callbackState_, slot, generation_, calls_};
  calls_.createRender(device_, desc, callback);
}

void PipelineCompiler::compileCompute(WGPUComputePipeline* slot,
                                      const WGPUComputePipelineDescriptor& desc) {
  if (!callbackState_->owner) return;
  ++pending_;
  WGPUCreateComputePipelineAsyncCallbackInfo callback{};
  callback.mode = WGPUCallbackMode_AllowProcessEvents;
  callback.callback = [](WGPUCreatePipelineAsyncStatus status, WGPUComputePipeline pipeline,
                         WGPUStringView message, void* request, void*) {
    onResult(status, pipeline, message, request);
  };
  callback.userdata1 = new Request<WGPUComputePipeline>{callbackState_, slot, generation_, calls_};
  calls_.createCompute(device_, desc, callback);
}

template <typename Pipeline>
void PipelineCompiler::onResult(WGPUCreatePipelineAsyncStatus status, Pipeline pipeline,
                                WGPUStringView message, void* request) {
  std::unique_ptr<Request<Pipeline>> owned(static_cast<Request<Pipeline>*>(request));
  PipelineCompiler* owner = owned->state->owner;
  bool success = status == WGPUCreatePipelineAsyncStatus_Success && pipeline;
  if (owner && owner->keepResult(owned->generation, success, gpuMessage(message))) {
    owner->finished(owned->slot).push_back({owned->slot, pipeline});
    if (!owner->holding_ && owner->pending_ == 0) owner->commit();
    return;
  }
  if (pipeline) {
    if constexpr (std::is_same_v<Pipeline, WGPURenderPipeline>) {
      owned->calls.releaseRender(pipeline);
    } else {
      owned->calls.releaseCompute(pipeline);
    }
  }
}

bool PipelineCompiler::keepResult(uint32_t generation, bool success, const std::string& message) {
  if (generation != generation_) return false;
  if (pending_ > 0) --pending_;
  if (failed_) return false;
  if (success) return true;
  failed_ = true;
  releaseFinished();
  error_(message);
  return false;
}

void PipelineCompiler::endBatch() {
  holding_ = false;
  if (callbackState_->owner && pending_ == 0 && !failed_) commit();
}

void PipelineCompiler::cancel() {
  callbackState_->owner = nullptr;
  pending_ = 0;
  holding_ = false;
  releaseFinished();
}

void PipelineCompiler::releaseFinished() {
  for (auto& entry : render_) calls_.releaseRender(entry.pipeline);
  for (auto& entry : compute_) calls_.releaseCompute(entry.pipeline);
  render_.clear();
  compute_.clear();
}

void PipelineCompiler::commit() {
  for (auto& entry : render_) {
    if (*entry.slot) calls_.releaseRender(*entry.slot);
    *entry.slot = entry.pipeline;
  }
  for (auto& entry : compute_) {
    if (*entry.slot) calls_.releaseCompute(*entry.slot);
    *entry.slot = entry.pipeline;
  }
  render_.clear();
  compute_.clear();
  ready_();
}

}  // namespace dorv
