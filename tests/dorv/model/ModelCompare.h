// Compares two Models field by field; floats may differ by `tolerance` (0: exactly equal).
// Returns where they first differ, or an empty string.
#pragma once

#include "dorv/model/Model.h"

#include <array>
#include <cmath>
#include <tuple>
#include <utility>
#include <cstring>
#include <string>
#include <vector>

namespace model_compare {

using dorv::Model;

class Compare {
public:
  explicit Compare(float tolerance) : tolerance_(tolerance) {}

  void floats(const std::string& what, const float* a, const float* b, std::size_t n) {
    for (std::size_t i = 0; i < n && where_.empty(); ++i) {
      if (!(std::fabs(a[i] - b[i]) <= tolerance_) && std::memcmp(&a[i], &b[i], 4) != 0) {
        where_ = what + "[" + std::to_string(i) + "]: " + std::to_string(a[i]) + " vs " +
                 std::to_string(b[i]);
      }
    }
  }
  void floats(const std::string& what, const std::vector<float>& a, const std::vector<float>& b) {
    if (a.size() != b.size()) {
      return differ(what + " size");
    }
    floats(what, a.data(), b.data(), a.size());
  }
  template <class T>
  void same(const std::string& what, const T& a, const T& b) {
    if (where_.empty() && !(a == b)) {
      where_ = what;
    }
  }
  void differ(const std::string& what) {
    if (where_.empty()) {
      where_ = what;
    }
  }
  const std::string& where() const { return where_; }

private:
  float tolerance_;
  std::string where_;
};

// The floats of an all-float record, in member order.
template <std::size_t N, class T>
std::array<float, N> floatsOf(const T& record) {
  static_assert(sizeof(T) == 4 * N);
  std::array<float, N> out;
  std::memcpy(out.data(), &record, sizeof record);
  return out;
}

inline std::string difference(const Model& a, const Model& b, float tolerance = 0) {
  Compare c(tolerance);
  const auto sizes = [&](const char* what, std::size_t x, std::size_t y) {
    if (x != y) {
      c.differ(std::string(what) + " count");
    }
    return x == y;
  };
  if (sizes("vertices", a.vertices.size(), b.vertices.size())) {
    for (std::size_t i = 0; i < a.vertices.size(); ++i) {
      // The 18 floats of a vertex, layer included.
      c.floats("vertex " + std::to_string(i), floatsOf<18>(a.vertices[i]).data(),
               floatsOf<18>(b.vertices[i]).data(), 18);
    }
  }
  c.same("indices", a.indices, b.indices);
  if (sizes("primitives", a.primitives.size(), b.primitives.size())) {
    for (std::size_t i = 0; i < a.primitives.size(); ++i) {
      const Model::Primitive& x = a.primitives[i];
      const Model::Primitive& y = b.primitives[i];
      const std::string at = "primitive " + std::to_string(i);
      c.same(at, std::tuple(x.firstIndex, x.indexCount, x.firstVertex, x.vertexCount, x.alphaMode,
                            x.doubleSided, x.skinned, x.surfaceMaps, x.firstMorphDelta,
                            x.morphTargetCount, x.material),
             std::tuple(y.firstIndex, y.indexCount, y.firstVertex, y.vertexCount, y.alphaMode,
                        y.doubleSided, y.skinned, y.surfaceMaps, y.firstMorphDelta,
                        y.morphTargetCount, y.material));
      c.floats(at + " cutoff", &x.alphaCutoff, &y.alphaCutoff, 1);
    }
  }
  if (sizes("meshes", a.meshes.size(), b.meshes.size())) {
    for (std::size_t i = 0; i < a.meshes.size(); ++i) {
      const Model::Mesh& x = a.meshes[i];
      const Model::Mesh& y = b.meshes[i];
      const std::string at = "mesh " + std::to_string(i);
      c.same(at, std::tuple(x.name, x.extras, x.firstPrimitive, x.primitiveCount),
             std::tuple(y.name, y.extras, y.firstPrimitive, y.primitiveCount));
      c.floats(at + " bounds", x.boundsMin, y.boundsMin, 3);
      c.floats(at + " bounds", x.boundsMax, y.boundsMax, 3);
      c.floats(at + " weights", x.weights, y.weights);
    }
  }
  if (sizes("nodes", a.nodes.size(), b.nodes.size())) {
    for (std::size_t i = 0; i < a.nodes.size(); ++i) {
      const Model::Node& x = a.nodes[i];
      const Model::Node& y = b.nodes[i];
      const std::string at = "node " + std::to_string(i);
      c.same(at, std::tuple(x.name, x.extras, x.parent, x.mesh, x.skin),
             std::tuple(y.name, y.extras, y.parent, y.mesh, y.skin));
      c.floats(at + " weights", x.weights, y.weights);
      c.floats(at + " transforms", x.translation, y.translation, 3);
      c.floats(at + " rotation", x.rotation, y.rotation, 4);
      c.floats(at + " scale", x.scale, y.scale, 3);
      c.floats(at + " matrix", x.matrix, y.matrix, 16);
      c.floats(at + " model matrix", x.modelMatrix, y.modelMatrix, 16);
    }
  }
  if (sizes("lights", a.lights.size(), b.lights.size())) {
    for (std::size_t i = 0; i < a.lights.size(); ++i) {
      const std::string at = "light " + std::to_string(i);
      c.same(at, std::pair(a.lights[i].kind, a.lights[i].node), std::pair(b.lights[i].kind, b.lights[i].node));
      const auto values = [](const Model::Light& l) {
        return std::array<float, 7>{l.color[0], l.color[1], l.color[2], l.intensity, l.range,
                                    l.innerCone, l.outerCone};
      };
      c.floats(at, values(a.lights[i]).data(), values(b.lights[i]).data(), 7);
    }
  }
  if (sizes("skin vertices", a.skinVertices.size(), b.skinVertices.size())) {
    for (std::size_t i = 0; i < a.skinVertices.size(); ++i) {
      const std::string at = "skin vertex " + std::to_string(i);
      c.same(at, std::memcmp(a.skinVertices[i].joints, b.skinVertices[i].joints, 8), 0);
      c.floats(at, a.skinVertices[i].weights, b.skinVertices[i].weights, 4);
    }
  }
  if (sizes("surface vertices", a.surfaceVertices.size(), b.surfaceVertices.size())) {
    for (std::size_t i = 0; i < a.surfaceVertices.size(); ++i) {
      c.floats("surface vertex " + std::to_string(i), floatsOf<8>(a.surfaceVertices[i]).data(),
               floatsOf<8>(b.surfaceVertices[i]).data(), 8);
    }
  }
  if (sizes("morph deltas", a.morphDeltas.size(), b.morphDeltas.size())) {
    for (std::size_t i = 0; i < a.morphDeltas.size(); ++i) {
      c.floats("morph delta " + std::to_string(i), floatsOf<6>(a.morphDeltas[i]).data(),
               floatsOf<6>(b.morphDeltas[i]).data(), 6);
    }
  }
  if (sizes("materials", a.materials.size(), b.materials.size())) {
    for (std::size_t i = 0; i < a.materials.size(); ++i) {
      const Model::Material& x = a.materials[i];
      const Model::Material& y = b.materials[i];
      const std::string at = "material " + std::to_string(i);
      c.same(at, std::tuple(x.name, x.baseColorLayer, x.normalLayer, x.metallicRoughnessLayer, x.emissiveLayer),
             std::tuple(y.name, y.baseColorLayer, y.normalLayer, y.metallicRoughnessLayer, y.emissiveLayer));
      c.floats(at + " base colour", x.baseColor, y.baseColor, 4);
      c.floats(at + " emissive", x.emissive, y.emissive, 3);
      const float xf[3] = {x.roughness, x.metalness, x.normalScale};
      const float yf[3] = {y.roughness, y.metalness, y.normalScale};
      c.floats(at + " factors", xf, yf, 3);
      c.floats(at + " occlusion", &x.occlusion, &y.occlusion, 1);
    }
  }
  if (sizes("skins", a.skins.size(), b.skins.size())) {
    for (std::size_t i = 0; i < a.skins.size(); ++i) {
      const std::string at = "skin " + std::to_string(i);
      c.same(at, std::tuple(a.skins[i].name, a.skins[i].joints, a.skins[i].skeleton),
             std::tuple(b.skins[i].name, b.skins[i].joints, b.skins[i].skeleton));
      c.floats(at + " matrices", a.skins[i].inverseBindMatrices, b.skins[i].inverseBindMatrices);
    }
  }
  if (sizes("animations", a.animations.size(), b.animations.size())) {
    for (std::size_t i = 0; i < a.animations.size(); ++i) {
      const Model::Animation& x = a.animations[i];
      const Model::Animation& y = b.animations[i];
      const std::string at = "animation " + std::to_string(i);
      c.same(at, x.name, y.name);
      c.floats(at + " duration", &x.duration, &y.duration, 1);
      if (sizes("channels", x.channels.size(), y.channels.size())) {
        for (std::size_t k = 0; k < x.channels.size(); ++k) {
          const Model::Channel& p = x.channels[k];
          const Model::Channel& q = y.channels[k];
          const std::string ch = at + " channel " + std::to_string(k);
          c.same(ch, std::tuple(p.node, p.path, p.interpolation), std::tuple(q.node, q.path, q.interpolation));
          c.floats(ch + " times", p.times, q.times);
          c.floats(ch + " values", p.values, q.values);
        }
      }
    }
  }
  c.same("texture size", std::pair(a.textureSize, a.textureLayers), std::pair(b.textureSize, b.textureLayers));
  c.same("texels", a.texels, b.texels);
  c.same("images", a.images ? *a.images : std::vector<std::uint8_t>{}, b.images ? *b.images : std::vector<std::uint8_t>{});
  return c.where();
}

} // namespace model_compare
