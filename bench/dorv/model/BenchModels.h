// The model files the reader benchmarks read.
#pragma once

#include "dorv/model/Model.h"
#include "dorv/model/writer/ModelWriter.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace bench_models {

using dorv::Model;

// A rows x columns grid bent over a sphere, two triangles per cell, one primitive, mesh and node.
inline Model grid(std::uint32_t rows, std::uint32_t columns) {
  Model m;
  m.vertices.resize(std::size_t{rows} * columns);
  for (std::uint32_t r = 0; r < rows; ++r) {
    for (std::uint32_t c = 0; c < columns; ++c) {
      const float theta = 3.14159265f * static_cast<float>(r) / static_cast<float>(rows - 1);
      const float phi = 6.2831853f * static_cast<float>(c) / static_cast<float>(columns);
      Model::Vertex& v = m.vertices[std::size_t{r} * columns + c];
      v.normal[0] = std::sin(theta) * std::cos(phi);
      v.normal[1] = std::cos(theta);
      v.normal[2] = std::sin(theta) * std::sin(phi);
      for (int k = 0; k < 3; ++k) {
        v.position[k] = 0.05f * v.normal[k];
      }
      v.color[1] = 0.5f + 0.5f * v.normal[1];
      v.uv[0] = static_cast<float>(c) / static_cast<float>(columns);
      v.uv[1] = static_cast<float>(r) / static_cast<float>(rows - 1);
    }
  }
  for (std::uint32_t r = 0; r + 1 < rows; ++r) {
    for (std::uint32_t c = 0; c + 1 < columns; ++c) {
      const std::uint32_t a = r * columns + c;
      const std::uint32_t b = a + columns;
      m.indices.insert(m.indices.end(), {a, b, a + 1, a + 1, b, b + 1});
    }
  }
  Model::Primitive p;
  p.indexCount = static_cast<std::uint32_t>(m.indices.size());
  p.vertexCount = static_cast<std::uint32_t>(m.vertices.size());
  p.material = 0;
  m.primitives.push_back(p);
  m.materials.resize(2);
  m.materials[0].name = "Mouth Lips";
  m.materials[1].name = "Mouth Inside";
  Model::Mesh mesh;
  mesh.name = "Mouth";
  mesh.primitiveCount = 1;
  for (int k = 0; k < 3; ++k) {
    mesh.boundsMin[k] = -0.05f;
    mesh.boundsMax[k] = 0.05f;
  }
  m.meshes.push_back(mesh);
  Model::Node node;
  node.name = "Mouth";
  node.mesh = 0;
  node.modelMatrix[0] = node.modelMatrix[5] = node.modelMatrix[10] = node.modelMatrix[15] = 1;
  m.nodes.push_back(node);
  return m;
}

// About 400 KB: 2,600 vertices, 5 morph targets, filtered VERT and INDX (16-bit indices).
inline std::vector<std::uint8_t> mouthFile() {
  Model m = grid(52, 50);
  constexpr std::uint32_t kTargets = 5;
  m.primitives[0].morphTargetCount = kTargets;
  m.meshes[0].weights.assign(kTargets, 0.0f);
  m.meshes[0].extras = R"({"targetNames":["A","E","I","O","U"]})";
  for (std::uint32_t t = 0; t < kTargets; ++t) {
    for (const Model::Vertex& v : m.vertices) {
      Model::MorphDelta d;
      for (int k = 0; k < 3; ++k) {
        d.position[k] = 0.002f * static_cast<float>(t + 1) * v.normal[k];
      }
      m.morphDeltas.push_back(d);
    }
  }
  return *dorv::writeModel(m);
}

// About 64 MB, every filterable section filtered: a million skinned vertices with surface
// vertices and two million 32-bit indices.
inline std::vector<std::uint8_t> largeFile() {
  Model m = grid(1000, 1000);
  m.indices.resize(2000000);
  m.primitives[0].indexCount = 2000000 / 3 * 3;
  m.primitives[0].skinned = true;
  m.primitives[0].surfaceMaps = true;
  m.skinVertices.resize(m.vertices.size());
  for (std::size_t i = 0; i < m.skinVertices.size(); ++i) {
    Model::SkinVertex& s = m.skinVertices[i];
    s.joints[0] = static_cast<std::uint16_t>(i % 4);
    s.joints[1] = static_cast<std::uint16_t>((i + 1) % 4);
    s.weights[0] = 0.75f;
    s.weights[1] = 0.25f;
  }
  m.surfaceVertices.resize(m.vertices.size());
  m.skins.push_back({"Rig", {0, 0, 0, 0}, std::vector<float>(64, 0.0f), -1});
  m.nodes[0].skin = 0;
  return *dorv::writeModel(m);
}

} // namespace bench_models
