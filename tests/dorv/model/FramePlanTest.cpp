// Frame preparation without a device: draw records, culling, the draw limit, pose jobs, sort
// order, batches, buffer growth and the uploads a frame asks for.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "dorv/model/FramePlan.h"
#include "dorv/model/FramePlanFixtures.h"
#include "support/AudioThreadWatch.h"

namespace dorv::test {
namespace {

std::vector<uint32_t> instanceSlots(const FramePlan& plan, const DrawBatch& batch) {
  return {plan.instances.begin() + batch.first, plan.instances.begin() + batch.first + batch.count};
}

TEST(FramePlanSort, OpaqueByVariantModelPartThenFrontToBackAndBlendedBackToFront) {
  PlanModel single, twoSided, glass;
  single.addPart(false, false);    // variant 2
  twoSided.addPart(false, true);   // variant 0
  glass.addPart(true, true);       // variant 4
  const ModelInstance instances[] = {
      placed(single, 0, 0, 0),    // slot 0, depth 10
      placed(single, 0, 0, 2),    // slot 1, depth 8
      placed(twoSided, 0, 0, 1),  // slot 2
      placed(glass, 0, 0, 3),     // slot 3, depth 7
      placed(glass, 0, 0, 0),     // slot 4, depth 10
  };
  FramePlanner planner({});
  const FramePlan& plan = planner.plan(planView(), instances, lookUpPlanModel);
  EXPECT_EQ(plan.order, (std::vector<uint32_t>{2, 1, 0, 4, 3}));
  ASSERT_EQ(plan.sceneBatches.size(), 3u);
  EXPECT_EQ(plan.opaqueBatches, 2u);
  EXPECT_EQ(plan.sceneBatches[0].model, twoSided.key());
  EXPECT_EQ(plan.sceneBatches[1].model, single.key());
  EXPECT_EQ(plan.sceneBatches[1].variant, 2u);
  EXPECT_EQ(instanceSlots(plan, plan.sceneBatches[1]), (std::vector<uint32_t>{1, 0}));
  EXPECT_EQ(plan.sceneBatches[2].variant, 4u);
  EXPECT_EQ(instanceSlots(plan, plan.sceneBatches[2]), (std::vector<uint32_t>{4, 3}));

  // A mirrored placement gets variant bit 0 and a batch of its own.
  ModelInstance mirrored = placed(single, 0, 0, 1);
  mirrored.transform[0] = -1;
  const ModelInstance two[] = {placed(single, 0, 0, 0), mirrored};
  const FramePlan& next = planner.plan(planView(), two, lookUpPlanModel);
  ASSERT_EQ(next.sceneBatches.size(), 2u);
  EXPECT_EQ(next.sceneBatches[0].variant, 2u);
  EXPECT_EQ(next.sceneBatches[1].variant, 3u);
}

TEST(FramePlanSort, OpaqueBatchesGoByVariantThenDepth) {
  PlanModel a, b;
  a.addPart(false, false);  // variant 2
  b.addPart(false, false);
  b.addPart(false, true);   // variant 0
  // Model a comes first (frame index 0) but lies behind model b.
  const ModelInstance instances[] = {placed(a, 0, 0, -5), placed(b, 0, 0, 5)};
  FramePlanner planner({});
  const FramePlan& plan = planner.plan(planView(), instances, lookUpPlanModel);
  ASSERT_EQ(plan.sceneBatches.size(), 3u);
  EXPECT_EQ(plan.sceneBatches[0].variant, 0u);
  EXPECT_EQ(plan.sceneBatches[1].model, b.key());  // variant 2, depth 5
  EXPECT_EQ(plan.sceneBatches[2].model, a.key());  // variant 2, depth 15
}

TEST(FramePlanSort, OrderCodesFollowTheFloatsAndSignedZerosAgree) {
  EXPECT_EQ(orderCode(-0.0f), orderCode(0.0f));
  const float rising[] = {-std::numeric_limits<float>::infinity(), -3e38f, -1, -1e-30f, 0,
                          1e-30f, 1, 3e38f, std::numeric_limits<float>::infinity()};
  for (size_t k = 1; k < std::size(rising); ++k) {
    EXPECT_LT(orderCode(rising[k - 1]), orderCode(rising[k])) << rising[k];
  }
}

TEST(FramePlanSort, RadixSortOrdersRandomKeysAsStdSort) {
  std::mt19937_64 random(7);
  for (size_t count : {0u, 1u, 2u, 300u, 5000u}) {
    std::vector<uint64_t> keys(count * 3);
    for (size_t k = 0; k < keys.size(); ++k) {
      // Word 0 varies only in a few bits, so most digits are constant and skipped.
      keys[k] = k % 3 == 0 ? (random() & 0x8000000000000007ull) : random() % (k % 3 == 1 ? 5 : ~0ull);
    }
    std::vector<uint32_t> order(count), expected(count), scratch;
    for (uint32_t k = 0; k < count; ++k) order[k] = expected[k] = k;
    radixSortKeys(keys, order, scratch);
    std::stable_sort(expected.begin(), expected.end(), [&](uint32_t a, uint32_t b) {
      return std::lexicographical_compare(&keys[a * 3], &keys[a * 3 + 3], &keys[b * 3],
                                          &keys[b * 3 + 3]);
    });
    EXPECT_EQ(order, expected) << count;
  }
}

TEST(FramePlanGrowth, CapacitiesFollowTheirRules) {
  struct Draws { uint32_t count, maxDraws, capacity; };
  for (const Draws& c : {Draws{1, 65536, 64}, Draws{64, 65536, 64}, Draws{65, 65536, 128},
                         Draws{1000, 65536, 1024}, Draws{1000, 600, 1000},
                         Draws{70000, 65536, 70000}}) {
    EXPECT_EQ(grownDrawCapacity(c.count, c.maxDraws), c.capacity) << c.count;
  }
  EXPECT_EQ(grownInstanceCapacity(1), 256u);
  EXPECT_EQ(grownInstanceCapacity(257), 512u);
  struct Posed { uint64_t capacity, assigned, limit, next; };
  for (const Posed& c : {Posed{64, 0, 1 << 20, 64}, Posed{64, 65, 1 << 20, 128},
                         Posed{64, 5000, 4096, 4096}, Posed{1024, 256, 1 << 20, 512},
                         Posed{1024, 257, 1 << 20, 1024}, Posed{1024, 3, 1 << 20, 64},
                         Posed{128, 0, 1 << 20, 64}}) {
    EXPECT_EQ(nextPosedCapacity(c.capacity, c.assigned, c.limit), c.next)
        << c.capacity << " " << c.assigned;
  }
}

TEST(FramePlanGrowth, BuffersGrowOnlyWhenTheCountPassesThem) {
  PlanModel model;
  model.addPart();
  std::vector<ModelInstance> instances(70, placed(model, 0, 0, 0));
  FramePlanner planner({});
  const FramePlan& first = planner.plan(planView(), instances, lookUpPlanModel);
  EXPECT_TRUE(first.newDrawBuffer);
  EXPECT_EQ(first.drawCapacity, 128u);
  EXPECT_TRUE(first.newInstanceBuffer);
  EXPECT_EQ(first.instanceCapacity, 256u);
  instances.resize(10);
  const FramePlan& second = planner.plan(planView(), instances, lookUpPlanModel);
  EXPECT_FALSE(second.newDrawBuffer);
  EXPECT_FALSE(second.newInstanceBuffer);
  EXPECT_EQ(second.drawCapacity, 128u);
}

TEST(FramePlanUploads, DirtyRunsMergeAcrossSmallGapsAndUnchangedFramesWriteNothing) {
  PlanModel model;
  model.addPart();
  std::vector<ModelInstance> instances(40, placed(model, 0, 0, 0));
  FramePlanner planner({});
  const FramePlan& first = planner.plan(planView(), instances, lookUpPlanModel);
  ASSERT_EQ(first.drawWrites.size(), 1u);
  EXPECT_EQ(first.drawWrites[0].first, 0u);
  EXPECT_EQ(first.drawWrites[0].count, 40u);
  EXPECT_TRUE(planner.plan(planView(), instances, lookUpPlanModel).drawWrites.empty());

  // Slot 12 lies 8 past the end of the run of slot 3, slot 22 lies 9 past slot 12's.
  for (uint32_t slot : {3u, 12u, 22u}) instances[slot].transform[12] = 0.25f;
  const FramePlan& changed = planner.plan(planView(), instances, lookUpPlanModel);
  ASSERT_EQ(changed.drawWrites.size(), 2u);
  EXPECT_EQ(changed.drawWrites[0].first, 3u);
  EXPECT_EQ(changed.drawWrites[0].count, 10u);
  EXPECT_EQ(changed.drawWrites[1].first, 22u);
  EXPECT_EQ(changed.drawWrites[1].count, 1u);
  // The normal matrices of unchanged records are those last uploaded, byte for byte.
  EXPECT_TRUE(planner.plan(planView(), instances, lookUpPlanModel).drawWrites.empty());
}

TEST(FramePlanParts, HiddenNodesAreSkippedAndTwoInstancesShareABatch) {
  PlanModel model;
  model.addPart();
  model.addPart();
  const uint8_t hideFirst[] = {1};
  ModelInstance hidden = placed(model, 0, 0, 0);
  hidden.hiddenNodes = hideFirst;
  const ModelInstance instances[] = {hidden, placed(model, 0, 0, 0)};
  FramePlanner planner({});
  const FramePlan& plan = planner.plan(planView(), instances, lookUpPlanModel);
  EXPECT_EQ(plan.drawCount, 3u);
  ASSERT_EQ(plan.sceneBatches.size(), 2u);
  EXPECT_EQ(plan.sceneBatches[0].part, 0u);
  EXPECT_EQ(plan.sceneBatches[0].count, 1u);
  EXPECT_EQ(plan.sceneBatches[1].part, 1u);
  EXPECT_EQ(plan.sceneBatches[1].count, 2u);  // both instances' second part
}

TEST(FramePlanParts, CulledPartsAreNotInTheScenePass) {
  PlanModel model;
  model.addPart();
  const ModelInstance instances[] = {placed(model, 0, 0, 0), placed(model, 500, 0, 0),
                                     placed(model, 0, 0, 20)};  // beside and behind the eye
  FramePlanner planner({});
  const FramePlan& plan = planner.plan(planView(), instances, lookUpPlanModel);
  EXPECT_EQ(plan.masks, (std::vector<uint32_t>{1, 0, 0}));
  EXPECT_EQ(plan.instances, (std::vector<uint32_t>{0}));
}

TEST(FramePlanParts, PreviousMatrixComesFromTheMotionHistory) {
  PlanModel model;
  model.addPart();
  FramePlanOptions options;
  options.motion = true;
  FramePlanner planner(options);
  ModelInstance instance = placed(model, 1, 0, 0);
  instance.motionKey = 9;
  planner.plan(planView(), {&instance, 1}, lookUpPlanModel);
  instance.transform = translation(2, 0, 0);
  const Draw moved = planner.plan(planView(), {&instance, 1}, lookUpPlanModel).draws[0];
  EXPECT_EQ(moved.previous[12], 1.0f);
  EXPECT_EQ(moved.model[12], 2.0f);
  // A frame without the instance ends its history; so does a key of 0.
  planner.plan(planView(), {}, lookUpPlanModel);
  instance.transform = translation(3, 0, 0);
  EXPECT_EQ(planner.plan(planView(), {&instance, 1}, lookUpPlanModel).draws[0].previous[12], 3.0f);
  instance.motionKey = 0;
  instance.transform = translation(4, 0, 0);
  EXPECT_EQ(planner.plan(planView(), {&instance, 1}, lookUpPlanModel).draws[0].previous[12], 4.0f);
}

TEST(FramePlanParts, MorphFieldsStartAtTheNodesWeightsAndDropWhenWeightsDoNotFit) {
  PlanModel model;
  model.addPart(false, true, -1, 2);  // node 0: weights 0, 1
  model.addPart(false, true, -1, 3);  // node 1: weights 2, 3, 4
  model.addPart();                    // unmorphed
  model.weights = {0, 0, 0.5f, 0, 0};
  FramePlanOptions options;
  options.maxMorphWeights = 8;  // the first instance's 5 fit, the second's do not
  FramePlanner planner(options);
  const ModelInstance instances[] = {placed(model, 0, 0, 0), placed(model, 0, 0, 0)};
  const FramePlan& plan = planner.plan(planView(), instances, lookUpPlanModel);
  ASSERT_EQ(plan.drawCount, 6u);
  EXPECT_EQ(plan.draws[0].morph[0], 0u);
  EXPECT_EQ(plan.draws[1].morph[0], 2u);  // the node's start in the weights
  EXPECT_EQ(plan.draws[1].morph[1], 3u);
  EXPECT_EQ(plan.draws[1].morph[2], 1000u - 3u);
  EXPECT_EQ(plan.draws[1].morph[3], 3u);
  EXPECT_EQ(plan.draws[1].posed[0], 4u);  // posed after part 0's three vertices
  // The box grows by half the second target's upward offset.
  EXPECT_FLOAT_EQ(plan.candidates[1].box.max[1], 1.0f);
  for (uint32_t slot = 3; slot < 6; ++slot) {
    EXPECT_EQ(plan.draws[slot].morph[1], 0u) << slot;
    EXPECT_EQ(plan.draws[slot].posed[0], 0u) << slot;
  }
  EXPECT_EQ(plan.weights.size(), 5u);
  ASSERT_EQ(plan.jobs.size(), 2u);
  EXPECT_EQ(plan.jobs[1].span[0], 3u);
  EXPECT_EQ(plan.jobs[1].span[2], 3u);
  EXPECT_EQ(plan.jobs[1].span[3], 0u);
}

TEST(FramePlanParts, SkinnedPartsTakeTheirJointsAndPosedVerticesStayWithinTheLimit) {
  PlanModel model;
  ModelPart& part = model.addPart();
  part.skin = 0;
  const uint32_t joint = model.addNode();
  model.nodes[joint] = translation(0, 3, 0);
  model.skins.push_back({"", {joint}, {}, -1});
  FramePlanOptions options;
  options.maxJoints = 2;
  options.posedVertexLimit = 4;
  FramePlanner planner(options);
  const ModelInstance instances[] = {placed(model, 1, 0, 0), placed(model, 0, 0, 0),
                                     placed(model, 0, 0, 0)};
  const FramePlan& plan = planner.plan(planView(), instances, lookUpPlanModel);
  ASSERT_EQ(plan.joints.size(), 2u);
  EXPECT_EQ(plan.joints[0][12], 1.0f);  // transform x node x inverse bind
  EXPECT_EQ(plan.joints[0][13], 3.0f);
  EXPECT_EQ(plan.draws[0].params[3], 1.0f);
  EXPECT_EQ(plan.draws[1].params[2], 1.0f);  // second instance: joint 1
  EXPECT_EQ(plan.draws[2].params[3], 0.0f);  // the third's skin did not fit: rigid
  // The world box is the local box under the joint.
  EXPECT_FLOAT_EQ(plan.candidates[0].box.min[1], 2.5f);
  ASSERT_EQ(plan.jobs.size(), 1u);  // the second skinned part's 3 vertices pass the limit of 4
  EXPECT_EQ(plan.jobs[0].span[3], 1u);
  EXPECT_EQ(plan.draws[1].posed[0], 0u);
}

TEST(FramePlanParts, NoSkinnedOrMorphedPartsMakeNoJobs) {
  PlanModel model;
  model.addPart();
  const ModelInstance instance = placed(model, 0, 0, 0);
  FramePlanner planner({});
  EXPECT_TRUE(planner.plan(planView(), {&instance, 1}, lookUpPlanModel).jobs.empty());
}

TEST(FramePlanLimits, DrawsSeenByTheViewAreKeptBeforeShadowCastersAndTheRest) {
  PlanModel model;
  model.addPart();
  const Mat4 everything = {0.01f, 0, 0, 0, 0, 0.01f, 0, 0, 0, 0, 0.001f, 0, 0, 0, 0.5f, 1};
  // Slot order: nowhere, shadow only, visible, visible.
  const ModelInstance instances[] = {placed(model, 0, 0, 2000), placed(model, 0, 0, 20),
                                     placed(model, 0, 0, 0), placed(model, 0, 0, 1)};
  for (uint32_t maxDraws : {2u, 3u}) {
    FramePlanOptions options;
    options.maxDraws = maxDraws;
    FramePlanner planner(options);
    planner.setShadowViews({&everything, 1});
    const FramePlan& plan = planner.plan(planView(), instances, lookUpPlanModel);
    ASSERT_EQ(plan.drawCount, maxDraws);
    std::vector<float> kept;
    for (uint32_t slot = 0; slot < plan.drawCount; ++slot) kept.push_back(plan.draws[slot].model[14]);
    const std::vector<float> expected =
        maxDraws == 2 ? std::vector<float>{0, 1} : std::vector<float>{20, 0, 1};
    EXPECT_EQ(kept, expected);
  }
}

TEST(FramePlanShadows, BlendedPartsCastNoShadowAndMaskedOnesGoToTheMaskedBatches) {
  PlanModel model;
  model.addPart();                      // opaque
  model.addPart(false, true, 0.5f);     // alpha-masked
  model.addPart(true);                  // blended
  const Mat4 everything = {0.01f, 0, 0, 0, 0, 0.01f, 0, 0, 0, 0, 0.001f, 0, 0, 0, 0.5f, 1};
  const Mat4 views[] = {everything, everything};
  FramePlanner planner({});
  planner.setShadowViews(views);
  const ModelInstance instances[] = {placed(model, 0, 0, 0), placed(model, 0, 0, 1)};
  const FramePlan& plan = planner.plan(planView(), instances, lookUpPlanModel);
  ASSERT_EQ(plan.shadowRanges, (std::vector<uint32_t>{0, 2, 4}));
  for (uint32_t v = 0; v < 2; ++v) {
    const DrawBatch& opaque = plan.shadowBatches[plan.shadowRanges[v]];
    const DrawBatch& masked = plan.shadowBatches[plan.shadowRanges[v] + 1];
    EXPECT_EQ(opaque.part, 0u);
    EXPECT_EQ(opaque.variant, 0u);
    EXPECT_EQ(opaque.count, 2u);
    EXPECT_EQ(masked.part, 1u);
    EXPECT_EQ(masked.variant, 1u);
  }
  EXPECT_EQ(plan.masks[2], 1u);  // the blended part: the view only
}

TEST(FramePlanFrame, AnEmptyInstanceSpanStillWritesTheFrameAndTheLights) {
  SceneLight lights[2];
  lights[0].intensity = 2;
  lights[0].direction = {0, -1, 0};
  lights[1].kind = SceneLight::kPoint;
  lights[1].intensity = 1;
  ModelView view = planView();
  view.lights = lights;
  view.sky = {0.1f, 0.2f, 0.3f};
  FramePlanner planner({});
  const FramePlan& plan = planner.plan(view, {}, lookUpPlanModel);
  EXPECT_EQ(plan.drawCount, 0u);
  EXPECT_TRUE(plan.sceneBatches.empty());
  EXPECT_EQ(plan.frame.sky[3], 2.0f);
  EXPECT_EQ(plan.frame.sky[1], 0.2f);
  EXPECT_EQ(plan.frame.sun[1], 1.0f);
  ASSERT_EQ(plan.lights.size(), 2u);
  // The first frame's previous view-projection is its own.
  EXPECT_EQ(plan.frame.previousViewProjection, view.viewProjection);
}

TEST(FramePlanFrame, SkyIrradianceOfAnEvenSkyIsItsColour) {
  Frame frame{};
  frame.zenith = frame.horizon = frame.nadir = {0.5f, 0.25f, 1.0f, 0};
  Vec4 irradiance[9];
  skyIrradiance(frame, irradiance);
  EXPECT_NEAR(irradiance[0][0], 0.5f, 1e-5f);
  EXPECT_NEAR(irradiance[0][2], 1.0f, 1e-5f);
  for (int k = 1; k < 9; ++k) EXPECT_NEAR(irradiance[k][0], 0.0f, 2e-3f) << k;
  // Brighter above than below: the y coefficient is positive.
  frame.zenith = {1, 1, 1, 0};
  skyIrradiance(frame, irradiance);
  EXPECT_GT(irradiance[2][0], 0.1f);
}

TEST(FramePlanSteadyState, APlanAllocatesNothingOnceItsListsHaveGrown) {
  PlanModel model;
  model.addPart(false, true, -1, 2);
  model.addPart(true);
  ModelPart& skinned = model.addPart(false, false, 0.5f);
  skinned.skin = 0;
  model.skins.push_back({"", {0, 1}, {}, -1});
  SceneLight light;
  light.intensity = 1;
  ModelView view = planView();
  view.lights = {&light, 1};
  view.environmentStrength = 0.5f;
  std::vector<ModelInstance> instances;
  for (int k = 0; k < 50; ++k) {
    instances.push_back(placed(model, float(k % 7) - 3, float(k % 5) - 2, float(k % 3)));
    instances.back().motionKey = uint64_t(k + 1);
  }
  std::vector<float> weights{0.25f, 0.5f};
  for (ModelInstance& instance : instances) instance.morphWeights = weights;
  FramePlanOptions options;
  options.motion = true;
  FramePlanner planner(options);
  const Mat4 shadow = kIdentity4;
  planner.setShadowViews({&shadow, 1});
  planner.plan(view, instances, lookUpPlanModel);
  planner.plan(view, instances, lookUpPlanModel);
  uint64_t allocations = 0;
  {
    plimbtest::AudioThreadWatch watch;
    weights[0] = 0.75f;  // the weights change every frame
    planner.plan(view, instances, lookUpPlanModel);
    weights[0] = 0.5f;
    planner.plan(view, instances, lookUpPlanModel);
    allocations = watch.counts().allocations;
  }
  EXPECT_EQ(allocations, 0u);
}

} // namespace
} // namespace dorv::test
