// Models with every kind of record, and byte helpers for changing the files made from them.
// Shared by the model tests, the fuzz target's seeds and the benchmarks' checks; no test
// framework here.
#pragma once

#include "dorv/model/Model.h"
#include "dorv/model/writer/ModelWriter.h"

#include <cctype>
#include <cstdint>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace model_fixtures {

using dorv::Model;

enum class Kind {
  Version2, // primitives with materials: what version 2 takes
  Version1, // primitives without materials: what version 1 takes
  Common,   // neither primitives nor materials: what both versions take alike
};

inline constexpr float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// Eight vertices in two quads with skin, surface vertices and two morph targets per primitive,
// one mesh, two nodes (the second skinned and weighted), a spot light, a two-joint skin, two
// animations (linear translation, cubic rotation, step weights; scale), 4 x 4 texels in two
// layers. Vertex factors and surface layers hold the values version 2 fixes, so both versions
// read it back alike.
inline Model fullModel(Kind kind = Kind::Version2) {
  Model m;
  const float normals[8][3] = {{0, 0, 1},  {1, 0, 0},  {0, -1, 0},     {0, 0, -1},
                               {0.6f, 0.8f, 0}, {0, 0.6f, -0.8f}, {-1, 0, 0}, {0, 1, 0}};
  for (int i = 0; i < 8; ++i) {
    Model::Vertex v;
    v.position[0] = static_cast<float>(i);
    v.position[1] = 0.5f * static_cast<float>(i);
    v.position[2] = -static_cast<float>(i);
    std::memcpy(v.normal, normals[i], sizeof v.normal);
    const float color[4] = {1, 0.5f, 0.25f, i % 2 == 0 ? 1.0f : 0.75f};
    std::memcpy(v.color, color, sizeof color);
    v.emissive[0] = v.emissive[1] = v.emissive[2] = 1;
    v.metalness = 1;
    v.uv[0] = 0.125f * static_cast<float>(i);
    v.uv[1] = 1 - 0.125f * static_cast<float>(i);
    m.vertices.push_back(v);

    Model::SkinVertex s;
    s.joints[0] = 0;
    s.joints[1] = 1;
    s.weights[0] = 0.75f;
    s.weights[1] = 0.25f;
    m.skinVertices.push_back(s);
    m.surfaceVertices.push_back(Model::SurfaceVertex{});
  }
  for (int i = 0; i < 16; ++i) {
    const float f = static_cast<float>(i);
    m.morphDeltas.push_back({{0.01f * f, 0, -0.02f * f}, {0, 0.5f, 0}});
  }
  m.indices = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7};
  if (kind != Kind::Common) {
    Model::Primitive p0;
    p0.indexCount = 6;
    p0.vertexCount = 4;
    p0.skinned = true;
    p0.surfaceMaps = true;
    p0.morphTargetCount = 2;
    p0.material = kind == Kind::Version2 ? 0 : -1;
    Model::Primitive p1;
    p1.firstIndex = 6;
    p1.indexCount = 6;
    p1.firstVertex = 4;
    p1.vertexCount = 4;
    p1.alphaMode = 2;
    p1.doubleSided = true;
    p1.alphaCutoff = 0.25f;
    p1.firstMorphDelta = 8;
    p1.morphTargetCount = 2;
    p1.material = kind == Kind::Version2 ? 1 : -1;
    m.primitives = {p0, p1};
  }
  if (kind == Kind::Version2) {
    Model::Material cap;
    cap.name = "Knob Cap";
    cap.baseColor[0] = 0.5f;
    cap.roughness = 0.25f;
    cap.baseColorLayer = 0;
    cap.normalLayer = 1;
    Model::Material lips;
    lips.name = "Mouth Lips";
    lips.emissive[1] = 0;
    lips.metallicRoughnessLayer = 1;
    m.materials = {cap, lips};
  }
  Model::Mesh mesh;
  mesh.name = "Mouth";
  mesh.extras = R"({"targets":["A","E"]})";
  mesh.primitiveCount = static_cast<std::uint32_t>(m.primitives.size());
  for (int k = 0; k < 3; ++k) {
    mesh.boundsMin[k] = -1;
    mesh.boundsMax[k] = 8;
  }
  mesh.weights = {0.25f, 0.5f};
  m.meshes.push_back(mesh);

  Model::Node root;
  root.name = "Root";
  std::memcpy(root.matrix, kIdentity, sizeof kIdentity);
  std::memcpy(root.modelMatrix, kIdentity, sizeof kIdentity);
  Model::Node head;
  head.name = "Head";
  head.extras = R"({"dorv_radius":0.1})";
  head.parent = 0;
  head.mesh = 0;
  head.skin = 0;
  head.weights = {1, 0};
  head.translation[1] = 1;
  head.rotation[2] = 1;
  head.rotation[3] = 0;
  head.scale[0] = 2;
  std::memcpy(head.modelMatrix, kIdentity, sizeof kIdentity);
  head.modelMatrix[13] = 1;
  m.nodes = {root, head};

  Model::Light spot;
  spot.kind = 2;
  spot.node = 1;
  spot.color[1] = 0.75f;
  spot.intensity = 5;
  spot.range = 10;
  spot.innerCone = 0.25f;
  spot.outerCone = 0.5f;
  m.lights.push_back(spot);

  Model::Skin skin;
  skin.name = "Rig";
  skin.joints = {0, 1};
  skin.inverseBindMatrices.assign(kIdentity, kIdentity + 16);
  skin.inverseBindMatrices.insert(skin.inverseBindMatrices.end(), kIdentity, kIdentity + 16);
  skin.inverseBindMatrices[16 + 12] = -1;
  skin.skeleton = 0;
  m.skins.push_back(skin);

  Model::Animation talk;
  talk.name = "Talk";
  talk.duration = 2;
  talk.channels.push_back({1, 0, 0, {0, 1, 2}, {0, 0, 0, 0, 1, 0, 0, 2, 0}});
  // Cubic spline: in-tangent, unit value, out-tangent per key.
  talk.channels.push_back(
      {1, 1, 2, {0, 2}, {0, 0, 0, 0, 0, 0, 0, 1, 0.5f, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0.25f}});
  talk.channels.push_back({1, 3, 1, {0, 1}, {0, 1, 1, 0}});
  Model::Animation blink;
  blink.name = "Blink";
  blink.duration = 0.5f;
  blink.channels.push_back({0, 2, 0, {0.5f}, {1, 1, 1}});
  m.animations = {talk, blink};

  m.textureSize = 4;
  m.textureLayers = 2;
  for (int i = 0; i < 4 * 4 * 4 * 2; ++i) {
    m.texels.push_back(static_cast<std::uint8_t>(i * 7));
  }
  return m;
}

inline std::vector<std::uint8_t> write(const Model& m, dorv::ModelWriteOptions options = {}) {
  std::string error;
  auto file = dorv::writeModel(m, options, &error);
  if (!file) {
    throw std::runtime_error("fixture not written: " + error);
  }
  return std::move(*file);
}

inline std::vector<std::uint8_t> write1(const Model& m) { return write(m, {.version = 1}); }

inline dorv::ModelSection rawSection(std::string tag, std::uint32_t count, std::vector<std::uint8_t> data,
                                    std::optional<std::uint32_t> offset = std::nullopt,
                                    std::optional<std::uint32_t> size = std::nullopt) {
  return {std::move(tag), count, std::move(data), offset, size};
}

// The section of `sections` with this tag in any letter case.
inline dorv::ModelSection& section(std::vector<dorv::ModelSection>& sections, std::string_view tag) {
  for (dorv::ModelSection& s : sections) {
    bool same = s.tag.size() == tag.size();
    for (std::size_t i = 0; same && i < tag.size(); ++i) {
      same = std::toupper(static_cast<unsigned char>(s.tag[i])) == tag[i];
    }
    if (same) {
      return s;
    }
  }
  throw std::runtime_error("no section " + std::string(tag));
}

template <class T>
void put(std::vector<std::uint8_t>& bytes, std::size_t offset, T value) {
  if (offset + sizeof value > bytes.size()) {
    throw std::runtime_error("put past the end");
  }
  std::memcpy(bytes.data() + offset, &value, sizeof value);
}

template <class T>
T get(const std::vector<std::uint8_t>& bytes, std::size_t offset) {
  T value{};
  if (offset + sizeof value > bytes.size()) {
    throw std::runtime_error("get past the end");
  }
  std::memcpy(&value, bytes.data() + offset, sizeof value);
  return value;
}

} // namespace model_fixtures
