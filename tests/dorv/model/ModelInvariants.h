// Checks what a reader-made Model guarantees to the upload and the editor; used by the fuzz
// target and the reader tests. Returns the first broken guarantee, or an empty string.
#pragma once

#include "dorv/model/Model.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace model_invariants {

using dorv::Model;

inline bool finite(const float* v, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    if (!std::isfinite(v[i])) {
      return false;
    }
  }
  return true;
}

inline bool inside(std::uint64_t first, std::uint64_t count, std::uint64_t size) {
  return first + count <= size;
}

inline bool layerOk(float layer, std::uint32_t layers) {
  return layer == -1.0f || (layer >= 0 && layer < static_cast<float>(layers) && layer == std::floor(layer));
}

inline bool unit(const float* q) {
  const double length = std::sqrt(double{q[0]} * q[0] + double{q[1]} * q[1] + double{q[2]} * q[2] +
                                  double{q[3]} * q[3]);
  return std::fabs(length - 1.0) < 1e-5;
}

inline std::string problem(const Model& m) {
  const std::uint32_t layers = m.textureLayers;
  for (const Model::Vertex& v : m.vertices) {
    if (!finite(v.position, 3) || !finite(v.normal, 3) || !finite(v.color, 4) ||
        !finite(v.emissive, 3) || !std::isfinite(v.roughness) || !std::isfinite(v.metalness) ||
        !finite(v.uv, 2)) {
      return "a vertex value is not finite";
    }
    if (!layerOk(v.layer, layers)) {
      return "a vertex layer is out of range";
    }
  }
  if (!m.skinVertices.empty() && m.skinVertices.size() != m.vertices.size()) {
    return "skin vertices do not match the vertices";
  }
  if (!m.surfaceVertices.empty() && m.surfaceVertices.size() != m.vertices.size()) {
    return "surface vertices do not match the vertices";
  }
  for (const Model::SkinVertex& s : m.skinVertices) {
    if (!finite(s.weights, 4)) {
      return "a skin weight is not finite";
    }
  }
  for (const Model::SurfaceVertex& s : m.surfaceVertices) {
    if (!finite(s.tangent, 4) || !std::isfinite(s.normalScale) || !layerOk(s.normalLayer, layers) ||
        !layerOk(s.materialLayer, layers) || !layerOk(s.emissiveLayer, layers)) {
      return "a surface vertex is invalid";
    }
  }
  for (const Model::MorphDelta& d : m.morphDeltas) {
    if (!finite(d.position, 3) || !finite(d.normal, 3)) {
      return "a morph delta is not finite";
    }
  }
  for (const Model::Material& mat : m.materials) {
    if (!finite(mat.baseColor, 4) || !finite(mat.emissive, 3) || !std::isfinite(mat.roughness) ||
        !std::isfinite(mat.metalness) || !std::isfinite(mat.normalScale) ||
        !(mat.occlusion >= 0 && mat.occlusion <= 1)) {
      return "a material factor is invalid";
    }
    for (const std::int32_t l : {mat.baseColorLayer, mat.normalLayer, mat.metallicRoughnessLayer,
                                 mat.emissiveLayer}) {
      if (l < -1 || l >= static_cast<std::int64_t>(layers)) {
        return "a material layer is out of range";
      }
    }
  }
  for (const Model::Primitive& p : m.primitives) {
    if (!inside(p.firstIndex, p.indexCount, m.indices.size()) || p.indexCount % 3 != 0 ||
        !inside(p.firstVertex, p.vertexCount, m.vertices.size()) ||
        !inside(p.firstMorphDelta, std::uint64_t{p.vertexCount} * p.morphTargetCount, m.morphDeltas.size())) {
      return "a primitive range is outside its array";
    }
    for (std::uint64_t i = p.firstIndex; i < std::uint64_t{p.firstIndex} + p.indexCount; ++i) {
      if (m.indices[i] < p.firstVertex || m.indices[i] - p.firstVertex >= p.vertexCount) {
        return "an index is outside its primitive's vertices";
      }
    }
    if (p.alphaMode > 2 || !std::isfinite(p.alphaCutoff)) {
      return "a primitive's material settings are invalid";
    }
    if (p.material < -1 || p.material >= static_cast<std::int64_t>(m.materials.size())) {
      return "a primitive's material is out of range";
    }
    if ((p.skinned && m.skinVertices.empty()) || (p.surfaceMaps && m.surfaceVertices.empty())) {
      return "a primitive's streams are missing";
    }
    if (p.skinned) {
      for (std::uint64_t v = p.firstVertex; v < std::uint64_t{p.firstVertex} + p.vertexCount; ++v) {
        const float* w = m.skinVertices[v].weights;
        if (w[0] < 0 || w[1] < 0 || w[2] < 0 || w[3] < 0 ||
            std::fabs(double{w[0]} + w[1] + w[2] + w[3] - 1.0) > 1e-5) {
          return "skin weights are negative or do not sum to 1";
        }
      }
    }
  }
  std::vector<int> largestJoint(m.meshes.size(), -1);
  for (std::size_t i = 0; i < m.meshes.size(); ++i) {
    const Model::Mesh& mesh = m.meshes[i];
    if (!inside(mesh.firstPrimitive, mesh.primitiveCount, m.primitives.size())) {
      return "a mesh range is outside the primitives";
    }
    if (!finite(mesh.boundsMin, 3) || !finite(mesh.boundsMax, 3) ||
        !finite(mesh.weights.data(), mesh.weights.size())) {
      return "a mesh value is not finite";
    }
    for (std::uint64_t k = mesh.firstPrimitive; k < std::uint64_t{mesh.firstPrimitive} + mesh.primitiveCount; ++k) {
      const Model::Primitive& p = m.primitives[k];
      if (p.morphTargetCount != mesh.weights.size()) {
        return "a primitive does not match its mesh's morph targets";
      }
      if (!p.skinned) {
        continue;
      }
      for (std::uint64_t v = p.firstVertex; v < std::uint64_t{p.firstVertex} + p.vertexCount; ++v) {
        for (int j = 0; j < 4; ++j) {
          if (m.skinVertices[v].weights[j] != 0) {
            largestJoint[i] = std::max<int>(largestJoint[i], m.skinVertices[v].joints[j]);
          }
        }
      }
    }
  }
  for (std::size_t i = 0; i < m.nodes.size(); ++i) {
    const Model::Node& n = m.nodes[i];
    if (n.parent < -1 || n.parent >= static_cast<std::int64_t>(i)) {
      return "a node parent does not precede its child";
    }
    if (n.mesh < -1 || n.mesh >= static_cast<std::int64_t>(m.meshes.size()) || n.skin < -1 ||
        n.skin >= static_cast<std::int64_t>(m.skins.size())) {
      return "a node's mesh or skin is out of range";
    }
    if (!n.weights.empty() && (n.mesh < 0 || n.weights.size() != m.meshes[n.mesh].weights.size())) {
      return "a node's weights do not match its mesh";
    }
    if (!finite(n.weights.data(), n.weights.size()) || !finite(n.translation, 3) ||
        !finite(n.rotation, 4) || !finite(n.scale, 3) || !finite(n.matrix, 16) ||
        !finite(n.modelMatrix, 16)) {
      return "a node value is not finite";
    }
    if (!unit(n.rotation)) {
      return "a node rotation is not a unit quaternion";
    }
    if (n.skin >= 0 && n.mesh >= 0 &&
        largestJoint[n.mesh] >= static_cast<std::int64_t>(m.skins[n.skin].joints.size())) {
      return "a skinned node uses a joint its skin does not have";
    }
  }
  for (const Model::Light& l : m.lights) {
    if (l.node >= m.nodes.size() || l.kind > 2 || !finite(l.color, 3) || !(l.intensity >= 0) ||
        !(l.range >= 0) || !std::isfinite(l.intensity) || !std::isfinite(l.range) ||
        !(l.innerCone >= 0 && l.innerCone <= l.outerCone && l.outerCone <= 1.5707964f)) {
      return "a light is invalid";
    }
  }
  for (const Model::Skin& s : m.skins) {
    if (s.joints.empty() || s.inverseBindMatrices.size() != 16 * s.joints.size() ||
        !finite(s.inverseBindMatrices.data(), s.inverseBindMatrices.size()) || s.skeleton < -1 ||
        s.skeleton >= static_cast<std::int64_t>(m.nodes.size())) {
      return "a skin is invalid";
    }
    for (const std::uint32_t j : s.joints) {
      if (j >= m.nodes.size()) {
        return "a joint node is out of range";
      }
    }
  }
  for (const Model::Animation& a : m.animations) {
    if (!std::isfinite(a.duration) || a.duration < 0) {
      return "an animation duration is invalid";
    }
    for (const Model::Channel& c : a.channels) {
      if (c.node >= m.nodes.size() || c.path > 3 || c.interpolation > 2 || c.times.empty()) {
        return "a channel is invalid";
      }
      std::uint64_t perKey = c.path == 1 ? 4 : 3;
      if (c.path == 3) {
        const std::int32_t mesh = m.nodes[c.node].mesh;
        perKey = mesh >= 0 ? m.meshes[mesh].weights.size() : 0;
      }
      perKey *= c.interpolation == 2 ? 3 : 1;
      if (perKey == 0 || c.values.size() != c.times.size() * perKey) {
        return "a channel's key values do not match its keys";
      }
      if (!finite(c.times.data(), c.times.size()) || !finite(c.values.data(), c.values.size())) {
        return "a key is not finite";
      }
      for (std::size_t k = 1; k < c.times.size(); ++k) {
        if (c.times[k] < c.times[k - 1]) {
          return "key times decrease";
        }
      }
      if (c.path == 1) {
        const std::size_t at = c.interpolation == 2 ? 4 : 0;
        for (std::size_t k = 0; k < c.times.size(); ++k) {
          if (!unit(c.values.data() + k * perKey + at)) {
            return "a key rotation is not a unit quaternion";
          }
        }
      }
    }
  }
  if (layers > 256 || (m.textureSize == 0) != (layers == 0)) {
    return "the texture size is invalid";
  }
  const std::uint64_t texelBytes = std::uint64_t{m.textureSize} * m.textureSize * layers * 4;
  if (m.images ? !m.texels.empty() : m.texels.size() != texelBytes) {
    return "the texels do not match the texture size";
  }
  return {};
}

} // namespace model_invariants
