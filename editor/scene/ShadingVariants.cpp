#include "editor/scene/ShadingVariants.h"

#include <string_view>

namespace editor {

namespace {

constexpr int kMirrored = 1;
constexpr int kSingleSided = 2;
constexpr int kBlended = 4;

// The determinant of a column-major 4 x 4 matrix's upper 3 x 3.
float upperDeterminant(const float (&m)[16]) {
  return m[0] * (m[5] * m[10] - m[6] * m[9]) - m[4] * (m[1] * m[10] - m[2] * m[9]) +
         m[8] * (m[1] * m[6] - m[2] * m[5]);
}

std::string_view entryName(WGPUStringView s) {
  if (!s.data) return {};
  return s.length == WGPU_STRLEN ? std::string_view(s.data) : std::string_view(s.data, s.length);
}

}  // namespace

ShadingVariants neededVariants(const dorv::Model& model) {
  ShadingVariants needed;
  for (const dorv::Model::Node& node : model.nodes) {
    if (node.mesh < 0 || size_t(node.mesh) >= model.meshes.size()) continue;
    const dorv::Model::Mesh& mesh = model.meshes[node.mesh];
    const int mirrored = upperDeterminant(node.modelMatrix) < 0 ? kMirrored : 0;
    for (uint32_t p = mesh.firstPrimitive;
         p < mesh.firstPrimitive + mesh.primitiveCount && p < model.primitives.size(); ++p) {
      const dorv::Model::Primitive& primitive = model.primitives[p];
      const int rest = (primitive.doubleSided ? 0 : kSingleSided) |
                       (primitive.alphaMode == 2 ? kBlended : 0);
      needed.set(rest | mirrored);
      if (primitive.skinned) needed.set(rest | (mirrored ^ kMirrored));
    }
  }
  return needed;
}

std::optional<int> shadingVariantOf(const WGPURenderPipelineDescriptor& desc) {
  if (entryName(desc.vertex.entryPoint) != "vertexMain" || !desc.fragment ||
      entryName(desc.fragment->entryPoint) != "fragmentMain") {
    return std::nullopt;
  }
  const bool blended = desc.fragment->targetCount > 0 && desc.fragment->targets[0].blend;
  return (desc.primitive.frontFace == WGPUFrontFace_CW ? kMirrored : 0) |
         (desc.primitive.cullMode == WGPUCullMode_Back ? kSingleSided : 0) |
         (blended ? kBlended : 0);
}

}  // namespace editor
