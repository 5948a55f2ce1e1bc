// Frame preparation without a device: turns one view and its instances into everything the GPU
// side writes and encodes for that frame (the frame plan). The model renderer's thin GPU layer
// makes the buffer writes, the pose pass and the passes from the plan; tests read it directly.
//
// Single-threaded; allocation-free in the steady state (every list keeps its storage).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <span>
#include <unordered_map>
#include <vector>

#include "dorv/model/FrameRecords.h"
#include "dorv/model/FrameReflections.h"
#include "dorv/model/Model.h"
#include "dorv/model/ModelInstance.h"
#include "dorv/model/ModelUpload.h"
#include "dorv/model/ModelView.h"

namespace dorv {

// What frame preparation reads of an uploaded model: its CPU lists, borrowed.
struct FrameModel {
  std::span<const ModelPart> parts;       // non-blended parts first
  std::span<const Mat4> nodeMatrices;     // rest placement of every node
  std::span<const Box> nodeBounds;        // per node, its mesh's box (empty without a mesh)
  std::span<const Model::Skin> skins;
  std::span<const float> morphWeights;    // every node's current weights, node after node
  std::span<const uint32_t> morphRanges;  // node n owns weights [range[n], range[n + 1])
  std::span<const Box> morphBounds;       // per primitive and target: its position offsets' box
  std::span<const ModelMaterial> materials;
  uint32_t layerCount = 0;                // texture layers (0 when the textures are unusable)
  bool surfaceStream = false;
  float lightmapRange = 0;                // 0 without a lightmap
  bool lightmapIndirect = false;          // the lightmap holds indirect light
  std::span<const uint64_t> layerStamps;  // per layer, the frame number it was last written in
};

// The frame facts of an upload record (no lightmap, no written layers).
FrameModel frameModelOf(const ModelUpload& upload);

// Fills the frame facts of an instance's model; false skips the instance.
using FrameModelLookup = bool (*)(const GpuModel* model, FrameModel& out);

struct FramePlanOptions {
  uint32_t maxDraws = 65536;
  uint32_t maxJoints = 4096;
  uint32_t maxMorphWeights = 16384;
  uint64_t posedVertexLimit = 1u << 20;
  uint32_t shadowMapSize = 1024;
  float shadowBlur = 1;
  bool motion = false;
  bool reversedDepth = true;
  bool glow = false;
};

// A consecutive run of instance-list entries drawn with one indexed draw.
struct DrawBatch {
  const GpuModel* model = nullptr;
  uint32_t part = 0;
  uint32_t variant = 0;  // scene: bit 0 mirrored, 1 single-sided, 2 blended; shadow: 1 masked
  uint32_t first = 0;    // first entry in the instance list
  uint32_t count = 0;
  float depth = 0;       // depth of its first draw
  uint32_t firstIndex = 0;  // the primitive's index range
  uint32_t indexCount = 0;
};

// Draw slots [first, first + count) to write in one buffer write.
struct SlotRun {
  uint32_t first = 0;
  uint32_t count = 0;
};

// One drawn part this frame, before the draw limit.
struct DrawCandidate {
  const GpuModel* model = nullptr;
  uint32_t part = 0;
  uint32_t slot = 0;        // draw slot once kept
  uint32_t variant = 0;
  uint32_t modelIndex = 0;  // the model's index among the models seen this frame
  float depth = 0;
  Box box;                  // world box
  bool visible = false;     // in the view
};

// What the frame writes and encodes. Buffer capacities are in records (draws, instances, posed
// vertices); a `new...` flag asks the GPU layer for a new buffer of that capacity.
struct FramePlan {
  Frame frame{};
  Frame glowFrame{};  // with the glow option: the unjittered view, mipBias 0
  std::vector<Light> lights;  // slot order
  ShadowView shadowViews[Frame::kMaxShadowViews]{};
  uint32_t shadowViewCount = 0;
  Box sceneBounds{{kInf, kInf, kInf}, {-kInf, -kInf, -kInf}};

  // Joint matrices and morph weights, with the motion option also last frame's.
  std::vector<Mat4> joints, previousJoints;
  std::vector<float> weights, previousWeights;

  std::vector<FrameModel> models;  // the models seen this frame, by frame index
  std::vector<DrawCandidate> candidates;
  std::vector<uint32_t> masks;    // per candidate: bit 0 the view, bit 1 + v shadow view v
  std::vector<Draw> draws;        // by candidate while planning, by slot once kept
  uint32_t drawCount = 0;         // kept draws
  std::vector<uint32_t> order;    // kept candidates in sort order
  std::vector<SlotRun> drawWrites;
  std::vector<uint32_t> instances;  // the instance list: draw slots
  std::vector<DrawBatch> sceneBatches;  // opaque first
  uint32_t opaqueBatches = 0;
  std::vector<DrawBatch> shadowBatches;
  std::vector<uint32_t> shadowRanges;  // view v's batches [range[v], range[v + 1])
  std::vector<Job> jobs;
  std::vector<const GpuModel*> jobModels;
  uint64_t posedVertices = 0;  // assigned this frame

  uint32_t drawCapacity = 0;
  uint32_t instanceCapacity = 0;
  uint64_t posedCapacity = 64;
  bool newDrawBuffer = false;
  bool newInstanceBuffer = false;
  bool newPosedBuffer = false;
  bool drawSky = false;

  static constexpr float kInf = std::numeric_limits<float>::infinity();
};

// The frame number each instance's parts were last seen in, with what motion vectors need.
struct MotionEntry {
  const GpuModel* model = nullptr;
  uint64_t frame = 0;
  std::vector<Mat4> parts;  // world matrix per part, 0 matrix for a part not drawn
  std::vector<Mat4> joints;
  std::vector<float> weights;
};

// The order code of a float: sortable as an unsigned integer, -0 and +0 alike.
uint32_t orderCode(float value);

// Sorts `order` (indices into keys / 3) by the 192-bit numbers keys[3i], keys[3i + 1],
// keys[3i + 2], word 0 most significant, smallest first: a least-significant-digit radix sort
// over bytes that skips every digit in which all keys agree. `scratch` keeps its storage.
void radixSortKeys(std::span<const uint64_t> keys, std::vector<uint32_t>& order,
                   std::vector<uint32_t>& scratch);

// Draw buffer capacity for `count` draws (next power of two of max(count, 64), at most
// max(count, maxDraws)); instance capacity (next power of two of max(count, 256)); posed buffer
// capacity after `assigned` vertices (grown to the next power of two within the limit, shrunk when
// at most a quarter is used).
uint32_t grownDrawCapacity(uint32_t count, uint32_t maxDraws);
uint32_t grownInstanceCapacity(uint32_t count);
uint64_t nextPosedCapacity(uint64_t capacity, uint64_t assigned, uint64_t limit);

// The sky's irradiance as nine coefficients (rgb, w 0) from the Frame's sky fields.
void skyIrradiance(const Frame& frame, Vec4 out[9]);

class FramePlanner {
public:
  explicit FramePlanner(FramePlanOptions options);

  // Steps 2 to 16 of frame preparation for one view; `reflections` are the frame's reflection
  // probes (from the probe update) and `reflectionIrradiance` their slots' irradiance.
  const FramePlan& plan(const ModelView& view, std::span<const ModelInstance> instances,
                        FrameModelLookup lookup,
                        std::span<const ReflectionRecord> reflections = {},
                        std::span<const SlotIrradiance> reflectionIrradiance = {},
                        uint32_t reflectionLastMip = 0);

  // Step 7, the light step: fills the Frame's light, shadow and cluster fields for the view and
  // the scene's bounds (uploading what it makes) and returns the number of shadow views, whose
  // matrices it left in frame.shadowMatrices. Without one the planner's own step makes the Light
  // records and the Frame's light fields, and takes the shadow views set below.
  using LightStep = std::function<uint32_t(const ModelView&, const Box& sceneBounds, Frame&)>;
  void setLightStep(LightStep step) { lightStep_ = std::move(step); }
  void setShadowViews(std::span<const Mat4> matrices);

  const FramePlan& current() const { return plan_; }
  uint64_t frameNumber() const { return frameNumber_; }
  // Whether the sky's inputs changed since the last call (the environment needs a new render).
  bool skyChanged() const { return skyChanged_; }

private:
  void poseInstances(const ModelView& view, std::span<const ModelInstance> instances,
                     FrameModelLookup lookup, std::span<const ReflectionRecord> reflections);
  uint32_t modelIndexOf(const GpuModel* model, const FrameModel& facts);
  void fillFrame(const ModelView& view, std::span<const ReflectionRecord> reflections,
                 std::span<const SlotIrradiance> reflectionIrradiance, uint32_t lastMip);
  void planLights(const ModelView& view);
  void limitDraws();
  void planPoseJobs();
  void sortDraws();
  void planBatches();
  void planUploads();

  FramePlanOptions options_;
  FramePlan plan_;
  uint64_t frameNumber_ = 0;
  std::vector<Draw> uploaded_;  // what the draw buffer holds, by slot
  uint32_t uploadedCount_ = 0;  // slots of uploaded_ that are known
  std::unordered_map<uint64_t, MotionEntry> motion_;
  std::vector<int32_t> firstJoints_;  // per instance and skin of this frame
  std::vector<const GpuModel*> modelKeys_;  // beside plan.models
  std::vector<uint64_t> keys_;
  std::vector<uint32_t> scratch_;
  std::vector<uint32_t> ranks_;
  std::array<uint32_t, Frame::kMaxLights> slots_{};
  uint32_t slotCount_ = 0;
  std::array<Mat4, Frame::kMaxShadowViews> shadowMatrices_{};
  uint32_t shadowMatrixCount_ = 0;
  LightStep lightStep_;
  Mat4 previousViewProjection_{};
  bool hasPrevious_ = false;
  float skyInputs_[20]{};
  bool skyKnown_ = false;
  bool skyChanged_ = true;
  Vec3 depthDirection_{};
};

} // namespace dorv
