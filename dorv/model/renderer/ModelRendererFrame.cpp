// The GPU side of frame preparation and the passes: buffer writes, growth and bind groups from
// the frame plan, the pose pass, and the WebGPU sinks of the scene and shadow passes.
#include <algorithm>
#include <bit>
#include <cstring>

#include "dorv/model/renderer/GpuModel.h"
#include "dorv/model/renderer/ModelGpuObjects.h"
#include "dorv/model/renderer/ModelPasses.h"
#include "dorv/model/renderer/ModelRenderer.h"

namespace dorv {
namespace {

using namespace model_gpu;

constexpr uint32_t kPoseGroupSize = 64;  // the pose shader's workgroup

bool lookUpGpuModel(const GpuModel* model, FrameModel& out) {
  out.parts = model->parts;
  out.nodeMatrices = model->nodeMatrices;
  out.nodeBounds = model->nodeBounds;
  out.skins = model->skins;
  out.morphWeights = model->morphWeights;
  out.morphRanges = model->morphRanges;
  out.morphBounds = model->morphBounds;
  out.materials = model->materials;
  out.layerCount = model->textureLayers;
  out.surfaceStream = model->hasSurfaceStream;
  return true;
}

template <typename T>
void write(WGPUQueue queue, WGPUBuffer buffer, uint64_t offset, const T* data, size_t count) {
  if (count > 0) wgpuQueueWriteBuffer(queue, buffer, offset, data, count * sizeof(T));
}

// Binds and draws in a render pass the caller began.
class PassSink : public ModelPassSink {
public:
  explicit PassSink(WGPURenderPassEncoder pass) : pass_(pass) {}
  void setPipeline(WGPURenderPipeline pipeline) override {
    wgpuRenderPassEncoderSetPipeline(pass_, pipeline);
  }
  void setModel(const GpuModel* model) override {
    wgpuRenderPassEncoderSetBindGroup(pass_, 2, model->modelBindGroup, 0, nullptr);
    wgpuRenderPassEncoderSetVertexBuffer(pass_, 0, model->positions, 0, WGPU_WHOLE_SIZE);
    wgpuRenderPassEncoderSetVertexBuffer(pass_, 1, model->attributes, 0, WGPU_WHOLE_SIZE);
    wgpuRenderPassEncoderSetIndexBuffer(pass_, model->indices, WGPUIndexFormat_Uint32, 0,
                                        WGPU_WHOLE_SIZE);
  }
  void drawIndexed(uint32_t indexCount, uint32_t firstIndex, uint32_t instanceCount,
                   uint32_t firstInstance) override {
    wgpuRenderPassEncoderDrawIndexed(pass_, indexCount, instanceCount, firstIndex, 0,
                                     firstInstance);
  }
  void drawSky() override { wgpuRenderPassEncoderDraw(pass_, 3, 1, 0, 0); }

private:
  WGPURenderPassEncoder pass_;
};

} // namespace

void ModelRenderer::prepare(const ModelView& view, std::span<const ModelInstance> instances) {
  // Step 1: texture work, then the reflection probes this frame uses.
  if (limits_.packBc7) packTextures(options_.bc7Budget);
  updatePaintedLayers();
  frameCount_ = planner_->frameNumber() + 1;  // the number the planner gives this frame
  updateReflectionProbes(view);
  // The view's textures in the frame bind group (rebuilt only when they change).
  setFrameTextures({.occlusionMap = view.occlusionMap,
                    .indirectMap = view.indirectMap,
                    .indirectGeometry = view.indirectGeometry,
                    .surfaces = view.surfaces,
                    .lastScene = view.lastScene});

  // Steps 2 to 16 on the CPU, with updateLights as step 7. Parts are posed only once the pose
  // pipeline exists; until then they are drawn from their rest streams.
  planner_->setPosing(pipelines_.pose != nullptr);
  const FramePlan& plan = planner_->plan(view, instances, lookUpGpuModel, reflectionRecords(),
                                         reflectionIrradiance(), limits_.probeMips - 1);
  // Step 6's environment cube: rendered again when the sky changed or it is not ready yet.
  if (plan.frame.environment[0] > 0) {
    const SkyInputs inputs = dorv::skyInputs(plan.frame);
    if (!environmentReady_ || planner_->skyChanged() || !(inputs == sky_)) {
      setSkyInputs(inputs);
      environmentReady_ = updateSkyEnvironment();
    }
  }
  growFrameBuffers(plan);
  writeFrameBuffers(plan);
  runPosePass(plan);  // step 17
}

void ModelRenderer::growFrameBuffers(const FramePlan& plan) {
  bool rebuild = false;
  if (plan.newPosedBuffer || posedCapacity_ != plan.posedCapacity) {
    posedCapacity_ = plan.posedCapacity;
    dropBuffer(posed_);
    posed_ = createBuffer(device_, "model posed vertices", posedCapacity_ * sizeof(PosedVertex),
                          WGPUBufferUsage_Storage);
    drop(poseJobGroup_, wgpuBindGroupRelease);
    rebuild = true;
  }
  if (plan.drawCapacity > drawCapacity_) {
    drawCapacity_ = plan.drawCapacity;
    dropBuffer(draws_);
    draws_ = createBuffer(device_, "model draws", uint64_t(drawCapacity_) * sizeof(Draw),
                          WGPUBufferUsage_Storage);
    rebuild = true;
  }
  if (plan.instanceCapacity > instanceCapacity_) {
    instanceCapacity_ = plan.instanceCapacity;
    dropBuffer(instances_);
    instances_ = createBuffer(device_, "model instances", uint64_t(instanceCapacity_) * 4,
                              WGPUBufferUsage_Storage);
    rebuild = true;
  }
  if (rebuild) rebuildDrawsGroup();
}

void ModelRenderer::rebuildDrawsGroup() {
  drop(drawsGroup_, wgpuBindGroupRelease);
  drawsGroup_ = createGroup(device_, "model draws", drawLayout_,
                            {bufferBinding(0, draws_, uint64_t(drawCapacity_) * sizeof(Draw)),
                             bufferBinding(1, instances_, uint64_t(instanceCapacity_) * 4),
                             bufferBinding(2, posed_, posedCapacity_ * sizeof(PosedVertex))});
}

void ModelRenderer::writeFrameBuffers(const FramePlan& plan) {
  // Step 5: joints and weights, with motion last frame's in the second halves.
  write(queue_, joints_, 0, plan.joints.data(), plan.joints.size());
  write(queue_, morphWeights_, 0, plan.weights.data(), plan.weights.size());
  if (limits_.motion) {
    write(queue_, joints_, uint64_t(limits_.maxJoints) * sizeof(Mat4),
          plan.previousJoints.data(), plan.previousJoints.size());
    write(queue_, morphWeights_, uint64_t(limits_.maxMorphWeights) * 4,
          plan.previousWeights.data(), plan.previousWeights.size());
  }
  // Step 8 (the light step uploaded the lights, clusters and shadow views): the Frame and the
  // glow frame.
  write(queue_, frameUniform_, 0, &plan.frame, 1);
  if (glowFrameUniform_) write(queue_, glowFrameUniform_, 0, &plan.glowFrame, 1);
  // Step 16: the changed draw records and the instance list.
  for (const SlotRun& run : plan.drawWrites) {
    write(queue_, draws_, uint64_t(run.first) * sizeof(Draw), plan.draws.data() + run.first,
          run.count);
  }
  write(queue_, instances_, 0, plan.instances.data(), plan.instances.size());
}

void ModelRenderer::runPosePass(const FramePlan& plan) {
  if (plan.jobs.empty() || pipelines_.pose == nullptr) return;
  const uint32_t jobCount = uint32_t(plan.jobs.size());
  if (poseJobCapacity_ < jobCount || poseJobs_ == nullptr) {
    poseJobCapacity_ = std::bit_ceil(std::max<uint32_t>(jobCount, 16));
    dropBuffer(poseJobs_);
    poseJobs_ = createBuffer(device_, "model pose jobs", uint64_t(poseJobCapacity_) * Job::kStride,
                             WGPUBufferUsage_Uniform);
    drop(poseJobGroup_, wgpuBindGroupRelease);
  }
  if (poseJobGroup_ == nullptr) {
    const uint64_t history = limits_.motion ? 2 : 1;
    poseJobGroup_ = createGroup(
        device_, "model pose jobs", poseJobLayout_,
        {bufferBinding(0, poseJobs_, sizeof(Job)),
         bufferBinding(1, posed_, posedCapacity_ * sizeof(PosedVertex)),
         bufferBinding(2, joints_, uint64_t(limits_.maxJoints) * sizeof(Mat4) * history),
         bufferBinding(3, morphWeights_, uint64_t(limits_.maxMorphWeights) * 4 * history)});
  }
  // All jobs in one write, at their 256-byte stride.
  poseStaging_.resize(size_t(jobCount) * Job::kStride);
  for (uint32_t index = 0; index < jobCount; ++index) {
    std::memcpy(poseStaging_.data() + size_t(index) * Job::kStride, &plan.jobs[index],
                sizeof(Job));
  }
  write(queue_, poseJobs_, 0, poseStaging_.data(), poseStaging_.size());

  WGPUCommandEncoder encoder = wgpuDeviceCreateCommandEncoder(device_, nullptr);
  WGPUComputePassEncoder pass = wgpuCommandEncoderBeginComputePass(encoder, nullptr);
  wgpuComputePassEncoderSetPipeline(pass, pipelines_.pose);
  const GpuModel* model = nullptr;
  for (uint32_t index = 0; index < jobCount; ++index) {
    const uint32_t offset = index * Job::kStride;
    wgpuComputePassEncoderSetBindGroup(pass, 0, poseJobGroup_, 1, &offset);
    if (plan.jobModels[index] != model) {
      model = plan.jobModels[index];
      wgpuComputePassEncoderSetBindGroup(pass, 1, model->poseBindGroup, 0, nullptr);
    }
    const uint32_t vertices = plan.jobs[index].span[1];
    wgpuComputePassEncoderDispatchWorkgroups(pass, (vertices + kPoseGroupSize - 1) / kPoseGroupSize,
                                             1, 1);
  }
  wgpuComputePassEncoderEnd(pass);
  wgpuComputePassEncoderRelease(pass);
  WGPUCommandBuffer commands = wgpuCommandEncoderFinish(encoder, nullptr);
  wgpuQueueSubmit(queue_, 1, &commands);
  wgpuCommandBufferRelease(commands);
  wgpuCommandEncoderRelease(encoder);
}

void ModelRenderer::draw(WGPURenderPassEncoder pass, bool overNormals) {
  wgpuRenderPassEncoderSetBindGroup(pass, 0, frameGroup_, 0, nullptr);
  wgpuRenderPassEncoderSetBindGroup(pass, 1, drawsGroup_, 0, nullptr);
  PassSink sink(pass);
  encodeScenePass(planner_->current(), pipelines_, overNormals, sink);
}

void ModelRenderer::drawShadowBatches(WGPURenderPassEncoder pass, uint32_t view) {
  PassSink sink(pass);
  encodeShadowView(planner_->current(), pipelines_, view, sink);
}

} // namespace dorv
