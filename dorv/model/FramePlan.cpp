#include "dorv/model/FramePlan.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "dorv/model/DrawFill.h"
#include "dorv/model/FrameLights.h"
#include "dorv/model/FrameView.h"

namespace dorv {
namespace {

constexpr uint32_t kMirrored = 1;
constexpr uint32_t kSingleSided = 2;
constexpr uint32_t kBlended = 4;
constexpr uint32_t kMergeGap = 8;  // dirty slots this close to a run's end join it

void join(Box& into, const Box& box) {
  if (isEmpty(box)) return;
  for (int axis = 0; axis < 3; ++axis) {
    into.min[axis] = std::min(into.min[axis], box.min[axis]);
    into.max[axis] = std::max(into.max[axis], box.max[axis]);
  }
}

Box emptyBox() { return {{FramePlan::kInf, FramePlan::kInf, FramePlan::kInf},
                         {-FramePlan::kInf, -FramePlan::kInf, -FramePlan::kInf}}; }

// The box under m: centre and absolute-value extents.
Box transformBox(const Box& box, const Mat4& m) {
  if (isEmpty(box)) return box;
  Box out;
  for (int row = 0; row < 3; ++row) {
    float centre = m[12 + row];
    float extent = 0;
    for (int axis = 0; axis < 3; ++axis) {
      const float c = (box.min[axis] + box.max[axis]) * 0.5f;
      const float e = (box.max[axis] - box.min[axis]) * 0.5f;
      centre += m[axis * 4 + row] * c;
      extent += std::fabs(m[axis * 4 + row]) * e;
    }
    out.min[row] = centre - extent;
    out.max[row] = centre + extent;
  }
  return out;
}

Vec3 centreOf(const Box& box) {
  return {(box.min[0] + box.max[0]) * 0.5f, (box.min[1] + box.max[1]) * 0.5f,
          (box.min[2] + box.max[2]) * 0.5f};
}

float determinant3(const Mat4& m) {
  return m[0] * (m[5] * m[10] - m[6] * m[9]) - m[4] * (m[1] * m[10] - m[2] * m[9]) +
         m[8] * (m[1] * m[6] - m[2] * m[5]);
}

Mat4 inverseBind(const Model::Skin& skin, size_t joint) {
  Mat4 m = kIdentity4;
  if ((joint + 1) * 16 <= skin.inverseBindMatrices.size()) {
    std::copy_n(skin.inverseBindMatrices.data() + joint * 16, 16, m.data());
  }
  return m;
}

uint32_t nextPowerOfTwo(uint64_t value) {
  return uint32_t(std::bit_ceil(std::max<uint64_t>(value, 1)));
}

bool sameBytes(const void* a, const void* b, size_t size) { return std::memcmp(a, b, size) == 0; }

} // namespace

FrameModel frameModelOf(const ModelUpload& upload) {
  FrameModel facts;
  facts.parts = upload.parts;
  facts.nodeMatrices = upload.nodeMatrices;
  facts.nodeBounds = upload.nodeBounds;
  facts.skins = upload.skins;
  facts.morphWeights = upload.morphWeights;
  facts.morphRanges = upload.morphRanges;
  facts.morphBounds = upload.morphBounds;
  facts.materials = upload.materials;
  facts.layerCount = upload.textureLayers;
  facts.surfaceStream = upload.hasSurfaceStream;
  return facts;
}

uint32_t orderCode(float value) {
  const uint32_t bits = std::bit_cast<uint32_t>(value + 0.0f);
  return bits & 0x80000000u ? ~bits : bits | 0x80000000u;
}

void radixSortKeys(std::span<const uint64_t> keys, std::vector<uint32_t>& order,
                   std::vector<uint32_t>& scratch) {
  const size_t count = order.size();
  if (count < 2) return;
  // Histograms of all 24 digits in one pass: word 2's lowest byte is digit 0.
  uint32_t counts[24][256] = {};
  for (uint32_t index : order) {
    for (int digit = 0; digit < 24; ++digit) {
      const uint64_t word = keys[size_t(index) * 3 + 2 - digit / 8];
      ++counts[digit][(word >> (8 * (digit % 8))) & 0xFF];
    }
  }
  scratch.resize(count);
  for (int digit = 0; digit < 24; ++digit) {
    uint32_t* histogram = counts[digit];
    const uint64_t first = keys[size_t(order[0]) * 3 + 2 - digit / 8];
    if (histogram[(first >> (8 * (digit % 8))) & 0xFF] == count) continue;  // all agree
    uint32_t offset = 0;
    for (int bucket = 0; bucket < 256; ++bucket) {
      const uint32_t n = histogram[bucket];
      histogram[bucket] = offset;
      offset += n;
    }
    for (uint32_t index : order) {
      const uint64_t word = keys[size_t(index) * 3 + 2 - digit / 8];
      scratch[histogram[(word >> (8 * (digit % 8))) & 0xFF]++] = index;
    }
    order.swap(scratch);
  }
}

uint32_t grownDrawCapacity(uint32_t count, uint32_t maxDraws) {
  return std::min(nextPowerOfTwo(std::max<uint32_t>(count, 64)), std::max(count, maxDraws));
}

uint32_t grownInstanceCapacity(uint32_t count) {
  return nextPowerOfTwo(std::max<uint32_t>(count, 256));
}

uint64_t nextPosedCapacity(uint64_t capacity, uint64_t assigned, uint64_t limit) {
  if (assigned > capacity) return std::min<uint64_t>(std::bit_ceil(assigned), limit);
  if (capacity > 64 && assigned <= capacity / 4) {
    return std::max<uint64_t>(64, 2 * uint64_t(nextPowerOfTwo(assigned)));
  }
  return capacity;
}

void skyIrradiance(const Frame& frame, Vec4 out[9]) {
  constexpr int kDirections = 2048;
  float sums[9][3] = {};
  const bool sun = frame.sun[3] > 0;
  for (int i = 0; i < kDirections; ++i) {
    const float y = 1.0f - (2.0f * i + 1.0f) / kDirections;
    const float r = std::sqrt(std::max(0.0f, 1.0f - y * y));
    const float angle = float(i) * 2.3999631f;
    const float x = r * std::cos(angle);
    const float z = r * std::sin(angle);
    float radiance[3];
    for (int c = 0; c < 3; ++c) {
      if (y >= 0) {
        radiance[c] = frame.horizon[c] +
                      (frame.zenith[c] - frame.horizon[c]) * std::sqrt(std::min(y, 1.0f));
      } else {
        const float t = std::clamp(-y / 0.3f, 0.0f, 1.0f);
        radiance[c] =
            frame.horizon[c] + (frame.nadir[c] - frame.horizon[c]) * (t * t * (3 - 2 * t));
      }
    }
    if (sun) {
      const float cosine =
          std::max(x * frame.sun[0] + y * frame.sun[1] + z * frame.sun[2], 0.0f);
      const float glow = frame.horizon[3] * std::pow(cosine, 16.0f);
      for (int c = 0; c < 3; ++c) radiance[c] += frame.sunColor[c] * glow;
    }
    const float weights[9] = {1,
                              2 * x,
                              2 * y,
                              2 * z,
                              3.75f * x * y,
                              3.75f * y * z,
                              3.75f * x * z,
                              0.3125f * (3 * y * y - 1),
                              0.9375f * (x * x - z * z)};
    for (int k = 0; k < 9; ++k) {
      for (int c = 0; c < 3; ++c) sums[k][c] += radiance[c] * weights[k];
    }
  }
  for (int k = 0; k < 9; ++k) {
    out[k] = {sums[k][0] / kDirections, sums[k][1] / kDirections, sums[k][2] / kDirections, 0};
  }
}

FramePlanner::FramePlanner(FramePlanOptions options) : options_(options) {}

const FramePlan& FramePlanner::plan(const ModelView& view,
                                    std::span<const ModelInstance> instances,
                                    FrameModelLookup lookup,
                                    std::span<const ReflectionRecord> reflections,
                                    std::span<const SlotIrradiance> reflectionIrradiance,
                                    uint32_t reflectionLastMip) {
  // Step 2: clear the lists, count the frame, find the depth direction.
  FramePlan& plan = plan_;
  ++frameNumber_;
  plan.candidates.clear();
  plan.draws.clear();
  plan.joints.clear();
  plan.previousJoints.clear();
  plan.weights.clear();
  plan.previousWeights.clear();
  plan.sceneBounds = emptyBox();
  plan.shadowViewCount = 0;
  plan.drawSky = view.drawSky;
  plan.models.clear();
  modelKeys_.clear();
  const Mat4& vp = view.viewProjection;
  depthDirection_ = normalize({vp[2], vp[6], vp[10]});
  if (options_.reversedDepth) {
    for (float& value : depthDirection_) value = -value;
  }

  poseInstances(view, instances, lookup, reflections);  // steps 3 and 4 (5 is the upload)
  fillFrame(view, reflections, reflectionIrradiance, reflectionLastMip);  // step 6
  planLights(view);  // step 7; step 8 uploads the Frame
  limitDraws();      // steps 9 and 10
  planPoseJobs();    // step 11
  sortDraws();       // step 12
  plan.newPosedBuffer = false;
  const uint64_t posed = nextPosedCapacity(plan.posedCapacity, plan.posedVertices,
                                           std::max<uint64_t>(options_.posedVertexLimit, 64));
  if (posed != plan.posedCapacity) {  // step 13
    plan.posedCapacity = posed;
    plan.newPosedBuffer = true;
  }
  planBatches();  // steps 14 and 15
  planUploads();  // step 16
  return plan;
}

void FramePlanner::poseInstances(const ModelView& view, std::span<const ModelInstance> instances,
                                 FrameModelLookup lookup,
                                 std::span<const ReflectionRecord> reflections) {
  FramePlan& plan = plan_;
  const bool motion = options_.motion;
  const Vec3 eye = view.eye;
  for (const ModelInstance& instance : instances) {
    if (instance.model == nullptr) continue;
    FrameModel found;
    if (!lookup(instance.model, found)) continue;
    const FrameModel* facts = &found;
    const std::span<const Mat4> nodes = usedNodeMatrices(instance, facts->nodeMatrices);
    const std::span<const float> weights = usedMorphWeights(instance, facts->morphWeights);

    // Step 3: weights and joints.
    const size_t firstWeightAt = plan.weights.size();
    int64_t firstWeight = -1;
    if (firstWeightAt + weights.size() <= options_.maxMorphWeights) {
      firstWeight = int64_t(firstWeightAt);
      plan.weights.insert(plan.weights.end(), weights.begin(), weights.end());
    }
    const size_t firstJointAt = plan.joints.size();
    firstJoints_.clear();
    for (const Model::Skin& skin : facts->skins) {
      if (plan.joints.size() + skin.joints.size() > options_.maxJoints) {
        firstJoints_.push_back(-1);
        continue;
      }
      firstJoints_.push_back(int32_t(plan.joints.size()));
      for (size_t joint = 0; joint < skin.joints.size(); ++joint) {
        const uint32_t node = skin.joints[joint];
        const Mat4& nodeMatrix = node < nodes.size() ? nodes[node] : kIdentity4;
        plan.joints.push_back(
            multiply(instance.transform, multiply(nodeMatrix, inverseBind(skin, joint))));
      }
    }

    MotionEntry* history = nullptr;
    if (motion && instance.motionKey != 0) {
      auto found = motion_.find(instance.motionKey);
      if (found != motion_.end() && found->second.model == instance.model &&
          found->second.frame + 1 == frameNumber_) {
        history = &found->second;
      }
    }
    if (motion) {
      const size_t jointCount = plan.joints.size() - firstJointAt;
      if (history != nullptr && history->joints.size() == jointCount) {
        plan.previousJoints.insert(plan.previousJoints.end(), history->joints.begin(),
                                   history->joints.end());
      } else {
        plan.previousJoints.insert(plan.previousJoints.end(),
                                   plan.joints.begin() + ptrdiff_t(firstJointAt),
                                   plan.joints.end());
      }
      const size_t weightCount = plan.weights.size() - firstWeightAt;
      if (history != nullptr && history->weights.size() == weightCount) {
        plan.previousWeights.insert(plan.previousWeights.end(), history->weights.begin(),
                                    history->weights.end());
      } else {
        plan.previousWeights.insert(plan.previousWeights.end(),
                                    plan.weights.begin() + ptrdiff_t(firstWeightAt),
                                    plan.weights.end());
      }
    }

    // Step 4: the instance's parts.
    nodeJoined_.assign(facts->nodeBounds.size(), 0);
    int32_t modelIndex = -1;
    const size_t firstCandidate = plan.candidates.size();
    const bool reactive = view.reactive;
    for (uint32_t partIndex = 0; partIndex < facts->parts.size(); ++partIndex) {
      const ModelPart& part = facts->parts[partIndex];
      if (hidesNode(instance, part.node)) continue;
      const uint32_t staging = uint32_t(plan.draws.size());
      Draw& draw = plan.draws.emplace_back();
      const Mat4& nodeMatrix = part.node < nodes.size() ? nodes[part.node] : kIdentity4;
      draw.model = multiply(instance.transform, nodeMatrix);
      if (staging < uploadedCount_ &&
          sameBytes(&uploaded_[staging].model, &draw.model, sizeof(Mat4))) {
        draw.normal0 = uploaded_[staging].normal0;
        draw.normal1 = uploaded_[staging].normal1;
        draw.normal2 = uploaded_[staging].normal2;
      } else {
        const Mat3 n = normalMatrix(draw.model);
        draw.normal0 = {n[0], n[1], n[2], 0};
        draw.normal1 = {n[3], n[4], n[5], 0};
        draw.normal2 = {n[6], n[7], n[8], 0};
      }
      fillDrawMaterial(draw, partMaterial(instance, part.material, facts->materials),
                       facts->layerCount);
      const int32_t firstJoint = part.skin >= 0 && size_t(part.skin) < firstJoints_.size()
                                     ? firstJoints_[size_t(part.skin)]
                                     : -1;
      const bool skinned = firstJoint >= 0;
      draw.params = {part.alphaCutoff, part.blended ? 1.0f : 0.0f,
                     skinned ? float(firstJoint) : 0.0f, skinned ? 1.0f : 0.0f};
      draw.surface = {facts->surfaceStream ? 1.0f : 0.0f, facts->lightmapRange,
                      facts->lightmapIndirect ? 2.0f : 0.0f, 0};
      if (reactive) {
        const size_t layers = std::min<size_t>(facts->layerStamps.size(), 256);
        for (size_t layer = 0; layer < layers; ++layer) {
          if (facts->layerStamps[layer] == frameNumber_) {
            draw.written[layer / 32] |= 1u << (layer % 32);
          }
        }
      }
      draw.previous = draw.model;
      if (history != nullptr && partIndex < history->parts.size() &&
          history->parts[partIndex][15] != 0) {
        draw.previous = history->parts[partIndex];
      }

      // The local box grown by the morph targets, when the part is morphed.
      Box local = part.node < facts->nodeBounds.size() ? facts->nodeBounds[part.node] : part.bounds;
      const uint32_t nodeWeights =
          part.node + 1 < facts->morphRanges.size() ? facts->morphRanges[part.node] : 0;
      const bool morphed = part.morphTargetCount > 0 && firstWeight >= 0 &&
                           nodeWeights + part.morphTargetCount <= weights.size();
      if (morphed) {
        draw.morph[0] = uint32_t(firstWeight) + nodeWeights;
        draw.morph[1] = part.morphTargetCount;
        draw.morph[2] = part.firstMorphDelta - part.firstVertex;
        draw.morph[3] = part.vertexCount;
        for (uint32_t target = 0; target < part.morphTargetCount; ++target) {
          const size_t at = size_t(part.firstMorphBound) + target;
          if (at >= facts->morphBounds.size()) break;
          const Box& delta = facts->morphBounds[at];
          const float w = weights[nodeWeights + target];
          for (int axis = 0; axis < 3; ++axis) {
            local.min[axis] += w * (w >= 0 ? delta.min[axis] : delta.max[axis]);
            local.max[axis] += w * (w >= 0 ? delta.max[axis] : delta.min[axis]);
          }
        }
      }

      Box box;
      if (!skinned && !morphed && part.node < nodes.size() &&
          part.node < facts->nodeBounds.size()) {
        box = transformBox(local, draw.model);  // the node's box under its world matrix
        if (!nodeJoined_[part.node]) {
          join(plan.sceneBounds, box);
          nodeJoined_[part.node] = 1;
        }
      } else if (skinned) {
        box = emptyBox();
        const Model::Skin& skin = facts->skins[size_t(part.skin)];
        for (size_t joint = 0; joint < skin.joints.size(); ++joint) {
          join(box, transformBox(local, plan.joints[size_t(firstJoint) + joint]));
        }
      } else {
        box = transformBox(local, draw.model);
      }
      if (skinned || morphed) join(plan.sceneBounds, box);

      const Vec3 centre = centreOf(box);
      const bool empty = isEmpty(box);
      DrawCandidate& candidate = plan.candidates.emplace_back();
      candidate.model = instance.model;
      candidate.part = partIndex;
      candidate.box = box;
      candidate.depth = (centre[0] - eye[0]) * depthDirection_[0] +
                        (centre[1] - eye[1]) * depthDirection_[1] +
                        (centre[2] - eye[2]) * depthDirection_[2];
      candidate.visible = empty || boxIntersectsClip(box, view.viewProjection);
      if (!empty) fillDrawProbe(draw, view.probeVolumes, centre);
      draw.surface[3] = float(reflectionFor(reflections, centre));
      candidate.variant = (determinant3(draw.model) < 0 ? kMirrored : 0) |
                          (part.doubleSided ? 0 : kSingleSided) | (part.blended ? kBlended : 0);
      if (modelIndex < 0) {
        modelIndex = int32_t(modelIndexOf(instance.model, found));
      }
      candidate.modelIndex = uint32_t(modelIndex);
    }

    // Every shown node's box joins the scene's bounds (those of rigid parts already did).
    for (uint32_t node = 0; node < facts->nodeBounds.size() && node < nodes.size(); ++node) {
      if (nodeJoined_[node] || isEmpty(facts->nodeBounds[node]) || hidesNode(instance, node)) {
        continue;
      }
      join(plan.sceneBounds,
           transformBox(facts->nodeBounds[node], multiply(instance.transform, nodes[node])));
    }

    if (motion && instance.motionKey != 0) {
      MotionEntry& entry = motion_[instance.motionKey];
      entry.model = instance.model;
      entry.frame = frameNumber_;
      entry.parts.assign(facts->parts.size(), Mat4{});
      for (size_t at = firstCandidate; at < plan.candidates.size(); ++at) {
        entry.parts[plan.candidates[at].part] = plan.draws[at].model;
      }
      entry.joints.assign(plan.joints.begin() + ptrdiff_t(firstJointAt), plan.joints.end());
      entry.weights.assign(plan.weights.begin() + ptrdiff_t(firstWeightAt), plan.weights.end());
    }
  }
  // Step 5's bookkeeping: entries not touched this frame are gone.
  if (motion) {
    std::erase_if(motion_, [&](const auto& item) { return item.second.frame != frameNumber_; });
  }
}

void FramePlanner::setShadowViews(std::span<const Mat4> matrices) {
  shadowMatrixCount_ = uint32_t(std::min<size_t>(matrices.size(), Frame::kMaxShadowViews));
  std::copy_n(matrices.begin(), shadowMatrixCount_, shadowMatrices_.begin());
}

uint32_t FramePlanner::modelIndexOf(const GpuModel* model, const FrameModel& facts) {
  FramePlan& plan = plan_;
  for (uint32_t index = 0; index < modelKeys_.size(); ++index) {
    if (modelKeys_[index] == model) return index;
  }
  modelKeys_.push_back(model);
  plan.models.push_back(facts);
  return uint32_t(plan.models.size() - 1);
}

void FramePlanner::fillFrame(const ModelView& view, std::span<const ReflectionRecord> reflections,
                             std::span<const SlotIrradiance> reflectionIrradiance,
                             uint32_t lastMip) {
  Frame& frame = plan_.frame;
  frame = Frame{};
  fillFrameView(frame, view);
  frame.previousViewProjection = hasPrevious_ ? previousViewProjection_ : view.viewProjection;
  previousViewProjection_ = view.viewProjection;
  hasPrevious_ = true;
  fillReflections(frame, reflections, reflectionIrradiance, lastMip);

  // The sun is needed by the sky's irradiance: the lights fill it first.
  slotCount_ = lightSlots(view.lights, slots_);
  fillFrameLights(frame, view, std::span<const uint32_t>(slots_.data(), slotCount_));

  skyChanged_ = false;
  if (frame.environment[0] > 0) {
    float inputs[20];
    std::memcpy(inputs, &frame.zenith, 3 * sizeof(Vec4));  // zenith, horizon, nadir
    std::memcpy(inputs + 12, &frame.sun, 2 * sizeof(Vec4));
    if (!skyKnown_ || !sameBytes(inputs, skyInputs_, sizeof(inputs))) {
      std::memcpy(skyInputs_, inputs, sizeof(inputs));
      skyKnown_ = true;
      skyChanged_ = true;
      skyIrradiance(frame, skyIrradiance_);
    }
    std::copy_n(skyIrradiance_, 9, frame.irradiance);
  }
}

void FramePlanner::planLights(const ModelView& view) {
  FramePlan& plan = plan_;
  Frame& frame = plan.frame;
  if (lightStep_) {
    plan.lights.clear();
    plan.shadowViewCount = std::min(lightStep_(view, plan.sceneBounds, frame),
                                    Frame::kMaxShadowViews);
  } else {
    const uint32_t count = slotCount_;
    plan.lights.resize(count);
    for (uint32_t slot = 0; slot < count; ++slot) {
      plan.lights[slot] = makeLight(view.lights[slots_[slot]], view);
    }
    frame.shadowTexel[0] = 1.0f / float(std::max<uint32_t>(options_.shadowMapSize, 1));
    frame.shadowTexel[1] = std::max(options_.shadowBlur, 1.0f);
    plan.shadowViewCount = shadowMatrixCount_;
    std::copy_n(shadowMatrices_.begin(), shadowMatrixCount_, frame.shadowMatrices);
  }
  for (uint32_t v = 0; v < plan.shadowViewCount; ++v) {
    plan.shadowViews[v].matrix = frame.shadowMatrices[v];
  }

  if (options_.glow) {
    plan.glowFrame = frame;
    plan.glowFrame.viewProjection = view.viewProjection;
    if (!inverse(view.viewProjection, plan.glowFrame.inverseViewProjection)) {
      plan.glowFrame.inverseViewProjection = kIdentity4;
    }
    plan.glowFrame.temporal[0] = 0;
  }
}

void FramePlanner::limitDraws() {
  FramePlan& plan = plan_;
  const uint32_t count = uint32_t(plan.candidates.size());
  // Step 9: visibility masks.
  plan.masks.resize(count);
  for (uint32_t index = 0; index < count; ++index) {
    const DrawCandidate& candidate = plan.candidates[index];
    uint32_t mask = candidate.visible ? 1u : 0u;
    if (!(candidate.variant & kBlended)) {
      for (uint32_t v = 0; v < plan.shadowViewCount; ++v) {
        if (isEmpty(candidate.box) || boxIntersectsClip(candidate.box, plan.shadowViews[v].matrix)) {
          mask |= 2u << v;
        }
      }
    }
    plan.masks[index] = mask;
  }
  // Step 10: the draw limit keeps what the view sees, then shadow casters.
  if (count > options_.maxDraws) {
    ranks_.resize(count);
    for (uint32_t index = 0; index < count; ++index) {
      const uint32_t mask = plan.masks[index];
      ranks_[index] = (mask & 1 ? 0u : mask != 0 ? 1u : 2u) << 30 | index;
    }
    std::nth_element(ranks_.begin(), ranks_.begin() + options_.maxDraws, ranks_.end());
    ranks_.resize(options_.maxDraws);
    for (uint32_t& key : ranks_) key &= (1u << 30) - 1;
    std::sort(ranks_.begin(), ranks_.end());
    for (uint32_t slot = 0; slot < options_.maxDraws; ++slot) {
      const uint32_t index = ranks_[slot];
      plan.candidates[slot] = plan.candidates[index];
      plan.draws[slot] = plan.draws[index];
      plan.masks[slot] = plan.masks[index];
    }
    plan.candidates.resize(options_.maxDraws);
    plan.draws.resize(options_.maxDraws);
    plan.masks.resize(options_.maxDraws);
  }
  plan.drawCount = uint32_t(plan.candidates.size());
  for (uint32_t slot = 0; slot < plan.drawCount; ++slot) plan.candidates[slot].slot = slot;
}

void FramePlanner::planPoseJobs() {
  FramePlan& plan = plan_;
  plan.jobs.clear();
  plan.jobModels.clear();
  plan.posedVertices = 0;
  const uint64_t limit = posing_ ? options_.posedVertexLimit : 0;
  for (uint32_t slot = 0; slot < plan.drawCount; ++slot) {
    Draw& draw = plan.draws[slot];
    const DrawCandidate& candidate = plan.candidates[slot];
    const FrameModel& facts = plan.models[candidate.modelIndex];
    const ModelPart& part = facts.parts[candidate.part];
    const bool skinned = draw.params[3] > 0;
    if ((!skinned && draw.morph[1] == 0) || part.vertexCount == 0 || plan.masks[slot] == 0) {
      continue;
    }
    if (limit - std::min(limit, plan.posedVertices) < part.vertexCount) continue;
    const uint32_t first = uint32_t(plan.posedVertices);
    draw.posed[0] = first + 1;
    draw.posed[1] = part.firstVertex;
    Job& job = plan.jobs.emplace_back();
    job.model = draw.model;
    job.normal0 = draw.normal0;
    job.normal1 = draw.normal1;
    job.normal2 = draw.normal2;
    job.previous = draw.previous;
    job.span[0] = part.firstVertex;
    job.span[1] = part.vertexCount;
    job.span[2] = first;
    job.span[3] = skinned ? uint32_t(draw.params[2]) + 1 : 0;
    std::copy_n(draw.morph, 4, job.morph);
    job.flags[0] = (facts.surfaceStream ? 1u : 0u) | (options_.motion ? 2u : 0u);
    plan.jobModels.push_back(candidate.model);
    plan.posedVertices += part.vertexCount;
  }
}

void FramePlanner::sortDraws() {
  FramePlan& plan = plan_;
  const uint32_t count = plan.drawCount;
  keys_.resize(size_t(count) * 3);
  plan.order.resize(count);
  for (uint32_t index = 0; index < count; ++index) {
    const DrawCandidate& candidate = plan.candidates[index];
    const bool blended = candidate.variant & kBlended;
    uint64_t* key = &keys_[size_t(index) * 3];
    key[0] = uint64_t(candidate.variant);
    if (blended) key[0] |= uint64_t{1} << 63 | uint64_t(orderCode(-candidate.depth)) << 3;
    key[1] = uint64_t(candidate.modelIndex) << 32 | candidate.part;
    key[2] = (blended ? 0 : uint64_t(orderCode(candidate.depth)) << 32) | index;
    plan.order[index] = index;
  }
  radixSortKeys(keys_, plan.order, scratch_);
}

void FramePlanner::planBatches() {
  FramePlan& plan = plan_;
  plan.instances.clear();
  plan.sceneBatches.clear();
  plan.shadowBatches.clear();
  plan.shadowRanges.clear();
  // Step 14: the scene pass, opaque draws then blended ones (the sort order already is).
  auto extend = [&](std::vector<DrawBatch>& batches, size_t rangeStart, uint32_t slot,
                    uint32_t variant) {
    const DrawCandidate& candidate = plan.candidates[slot];
    const uint32_t end = uint32_t(plan.instances.size());
    plan.instances.push_back(slot);
    if (batches.size() > rangeStart) {
      DrawBatch& last = batches.back();
      if (last.model == candidate.model && last.part == candidate.part &&
          last.variant == variant && last.first + last.count == end) {
        ++last.count;
        return;
      }
    }
    const ModelPart& part = plan.models[candidate.modelIndex].parts[candidate.part];
    batches.push_back({candidate.model, candidate.part, variant, end, 1, candidate.depth,
                       part.firstIndex, part.indexCount});
  };
  uint32_t opaque = 0;
  for (uint32_t slot : plan.order) {
    if (!(plan.masks[slot] & 1)) continue;
    const uint32_t variant = plan.candidates[slot].variant;
    const bool blended = variant & kBlended;
    // The blended pass never extends an opaque batch.
    extend(plan.sceneBatches, blended ? opaque : 0, slot, variant);
    if (!blended) opaque = uint32_t(plan.sceneBatches.size());
  }
  plan.opaqueBatches = opaque;
  // Opaque batches by variant, then depth ascending; the index keeps the sort stable.
  scratch_.resize(opaque);
  for (uint32_t index = 0; index < opaque; ++index) scratch_[index] = index;
  std::sort(scratch_.begin(), scratch_.end(), [&](uint32_t a, uint32_t b) {
    const DrawBatch& x = plan.sceneBatches[a];
    const DrawBatch& y = plan.sceneBatches[b];
    if (x.variant != y.variant) return x.variant < y.variant;
    if (x.depth != y.depth) return x.depth < y.depth;
    return a < b;
  });
  // Apply the permutation through the shadow list's storage, which is rebuilt next.
  std::vector<DrawBatch>& sorted = plan.shadowBatches;
  for (uint32_t index : scratch_) sorted.push_back(plan.sceneBatches[index]);
  std::copy(sorted.begin(), sorted.end(), plan.sceneBatches.begin());
  sorted.clear();

  // Step 15: per shadow view, the casters it sees, by model, part and masked flag.
  for (uint32_t v = 0; v < plan.shadowViewCount; ++v) {
    const size_t start = plan.shadowBatches.size();
    plan.shadowRanges.push_back(uint32_t(start));
    for (uint32_t slot : plan.order) {
      if (!(plan.masks[slot] & (2u << v))) continue;
      const DrawCandidate& candidate = plan.candidates[slot];
      const bool masked = plan.models[candidate.modelIndex].parts[candidate.part].alphaCutoff >= 0;
      extend(plan.shadowBatches, start, slot, masked ? 1 : 0);
    }
  }
  plan.shadowRanges.push_back(uint32_t(plan.shadowBatches.size()));
}

void FramePlanner::planUploads() {
  FramePlan& plan = plan_;
  // Step 16: buffer growth, then the draw records that changed.
  plan.newDrawBuffer = plan.drawCapacity < plan.drawCount;
  if (plan.newDrawBuffer) {
    plan.drawCapacity = grownDrawCapacity(plan.drawCount, options_.maxDraws);
    uploadedCount_ = 0;
  }
  const uint32_t instanceCount = uint32_t(plan.instances.size());
  plan.newInstanceBuffer = plan.instanceCapacity < instanceCount;
  if (plan.newInstanceBuffer) plan.instanceCapacity = grownInstanceCapacity(instanceCount);

  plan.drawWrites.clear();
  if (uploaded_.size() < plan.drawCount) uploaded_.resize(plan.drawCount);
  SlotRun run{};
  bool open = false;
  auto close = [&] {
    plan.drawWrites.push_back(run);
    std::copy_n(plan.draws.begin() + run.first, run.count, uploaded_.begin() + run.first);
    open = false;
  };
  for (uint32_t slot = 0; slot < plan.drawCount; ++slot) {
    const bool dirty = slot >= uploadedCount_ || !sameBytes(&plan.draws[slot], &uploaded_[slot],
                                                    sizeof(Draw));
    if (!dirty) continue;
    if (open && slot <= run.first + run.count + kMergeGap) {
      run.count = slot + 1 - run.first;
      continue;
    }
    if (open) close();
    run = {slot, 1};
    open = true;
  }
  if (open) close();
  uploadedCount_ = std::max(uploadedCount_, plan.drawCount);
}

} // namespace dorv
