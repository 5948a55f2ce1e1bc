#include "tools/plimb-models/Mesh.h"

#include <algorithm>

namespace plimb_models {

void Part::rings(std::uint32_t first, std::uint32_t count, std::uint32_t around, bool reversed) {
  for (std::uint32_t j = 0; j + 1 < count; ++j) {
    for (std::uint32_t i = 0; i < around; ++i) {
      const std::uint32_t a = first + j * around + i;
      const std::uint32_t b = first + j * around + (i + 1) % around;
      const std::uint32_t c = b + around;
      const std::uint32_t d = a + around;
      if (reversed) {
        triangle(a, c, b);
        triangle(a, d, c);
      } else {
        triangle(a, b, c);
        triangle(a, c, d);
      }
    }
  }
}

void Part::fan(std::uint32_t first, std::uint32_t around, std::uint32_t pole, bool reversed) {
  for (std::uint32_t i = 0; i < around; ++i) {
    const std::uint32_t a = first + i;
    const std::uint32_t b = first + (i + 1) % around;
    if (reversed) {
      triangle(a, pole, b);
    } else {
      triangle(a, b, pole);
    }
  }
}

void Part::smoothNormals() {
  std::vector<V3> sum(positions.size());
  for (std::size_t t = 0; t + 2 < triangles.size(); t += 3) {
    const std::uint32_t a = triangles[t], b = triangles[t + 1], c = triangles[t + 2];
    const V3 n = cross(positions[b] - positions[a], positions[c] - positions[a]);
    for (std::uint32_t v : {a, b, c}) {
      sum[v] = sum[v] + n;
    }
  }
  for (std::size_t v = 0; v < positions.size(); ++v) {
    normals[v] = normalised(sum[v]);
  }
}

dorv::Model::Material material(const std::string& name, float r, float g, float b,
                               float roughness) {
  dorv::Model::Material m;
  m.name = name;
  m.baseColor[0] = r;
  m.baseColor[1] = g;
  m.baseColor[2] = b;
  m.baseColor[3] = 1;
  m.emissive[0] = m.emissive[1] = m.emissive[2] = 0;
  m.roughness = roughness;
  m.metalness = 0;
  return m;
}

void appendPrimitive(dorv::Model& model, const Part& part, int material) {
  dorv::Model::Primitive p;
  p.firstIndex = static_cast<std::uint32_t>(model.indices.size());
  p.indexCount = static_cast<std::uint32_t>(part.triangles.size());
  p.firstVertex = static_cast<std::uint32_t>(model.vertices.size());
  p.vertexCount = static_cast<std::uint32_t>(part.positions.size());
  p.material = material;
  for (std::uint32_t index : part.triangles) {
    model.indices.push_back(p.firstVertex + index);
  }
  for (std::size_t v = 0; v < part.positions.size(); ++v) {
    dorv::Model::Vertex vertex;
    const V3 at = part.positions[v];
    const V3 n = part.normals[v];
    const float position[3] = {static_cast<float>(at.x), static_cast<float>(at.y),
                               static_cast<float>(at.z)};
    const float normal[3] = {static_cast<float>(n.x), static_cast<float>(n.y),
                             static_cast<float>(n.z)};
    std::copy(position, position + 3, vertex.position);
    std::copy(normal, normal + 3, vertex.normal);
    vertex.emissive[0] = vertex.emissive[1] = vertex.emissive[2] = 1;
    model.vertices.push_back(vertex);
  }
  model.primitives.push_back(p);
}

void finishModel(dorv::Model& model, const std::string& name) {
  dorv::Model::Mesh& mesh = model.meshes.emplace_back();
  mesh.name = name;
  mesh.firstPrimitive = 0;
  mesh.primitiveCount = static_cast<std::uint32_t>(model.primitives.size());
  for (const dorv::Model::Vertex& v : model.vertices) {
    for (int a = 0; a < 3; ++a) {
      mesh.boundsMin[a] = std::min(mesh.boundsMin[a], v.position[a]);
      mesh.boundsMax[a] = std::max(mesh.boundsMax[a], v.position[a]);
    }
  }
  dorv::Model::Node& node = model.nodes.emplace_back();
  node.name = name;
  node.mesh = 0;
  for (int i = 0; i < 4; ++i) {
    node.matrix[i * 5] = 1;
    node.modelMatrix[i * 5] = 1;
  }
}

std::size_t triangleCount(const dorv::Model& model) { return model.indices.size() / 3; }

} // namespace plimb_models
