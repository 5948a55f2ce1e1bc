// The CPU side of a model's GPU upload: everything the upload writes or keeps, made without a
// device. The GPU upload creates its buffers and textures from this record and keeps its lists.
//
// Any thread: a pure function of the model.
#pragma once

#include "dorv/model/Model.h"
#include "dorv/model/ModelMath.h"

#include <cstdint>
#include <vector>

namespace dorv {

// One level of one texture layer: its RGBA8 texels, and once packed its BC7 blocks (16 bytes per
// 4x4 block, row of blocks after row of blocks).
struct PackingJob {
  std::uint32_t texture = 0; // 0 the colour texture, 1 the data texture
  std::uint32_t layer = 0;
  std::uint32_t level = 0;
  std::uint32_t edge = 0;            // texels of that level
  std::vector<std::uint8_t> source;  // edge x edge x 4 bytes; freed once the job is packed
  std::vector<std::uint8_t> blocks;
};

// One drawable (node, primitive) pair.
struct ModelPart {
  std::uint32_t node = 0;
  std::uint32_t firstIndex = 0;
  std::uint32_t indexCount = 0;
  float alphaCutoff = -1;  // the primitive's cutoff when masked, else -1
  std::uint8_t blended = 0;
  std::uint8_t doubleSided = 0;
  std::int32_t skin = -1;  // the node's skin when the primitive is skinned
  Box bounds;
  std::uint32_t firstVertex = 0;
  std::uint32_t vertexCount = 0;
  std::uint32_t firstMorphDelta = 0;
  std::uint32_t morphTargetCount = 0;
  std::uint32_t firstMorphBound = 0;
  std::uint32_t firstUsedVertex = 0;
  std::uint32_t usedVertexCount = 0;
  std::int32_t material = -1; // -1: the default material
};

// What upload works out per primitive: the box of the vertices its indices reach (empty without
// indices), the smallest such vertex and the span to the largest (0 and 0 without indices), and
// the index of its first box in the morph bounds.
struct PrimitiveSpan {
  Box bounds;
  std::uint32_t firstUsed = 0;
  std::uint32_t usedCount = 0;
  std::uint32_t firstMorphBound = 0;
};

struct ModelUpload {
  // Streams: f32 x, y, z per vertex; 8 attribute words per vertex (packAttributes); the surface
  // vertices, with the texture layers -1 when the textures are unusable.
  std::vector<float> positions;
  std::vector<std::uint32_t> attributes;
  std::vector<Model::SurfaceVertex> surface;
  bool hasSurfaceStream = false;

  // The materials, their four texture layers -1 when the textures are unusable; the skins.
  std::vector<Model::Material> materials;
  std::vector<Model::Skin> skins;

  // Textures: edge and layers 0 when unusable (then one white 1 x 1 texel fills the colour
  // texture). Data layers are those used as normal or metallic-roughness maps; the data texture
  // exists when one of them is also used as colour.
  bool texturesUsable = false;
  std::uint32_t textureEdge = 0;
  std::uint32_t textureLayers = 0;
  std::uint32_t mipCount = 1;
  std::vector<bool> dataLayers;
  bool hasDataTexture = false;
  // Every level to write, colour texture first, layer after layer, level 0 first; also the BC7
  // jobs when `packs`.
  std::vector<PackingJob> levels;
  bool packs = false;

  // Per node: placement, mesh bounds (empty without a mesh), skin (-1 none), and its morph
  // weights at morphWeights[morphRanges[n]] up to morphRanges[n + 1].
  std::vector<Mat4> nodeMatrices;
  std::vector<Box> nodeBounds;
  std::vector<std::int32_t> nodeSkins;
  std::vector<float> morphWeights;
  std::vector<std::uint32_t> morphRanges;

  // Per model light, from its node's extras.
  std::vector<float> lightLengths;
  std::vector<float> lightRadii;
  std::vector<float> lightRims;
  std::vector<float> lightBaked;

  // Per primitive and morph target, the box of its position offsets (always holding the origin);
  // the parts, every non-blended one before the blended ones.
  std::vector<Box> morphBounds;
  std::vector<PrimitiveSpan> primitives;
  std::vector<ModelPart> parts;
};

// The upload record of `model`. `packBc7`: the device packs textures to BC7 (jobs are kept only
// when the textures are usable and their edge is a multiple of 4).
ModelUpload prepareModelUpload(const Model& model, bool packBc7);

} // namespace dorv
