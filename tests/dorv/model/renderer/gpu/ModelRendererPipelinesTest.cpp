// What the model renderer hands its pipeline hooks: the order of the calls, and per pipeline
// its entry points, override constants and fixed-function states. The hooks only record.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ModelRendererGpu.h"
#include "RecordingHooks.h"
#include "dorv/model/renderer/ModelRenderer.h"

namespace dorv::test {
namespace {

using ModelRendererPipelines = ModelRendererGpuTest;

std::vector<RecordedPipeline> construct(WGPUDevice device, ModelRendererOptions options,
                                        WGPUTextureFormat format = WGPUTextureFormat_RGBA8UnormSrgb,
                                        unsigned samples = 1, bool* hasBc = nullptr) {
  std::vector<RecordedPipeline> log;
  installRecorder(options, log);
  ModelRenderer renderer(device, format, samples, std::move(options));
  if (hasBc) *hasBc = renderer.hasBc();
  return log;
}

std::vector<std::string> labels(const std::vector<RecordedPipeline>& log) {
  std::vector<std::string> out;
  for (const RecordedPipeline& entry : log) out.push_back(entry.label);
  return out;
}

TEST_F(ModelRendererPipelines, ConstructionOrder) {
  bool hasBc = false;
  const std::vector<std::string> defaults =
      labels(construct(device(), {}, WGPUTextureFormat_RGBA8UnormSrgb, 1, &hasBc));
  std::vector<std::string> head{"model-pose.wgsl pose"};
  if (hasBc) head.push_back("model-unpack.wgsl unpack");
  for (const char* label : {"environment.wgsl prefilter", "probes.wgsl prefilter",
                            "probes.wgsl downsample", "model halve", "model halve colour",
                            "model halve colour coverage"}) {
    head.push_back(label);
  }
  std::vector<std::string> expected = head;
  for (const char* label : {"model scene 0", "model scene 1", "model scene 2", "model scene 3",
                            "model scene 4", "model scene 5", "model scene 6", "model scene 7",
                            "model sky", "model shadow", "model shadow masked"}) {
    expected.push_back(label);
  }
  EXPECT_EQ(defaults, expected);

  ModelRendererOptions all;
  all.normals = all.glow = all.volumes = all.maskedShadows = true;
  expected = head;
  for (const char* label :
       {"model volume march", "model volume composite", "model scene 0", "model over normals 0",
        "model scene 1", "model over normals 1", "model scene 2", "model over normals 2",
        "model scene 3", "model over normals 3", "model scene 4", "model scene 5",
        "model scene 6", "model scene 7", "model glow 0", "model glow 1", "model glow 2",
        "model glow 3", "model normals 0", "model normals 1", "model normals 2",
        "model normals 3", "model sky", "model mask", "model shadow", "model shadow masked"}) {
    expected.push_back(label);
  }
  EXPECT_EQ(labels(construct(device(), all)), expected);
  EXPECT_EQ(validationErrors(), "");
}

TEST_F(ModelRendererPipelines, SceneVariantStates) {
  const std::vector<RecordedPipeline> log = construct(device(), {});
  for (uint32_t v = 0; v < 8; ++v) {
    SCOPED_TRACE(v);
    const RecordedPipeline* scene = find(log, "model scene " + std::to_string(v));
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->vertexEntry, "vertexMain");
    EXPECT_EQ(scene->fragmentEntry, "fragmentMain");
    EXPECT_EQ(scene->attributes, (std::vector<std::size_t>{1, 5}));
    EXPECT_EQ(scene->targets, std::vector<WGPUTextureFormat>{WGPUTextureFormat_RGBA8UnormSrgb});
    EXPECT_EQ(scene->front, v & 1 ? WGPUFrontFace_CW : WGPUFrontFace_CCW);
    EXPECT_EQ(scene->cull, v & 2 ? WGPUCullMode_Back : WGPUCullMode_None);
    EXPECT_EQ(scene->blend.has_value(), (v & 4) != 0);
    EXPECT_EQ(scene->depthWrite, (v & 4) == 0);
    EXPECT_EQ(scene->compare, WGPUCompareFunction_Greater);
    EXPECT_EQ(scene->samples, 1u);
    EXPECT_TRUE(scene->vertexConstants.empty());
    EXPECT_EQ(scene->fragmentConstants.size(), 2u);
    if (v & 4) {
      EXPECT_EQ(scene->blend->color.srcFactor, WGPUBlendFactor_SrcAlpha);
      EXPECT_EQ(scene->blend->color.dstFactor, WGPUBlendFactor_OneMinusSrcAlpha);
      EXPECT_EQ(scene->blend->alpha.srcFactor, WGPUBlendFactor_One);
      EXPECT_EQ(scene->blend->alpha.dstFactor, WGPUBlendFactor_OneMinusSrcAlpha);
    }
  }

  const RecordedPipeline* sky = find(log, "model sky");
  ASSERT_NE(sky, nullptr);
  EXPECT_EQ(sky->vertexEntry, "skyVertex");
  EXPECT_EQ(sky->fragmentEntry, "skyFragment");
  EXPECT_EQ(sky->vertexBuffers, 0u);
  EXPECT_FALSE(sky->depthWrite);
  EXPECT_EQ(sky->compare, WGPUCompareFunction_GreaterEqual);
  EXPECT_EQ(sky->vertexConstants, (std::map<std::string, double>{{"farDepth", 0}}));
  EXPECT_EQ(sky->fragmentConstants,
            (std::map<std::string, double>{{"farDepth", 0}, {"encodeSrgb", 0}, {"toneMap", 1}}));

  const RecordedPipeline* opaque = find(log, "model shadow");
  const RecordedPipeline* masked = find(log, "model shadow masked");
  ASSERT_TRUE(opaque && masked);
  EXPECT_EQ(opaque->vertexEntry, "shadowDepth");
  EXPECT_EQ(opaque->fragmentEntry, "");
  EXPECT_EQ(opaque->attributes, std::vector<std::size_t>{1});
  EXPECT_EQ(masked->vertexEntry, "shadowVertex");
  EXPECT_EQ(masked->fragmentEntry, "shadowMask");
  EXPECT_TRUE(masked->targets.empty());
  EXPECT_EQ(masked->attributes, (std::vector<std::size_t>{1, 3}));
  for (const RecordedPipeline* shadow : {opaque, masked}) {
    EXPECT_EQ(shadow->compare, WGPUCompareFunction_Less);
    EXPECT_TRUE(shadow->depthWrite);
    EXPECT_EQ(shadow->depthBias, 2);
    EXPECT_EQ(shadow->depthBiasSlope, 2.0f);
  }

  const char* const halves[] = {"model halve", "model halve colour", "model halve colour coverage"};
  for (int index = 0; index < 3; ++index) {
    const RecordedPipeline* halve = find(log, halves[index]);
    ASSERT_NE(halve, nullptr);
    EXPECT_EQ(halve->vertexEntry, "halve");
    EXPECT_EQ(halve->vertexConstants,
              (std::map<std::string, double>{{"colour", index > 0}, {"coverage", index > 1}}));
  }
  EXPECT_EQ(validationErrors(), "");
}

TEST_F(ModelRendererPipelines, AuxiliaryPassStates) {
  ModelRendererOptions options;
  options.normals = options.glow = options.volumes = options.maskedShadows = true;
  const std::vector<RecordedPipeline> log = construct(device(), options);
  for (uint32_t v = 0; v < 4; ++v) {
    SCOPED_TRACE(v);
    const RecordedPipeline* over = find(log, "model over normals " + std::to_string(v));
    ASSERT_NE(over, nullptr);
    EXPECT_EQ(over->fragmentEntry, "fragmentMain");
    EXPECT_FALSE(over->depthWrite);
    EXPECT_EQ(over->compare, WGPUCompareFunction_GreaterEqual);
    EXPECT_FALSE(over->blend.has_value());
    EXPECT_EQ(over->cull, v & 2 ? WGPUCullMode_Back : WGPUCullMode_None);
    EXPECT_EQ(over->fragmentConstants,
              (std::map<std::string, double>{
                  {"encodeSrgb", 0}, {"toneMap", 1}, {"maskedShadows", 1}}));
    const RecordedPipeline* glow = find(log, "model glow " + std::to_string(v));
    ASSERT_NE(glow, nullptr);
    EXPECT_EQ(glow->fragmentEntry, "glowFragment");
    EXPECT_EQ(glow->targets, std::vector<WGPUTextureFormat>{WGPUTextureFormat_RGBA16Float});
    EXPECT_TRUE(glow->depthWrite);
    EXPECT_TRUE(glow->fragmentConstants.empty());
    const RecordedPipeline* normals = find(log, "model normals " + std::to_string(v));
    ASSERT_NE(normals, nullptr);
    EXPECT_EQ(normals->vertexEntry, "vertexMain");
    EXPECT_EQ(normals->fragmentEntry, "normalFragment");
    EXPECT_EQ(normals->front, v & 1 ? WGPUFrontFace_CW : WGPUFrontFace_CCW);
    EXPECT_EQ(normals->targets, std::vector<WGPUTextureFormat>{WGPUTextureFormat_RGBA16Float});
  }
  const RecordedPipeline* mask = find(log, "model mask");
  ASSERT_NE(mask, nullptr);
  EXPECT_EQ(mask->vertexEntry, "maskVertex");
  EXPECT_EQ(mask->fragmentEntry, "maskShadow");
  EXPECT_FALSE(mask->depth);
  EXPECT_EQ(mask->targets, std::vector<WGPUTextureFormat>{WGPUTextureFormat_RGBA8Unorm});

  const RecordedPipeline* march = find(log, "model volume march");
  const RecordedPipeline* composite = find(log, "model volume composite");
  ASSERT_TRUE(march && composite);
  EXPECT_EQ(march->fragmentEntry, "marchVolume");
  EXPECT_EQ(march->targets, (std::vector<WGPUTextureFormat>{WGPUTextureFormat_RGBA16Float,
                                                            WGPUTextureFormat_R16Float}));
  EXPECT_EQ(composite->fragmentEntry, "compositeVolume");
  EXPECT_FALSE(march->depth || composite->depth);
  ASSERT_TRUE(composite->blend.has_value());
  EXPECT_EQ(composite->blend->color.srcFactor, WGPUBlendFactor_One);
  EXPECT_EQ(composite->blend->color.dstFactor, WGPUBlendFactor_SrcAlpha);
  EXPECT_EQ(composite->blend->alpha.srcFactor, WGPUBlendFactor_Zero);
  EXPECT_EQ(composite->blend->alpha.dstFactor, WGPUBlendFactor_One);
  EXPECT_EQ(validationErrors(), "");
}

TEST_F(ModelRendererPipelines, FourSamplesWithNormalsLeaveTheOverNormalsSlotsEmpty) {
  ModelRendererOptions options;
  options.normals = true;
  const std::vector<RecordedPipeline> log =
      construct(device(), options, WGPUTextureFormat_RGBA8UnormSrgb, 4);
  for (uint32_t v = 0; v < 4; ++v) {
    EXPECT_EQ(find(log, "model over normals " + std::to_string(v)), nullptr);
    const RecordedPipeline* normals = find(log, "model normals " + std::to_string(v));
    ASSERT_NE(normals, nullptr);
    EXPECT_EQ(normals->samples, 1u);
  }
  EXPECT_EQ(find(log, "model scene 0")->samples, 4u);
  EXPECT_EQ(find(log, "model sky")->samples, 4u);
  EXPECT_EQ(validationErrors(), "");
}

TEST_F(ModelRendererPipelines, MotionChangesNormalsAndBlendedAlpha) {
  struct Case {
    bool normals;
    bool motion;
    bool motionOn;
  };
  for (const Case c : {Case{true, true, true}, Case{false, true, false}, Case{true, false, false}}) {
    SCOPED_TRACE(std::to_string(c.normals) + " " + std::to_string(c.motion));
    ModelRendererOptions options;
    options.normals = c.normals;
    options.motion = c.motion;
    const std::vector<RecordedPipeline> log = construct(device(), options);
    for (uint32_t v = 4; v < 8; ++v) {
      const RecordedPipeline* scene = find(log, "model scene " + std::to_string(v));
      ASSERT_TRUE(scene && scene->blend);
      EXPECT_EQ(scene->blend->alpha.srcFactor,
                c.motionOn ? WGPUBlendFactor_Zero : WGPUBlendFactor_One);
    }
    const RecordedPipeline* normals = find(log, "model normals 0");
    ASSERT_EQ(normals != nullptr, c.normals);
    if (!normals) continue;
    EXPECT_EQ(normals->vertexEntry, c.motionOn ? "motionVertex" : "vertexMain");
    EXPECT_EQ(normals->fragmentEntry, c.motionOn ? "motionFragment" : "normalFragment");
    EXPECT_EQ(normals->targets.size(), c.motionOn ? 2u : 1u);
    if (c.motionOn) {
      EXPECT_EQ(normals->targets[1], WGPUTextureFormat_RG16Float);
    }
  }
  EXPECT_EQ(validationErrors(), "");
}

TEST_F(ModelRendererPipelines, OutputEncodingConstants) {
  struct Case {
    WGPUTextureFormat format;
    bool linearOutput;
    double encodeSrgb;
    double toneMap;
  };
  const Case cases[] = {
      {WGPUTextureFormat_RGBA8UnormSrgb, false, 0, 1},
      {WGPUTextureFormat_RGBA8UnormSrgb, true, 0, 0},
      {WGPUTextureFormat_BGRA8UnormSrgb, false, 0, 1},
      {WGPUTextureFormat_RGBA8Unorm, false, 1, 1},
      {WGPUTextureFormat_RGBA8Unorm, true, 0, 0},
      {WGPUTextureFormat_RGBA16Float, true, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.format) + (c.linearOutput ? " linear" : ""));
    ModelRendererOptions options;
    options.linearOutput = c.linearOutput;
    const std::vector<RecordedPipeline> log = construct(device(), options, c.format);
    for (const char* label : {"model scene 0", "model scene 5", "model sky"}) {
      const RecordedPipeline* pipeline = find(log, label);
      ASSERT_NE(pipeline, nullptr);
      EXPECT_EQ(pipeline->targets[0], c.format);
      EXPECT_EQ(pipeline->fragmentConstants.at("encodeSrgb"), c.encodeSrgb) << label;
      EXPECT_EQ(pipeline->fragmentConstants.at("toneMap"), c.toneMap) << label;
    }
  }
  EXPECT_EQ(validationErrors(), "");
}

TEST_F(ModelRendererPipelines, ForwardDepth) {
  ModelRendererOptions options;
  options.reversedDepth = false;
  options.normals = true;
  const std::vector<RecordedPipeline> log = construct(device(), options);
  EXPECT_EQ(find(log, "model scene 0")->compare, WGPUCompareFunction_Less);
  EXPECT_EQ(find(log, "model scene 6")->compare, WGPUCompareFunction_Less);
  EXPECT_EQ(find(log, "model normals 2")->compare, WGPUCompareFunction_Less);
  EXPECT_EQ(find(log, "model over normals 1")->compare, WGPUCompareFunction_LessEqual);
  const RecordedPipeline* sky = find(log, "model sky");
  EXPECT_EQ(sky->compare, WGPUCompareFunction_LessEqual);
  EXPECT_EQ(sky->vertexConstants.at("farDepth"), 1.0);
  EXPECT_EQ(sky->fragmentConstants.at("farDepth"), 1.0);
  EXPECT_EQ(find(log, "model shadow")->compare, WGPUCompareFunction_Less);
  EXPECT_EQ(find(log, "model shadow masked")->compare, WGPUCompareFunction_Less);
  EXPECT_EQ(validationErrors(), "");
}

}  // namespace
}  // namespace dorv::test
