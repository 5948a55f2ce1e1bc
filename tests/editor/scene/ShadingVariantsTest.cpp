/*
 * Checks shading variants, numbers from 0 to 7 in which bit 1 stands for mirrored winding, bit 2
 * for single-sided and bit 4 for blended. The first test changes one property of a plain model,
 * sends it through the writer and the reader, and compares the set of variants the result needs.
 * The second goes the other way and reads the variant number back out of a render pipeline
 * descriptor.
 */
#include "editor/scene/ShadingVariants.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "dorv/model/ModelFixtures.h"
#include "dorv/model/ModelReader.h"

namespace {

using dorv::Model;

// The fixture's two primitives made opaque, single-sided and rigid; its mesh shown by node 1;
// no animations.
Model plainModel() {
  Model m = model_fixtures::fullModel();
  m.animations.clear();
  for (Model::Primitive& p : m.primitives) {
    p.skinned = false;
    p.alphaMode = 0;
    p.doubleSided = false;
  }
  return m;
}

// The variants of the model as the reader gives it back from a written file.
editor::ShadingVariants variantsOfWritten(const Model& model) {
  std::string error;
  const std::optional<Model> read = dorv::parseModel(model_fixtures::write(model), &error);
  EXPECT_TRUE(read) << error;
  return read ? editor::neededVariants(*read) : editor::ShadingVariants{};
}

TEST(ShadingVariants, EachPrimitiveAndNodeAddsTheVariantItNeeds) {
  constexpr int kMirrored = 1, kSingle = 2, kBlended = 4;
  // The expected value is a set with bit 1 << variant for each variant needed. The plain model
  // needs variant 2, so the set is 4; a skinned primitive next to a rigid one needs variants 2 and
  // 3, so 4 + 8 = 12.
  const struct Case {
    const char* what;
    std::function<void(Model&)> change;
    editor::ShadingVariants expected;
  } cases[] = {
      {"plain", [](Model&) {}, 1u << kSingle},
      {"node scaled by -1 in x", [](Model& m) { m.nodes[1].modelMatrix[0] = -1; },
       1u << (kSingle | kMirrored)},
      {"skinned primitive", [](Model& m) { m.primitives[0].skinned = true; },
       (1u << kSingle) | (1u << (kSingle | kMirrored))},
      {"blended primitive", [](Model& m) { m.primitives[1].alphaMode = 2; },
       (1u << kSingle) | (1u << (kSingle | kBlended))},
      {"double-sided primitive", [](Model& m) { m.primitives[1].doubleSided = true; },
       (1u << kSingle) | (1u << 0)},
      {"no node shows the mesh",
       [](Model& m) {
         m.nodes[1].mesh = -1;
         m.nodes[1].weights.clear();
       },
       0u},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Model m = plainModel();
    c.change(m);
    EXPECT_EQ(variantsOfWritten(m), c.expected);
  }
}

TEST(ShadingVariants, ReadFromAShadingPipelinesFaceCullAndBlend) {
  const WGPUBlendState blend{};
  // The descriptor reaches this target through pointers, so the loop's changes to its blend show
  // without linking it again.
  WGPUColorTargetState target{};
  WGPUFragmentState fragment{};
  fragment.entryPoint = {"fragmentMain", WGPU_STRLEN};
  fragment.targetCount = 1;
  fragment.targets = &target;
  WGPURenderPipelineDescriptor desc{};
  desc.vertex.entryPoint = {"vertexMain", WGPU_STRLEN};
  desc.fragment = &fragment;
  for (int variant = 0; variant < 8; ++variant) {
    desc.primitive.frontFace = variant & 1 ? WGPUFrontFace_CW : WGPUFrontFace_CCW;
    desc.primitive.cullMode = variant & 2 ? WGPUCullMode_Back : WGPUCullMode_None;
    target.blend = variant & 4 ? &blend : nullptr;
    EXPECT_EQ(editor::shadingVariantOf(desc), variant);
  }
  // From here one condition at a time is broken and then restored, so each missing variant has a
  // single cause.
  fragment.entryPoint = {"glowFragment", WGPU_STRLEN};
  EXPECT_FALSE(editor::shadingVariantOf(desc));
  fragment.entryPoint = {"fragmentMain", WGPU_STRLEN};
  desc.vertex.entryPoint = {"skyVertex", WGPU_STRLEN};
  EXPECT_FALSE(editor::shadingVariantOf(desc));
  desc.vertex.entryPoint = {"vertexMain", WGPU_STRLEN};
  desc.fragment = nullptr;
  EXPECT_FALSE(editor::shadingVariantOf(desc));
}

}  // namespace
