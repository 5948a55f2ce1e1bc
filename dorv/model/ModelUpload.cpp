#include "dorv/model/ModelUpload.h"

#include "dorv/model/UploadRoutines.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <span>

namespace dorv {

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr Box kEmptyBox{{kInf, kInf, kInf}, {-kInf, -kInf, -kInf}};

void grow(Box& box, const float p[3]) {
  for (int k = 0; k < 3; ++k) {
    box.min[k] = std::min(box.min[k], p[k]);
    box.max[k] = std::max(box.max[k], p[k]);
  }
}

// The layer a float layer number names, or -1 when it names none below `layers`.
std::int64_t layerIndex(float layer, std::uint32_t layers) {
  if (!(layer >= 0.0f) || layer >= static_cast<float>(layers)) {
    return -1;
  }
  return static_cast<std::int64_t>(layer);
}

void packStreams(const Model& model, ModelUpload& up) {
  up.positions.reserve(model.vertices.size() * 3);
  up.attributes.reserve(model.vertices.size() * 8);
  for (const Model::Vertex& v : model.vertices) {
    up.positions.insert(up.positions.end(), v.position, v.position + 3);
    const std::array<std::uint32_t, 8> words = packAttributes(v, up.texturesUsable);
    up.attributes.insert(up.attributes.end(), words.begin(), words.end());
  }
  up.surface = model.surfaceVertices;
  up.hasSurfaceStream = !up.surface.empty();
  up.materials = model.materials;
  if (!up.texturesUsable) {
    for (Model::SurfaceVertex& s : up.surface) {
      s.normalLayer = s.materialLayer = s.emissiveLayer = -1;
    }
    for (Model::Material& m : up.materials) {
      m.baseColorLayer = m.normalLayer = m.metallicRoughnessLayer = m.emissiveLayer = -1;
    }
  }
  up.skins = model.skins;
}

void markDataLayers(const Model& model, ModelUpload& up) {
  const std::uint32_t layers = up.textureLayers;
  up.dataLayers.assign(layers, false);
  const auto markData = [&](float layer) {
    if (const std::int64_t i = layerIndex(layer, layers); i >= 0) {
      up.dataLayers[i] = true;
    }
  };
  for (const Model::SurfaceVertex& s : model.surfaceVertices) {
    markData(s.normalLayer);
    markData(s.materialLayer);
  }
  for (const Model::Material& m : model.materials) {
    markData(static_cast<float>(m.normalLayer));
    markData(static_cast<float>(m.metallicRoughnessLayer));
  }
  const auto colourUse = [&](float layer) {
    const std::int64_t i = layerIndex(layer, layers);
    up.hasDataTexture = up.hasDataTexture || (i >= 0 && up.dataLayers[i]);
  };
  for (const Model::Vertex& v : model.vertices) {
    colourUse(v.layer);
  }
  for (const Model::SurfaceVertex& s : model.surfaceVertices) {
    colourUse(s.emissiveLayer);
  }
  for (const Model::Material& m : model.materials) {
    colourUse(static_cast<float>(m.baseColorLayer));
    colourUse(static_cast<float>(m.emissiveLayer));
  }
}

void addLayerLevels(ModelUpload& up, std::uint32_t texture, std::uint32_t layer,
                    std::span<const std::uint8_t> image, bool srgb) {
  std::vector<std::vector<std::uint8_t>> chain = mipChain(image, up.textureEdge, up.mipCount, srgb);
  std::uint32_t edge = up.textureEdge;
  for (std::uint32_t level = 0; level < chain.size(); ++level) {
    up.levels.push_back({texture, layer, level, edge, std::move(chain[level]), {}});
    edge = edge > 3 ? edge / 2 : 1;
  }
}

void prepareTextures(const Model& model, bool packBc7, ModelUpload& up) {
  std::vector<std::uint8_t> decoded;
  std::span<const std::uint8_t> texels = model.texels;
  if (texels.empty() && model.images) {
    decoded = model.decodeImages();
    texels = decoded;
  }
  const std::uint64_t edge = model.textureSize;
  const std::uint64_t layerBytes = edge * edge * 4;
  up.texturesUsable = model.textureLayers > 0 && edge > 0 &&
                      texels.size() == layerBytes * model.textureLayers;
  if (!up.texturesUsable) {
    up.mipCount = 1;
    up.levels.push_back({0, 0, 0, 1, {255, 255, 255, 255}, {}});
    return;
  }
  up.textureEdge = model.textureSize;
  up.textureLayers = model.textureLayers;
  up.mipCount = mipCountOf(up.textureEdge);
  markDataLayers(model, up);
  up.packs = packBc7 && up.textureEdge % 4 == 0;
  for (std::uint32_t layer = 0; layer < up.textureLayers; ++layer) {
    addLayerLevels(up, 0, layer, texels.subspan(layerBytes * layer, layerBytes),
                   up.hasDataTexture || !up.dataLayers[layer]);
  }
  if (up.hasDataTexture) {
    for (std::uint32_t layer = 0; layer < up.textureLayers; ++layer) {
      addLayerLevels(up, 1, layer, texels.subspan(layerBytes * layer, layerBytes), false);
    }
  }
}

void listNodes(const Model& model, ModelUpload& up) {
  for (const Model::Node& node : model.nodes) {
    Mat4 matrix;
    std::memcpy(matrix.data(), node.modelMatrix, sizeof node.modelMatrix);
    up.nodeMatrices.push_back(matrix);
    const bool hasMesh = node.mesh >= 0 && static_cast<std::size_t>(node.mesh) < model.meshes.size();
    Box bounds = kEmptyBox;
    if (hasMesh) {
      const Model::Mesh& mesh = model.meshes[node.mesh];
      std::memcpy(bounds.min.data(), mesh.boundsMin, sizeof mesh.boundsMin);
      std::memcpy(bounds.max.data(), mesh.boundsMax, sizeof mesh.boundsMax);
    }
    up.nodeBounds.push_back(bounds);
    up.nodeSkins.push_back(node.skin);
    up.morphRanges.push_back(static_cast<std::uint32_t>(up.morphWeights.size()));
    const std::vector<float>& weights =
        !node.weights.empty() || !hasMesh ? node.weights : model.meshes[node.mesh].weights;
    up.morphWeights.insert(up.morphWeights.end(), weights.begin(), weights.end());
  }
  up.morphRanges.push_back(static_cast<std::uint32_t>(up.morphWeights.size()));
}

void spanPrimitives(const Model& model, ModelUpload& up) {
  std::vector<PrimitiveSpan>& spans = up.primitives;
  spans.assign(model.primitives.size(), {kEmptyBox, 0, 0, 0});
  for (std::size_t p = 0; p < model.primitives.size(); ++p) {
    const Model::Primitive& prim = model.primitives[p];
    PrimitiveSpan& span = spans[p];
    std::uint32_t lowest = std::numeric_limits<std::uint32_t>::max();
    std::uint32_t highest = 0;
    const std::size_t end = std::min<std::size_t>(std::size_t{prim.firstIndex} + prim.indexCount,
                                                  model.indices.size());
    for (std::size_t i = prim.firstIndex; i < end; ++i) {
      const std::uint32_t index = model.indices[i];
      if (index < model.vertices.size()) {
        grow(span.bounds, model.vertices[index].position);
        lowest = std::min(lowest, index);
        highest = std::max(highest, index);
      }
    }
    if (lowest <= highest) {
      span.firstUsed = lowest;
      span.usedCount = highest - lowest + 1;
    }
    span.firstMorphBound = static_cast<std::uint32_t>(up.morphBounds.size());
    for (std::uint32_t t = 0; t < prim.morphTargetCount; ++t) {
      Box box{{0, 0, 0}, {0, 0, 0}};
      const std::size_t first = prim.firstMorphDelta + std::size_t{t} * prim.vertexCount;
      const std::size_t last = std::min(first + prim.vertexCount, model.morphDeltas.size());
      for (std::size_t d = first; d < last; ++d) {
        grow(box, model.morphDeltas[d].position);
      }
      up.morphBounds.push_back(box);
    }
  }
}

void listParts(const Model& model, ModelUpload& up) {
  for (const bool blendedPass : {false, true}) {
    for (std::uint32_t n = 0; n < model.nodes.size(); ++n) {
      const Model::Node& node = model.nodes[n];
      if (node.mesh < 0 || static_cast<std::size_t>(node.mesh) >= model.meshes.size()) {
        continue;
      }
      const Model::Mesh& mesh = model.meshes[node.mesh];
      const std::size_t end = std::min<std::size_t>(
          std::size_t{mesh.firstPrimitive} + mesh.primitiveCount, model.primitives.size());
      for (std::size_t p = mesh.firstPrimitive; p < end; ++p) {
        const Model::Primitive& prim = model.primitives[p];
        if (prim.indexCount == 0 || (prim.alphaMode == 2) != blendedPass) {
          continue;
        }
        const PrimitiveSpan& span = up.primitives[p];
        up.parts.push_back({
            .node = n,
            .firstIndex = prim.firstIndex,
            .indexCount = prim.indexCount,
            .alphaCutoff = prim.alphaMode == 1 ? prim.alphaCutoff : -1.0f,
            .blended = static_cast<std::uint8_t>(prim.alphaMode == 2),
            .doubleSided = static_cast<std::uint8_t>(prim.doubleSided),
            .skin = prim.skinned ? node.skin : -1,
            .bounds = span.bounds,
            .firstVertex = prim.firstVertex,
            .vertexCount = prim.vertexCount,
            .firstMorphDelta = prim.firstMorphDelta,
            .morphTargetCount = prim.morphTargetCount,
            .firstMorphBound = span.firstMorphBound,
            .firstUsedVertex = span.firstUsed,
            .usedVertexCount = span.usedCount,
            .material = prim.material,
        });
      }
    }
  }
}

} // namespace

ModelUpload prepareModelUpload(const Model& model, bool packBc7) {
  ModelUpload up;
  prepareTextures(model, packBc7, up);
  packStreams(model, up);
  listNodes(model, up);
  up.lightLengths = lightExtra(model, "dorv_length");
  up.lightRadii = lightExtra(model, "dorv_radius");
  up.lightRims = lightExtra(model, "dorv_rim");
  up.lightBaked = lightExtra(model, "dorv_baked");
  spanPrimitives(model, up);
  listParts(model, up);
  return up;
}

} // namespace dorv
