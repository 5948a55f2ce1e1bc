// The mouth: lips between the flat mouth's outline and its opening, a cavity behind the opening
// and a tongue, with one morph target per vowel.
#include "dorv/model/ModelReader.h"
#include "dorv/model/writer/ModelWriter.h"
#include "editor/scene/MouthShape.h"
#include "tools/plimb-models/Mesh.h"
#include "tools/plimb-models/Models.h"

#include <algorithm>
#include <cmath>

namespace plimb_models {

namespace {

constexpr std::uint32_t kMouthAround = 96;  // vertices around the lips and the cavity
constexpr std::uint32_t kTongueAround = 48; // around the tongue
constexpr std::uint32_t kTongueRings = 11;  // between its two poles
// Where the front rings of the lips lie from the outline (0) to the opening (1).
constexpr double kLipRings[] = {0, 0.08, 0.18, 0.3, 0.43, 0.56, 0.69, 0.8, 0.9, 1};
constexpr double kCavityRim = -0.8; // z of the cavity's rim
constexpr double kCavityBack = -3;  // z of its deepest point
constexpr int kCavityRings = 6;

struct Shape {
  double w, h, depth; // opening half-width and half-height, lip thickness, in model units
  double push;        // how far the rounded vowels push the lips forward
};

Shape shapeOf(int vowel) {
  const editor::MouthShape s = editor::mouthShape(static_cast<float>(vowel) / 4);
  // The share of the wide vowels' spread: 0 for the roundest mouth, 1 for the widest.
  const double front = (s.spread - 14.0) / 26.0;
  const double round = std::clamp((0.6 - front) / 0.6, 0.0, 1.0);
  return {s.spread / kPixelsPerUnit, s.opening / kPixelsPerUnit, s.depth / kPixelsPerUnit,
          0.9 * round * round};
}

// The three parts (lips, inside, tongue) of one vowel shape; the same topology for every vowel.
std::array<Part, 3> mouthParts(const Shape& s) {
  std::array<Part, 3> parts;
  const double outer = s.w + s.depth; // the outline's half-width
  const double bulge = 0.55 * s.depth;

  Part& lips = parts[0];
  for (double ring : kLipRings) {
    for (std::uint32_t i = 0; i < kMouthAround; ++i) {
      const double angle = 2 * kPi * i / kMouthAround;
      const double u = std::cos(angle);
      const double across = std::max(0.0, 1 - u * u);
      // The flat mouth's outline, +y up: the top with its bow, then the bottom.
      const double top = (s.h + 1.2 * s.depth) * std::pow(across, 0.8) -
                         0.6 * s.depth * std::exp(-(u / 0.18) * (u / 0.18));
      const double bottom = -(s.h + 1.3 * s.depth) * std::pow(across, 0.9);
      const V3 edge{outer * u, std::sin(angle) >= 0 ? top : bottom, 0};
      const V3 opening{s.w * u, s.h * std::sin(angle), 0};
      V3 at = edge + (opening - edge) * ring;
      at.z = s.push * (1 - (1 - ring) * (1 - ring)) + bulge * std::sin(kPi * ring);
      lips.add(at);
    }
  }
  // The lips roll back behind the opening's edge to the cavity's rim.
  const double curl[2][2] = {{1.03, s.push - 0.5 * s.depth}, {1.05, kCavityRim}};
  for (const auto& ring : curl) {
    for (std::uint32_t i = 0; i < kMouthAround; ++i) {
      const double angle = 2 * kPi * i / kMouthAround;
      lips.add({ring[0] * s.w * std::cos(angle), ring[0] * s.h * std::sin(angle), ring[1]});
    }
  }
  lips.rings(0, std::size(kLipRings) + 2, kMouthAround, false);

  Part& inside = parts[1];
  for (int j = 0; j < kCavityRings; ++j) {
    const double t = 0.5 * kPi * j / kCavityRings;
    for (std::uint32_t i = 0; i < kMouthAround; ++i) {
      const double angle = 2 * kPi * i / kMouthAround;
      inside.add({1.05 * s.w * std::cos(t) * std::cos(angle),
                  1.05 * s.h * std::cos(t) * std::sin(angle),
                  kCavityRim + (kCavityBack - kCavityRim) * std::sin(t)});
    }
  }
  const std::uint32_t back = inside.add({0, 0, kCavityBack});
  inside.rings(0, kCavityRings, kMouthAround, false);
  inside.fan((kCavityRings - 1) * kMouthAround, kMouthAround, back, false);

  // A flattened ellipsoid, its poles along z.
  Part& tongue = parts[2];
  const V3 centre{0, -0.45 * s.h, -1.4};
  const V3 radii{0.42 * s.w, 0.3 * s.h, 0.9};
  const std::uint32_t front = tongue.add(centre + V3{0, 0, radii.z});
  for (std::uint32_t j = 1; j <= kTongueRings; ++j) {
    const double a = kPi * j / (kTongueRings + 1);
    for (std::uint32_t i = 0; i < kTongueAround; ++i) {
      const double angle = 2 * kPi * i / kTongueAround;
      tongue.add(centre + V3{radii.x * std::sin(a) * std::cos(angle),
                             radii.y * std::sin(a) * std::sin(angle), radii.z * std::cos(a)});
    }
  }
  const std::uint32_t rear = tongue.add(centre - V3{0, 0, radii.z});
  // Outward: the rings run outward from the front pole, so the winding is reversed there.
  for (std::uint32_t i = 0; i < kTongueAround; ++i) {
    tongue.triangle(front, 1 + i, 1 + (i + 1) % kTongueAround);
  }
  tongue.rings(1, kTongueRings, kTongueAround, true);
  tongue.fan(1 + (kTongueRings - 1) * kTongueAround, kTongueAround, rear, true);

  for (Part& part : parts) {
    part.smoothNormals();
  }
  return parts;
}

std::array<std::array<Part, 3>, 5> allShapes() {
  std::array<std::array<Part, 3>, 5> shapes;
  for (int k = 0; k < 5; ++k) {
    shapes[k] = mouthParts(shapeOf(k));
  }
  return shapes;
}

void put(std::vector<float>& out, V3 v) {
  out.insert(out.end(), {static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z)});
}

// The file stores the rest normals quantised: the normal deltas are taken from the normals as read
// back, so that rest plus target gives each vowel's own normals.
void settleNormals(dorv::Model& model, const VowelShapes& targets) {
  const auto bytes = dorv::writeModel(model);
  const auto read = bytes ? dorv::parseModel(*bytes) : std::nullopt;
  if (!read) {
    return; // writing fails the same way again later, with its message
  }
  for (const dorv::Model::Primitive& p : model.primitives) {
    for (int k = 0; k < 5; ++k) {
      for (std::uint32_t v = 0; v < p.vertexCount; ++v) {
        const std::uint32_t at = p.firstVertex + v;
        dorv::Model::MorphDelta& d = model.morphDeltas[p.firstMorphDelta + k * p.vertexCount + v];
        for (int a = 0; a < 3; ++a) {
          model.vertices[at].normal[a] = read->vertices[at].normal[a];
          d.normal[a] = targets.normals[k][3 * at + a] - read->vertices[at].normal[a];
        }
      }
    }
  }
}

} // namespace

VowelShapes vowelShapes() {
  VowelShapes out;
  const auto shapes = allShapes();
  for (int k = 0; k < 5; ++k) {
    for (const Part& part : shapes[k]) {
      for (std::size_t v = 0; v < part.positions.size(); ++v) {
        put(out.positions[k], part.positions[v]);
        put(out.normals[k], part.normals[v]);
      }
    }
  }
  return out;
}

dorv::Model mouthModel() {
  dorv::Model model;
  model.materials = {material("Mouth Lips", 0.78f, 0.36f, 0.62f, 0.35f),
                     material("Mouth Inside", 0.16f, 0.04f, 0.12f, 0.9f),
                     material("Mouth Tongue", 0.9f, 0.42f, 0.6f, 0.45f)};
  const auto shapes = allShapes();
  // Rest is the mean of the five shapes; its normals are renormalised by the file anyway.
  for (int p = 0; p < 3; ++p) {
    Part rest = shapes[0][p];
    for (std::size_t v = 0; v < rest.positions.size(); ++v) {
      V3 at, n;
      for (int k = 0; k < 5; ++k) {
        at = at + shapes[k][p].positions[v];
        n = n + shapes[k][p].normals[v];
      }
      rest.positions[v] = at * 0.2;
      rest.normals[v] = normalised(n);
    }
    appendPrimitive(model, rest, p);
  }
  const VowelShapes targets = vowelShapes();
  const std::size_t count = model.vertices.size();
  for (dorv::Model::Primitive& p : model.primitives) {
    p.firstMorphDelta = static_cast<std::uint32_t>(model.morphDeltas.size());
    p.morphTargetCount = 5;
    for (int k = 0; k < 5; ++k) {
      for (std::uint32_t v = p.firstVertex; v < p.firstVertex + p.vertexCount; ++v) {
        dorv::Model::MorphDelta& d = model.morphDeltas.emplace_back();
        for (int a = 0; a < 3; ++a) {
          d.position[a] = targets.positions[k][3 * v + a] - model.vertices[v].position[a];
          d.normal[a] = targets.normals[k][3 * v + a] - model.vertices[v].normal[a];
        }
      }
    }
  }
  finishModel(model, "Mouth");
  dorv::Model::Mesh& mesh = model.meshes.back();
  mesh.extras = R"({"targetNames":["A","E","I","O","U"]})";
  mesh.weights.assign(5, 0.0f);
  // The mesh bounds hold every vowel shape.
  for (int k = 0; k < 5; ++k) {
    for (std::size_t v = 0; v < count; ++v) {
      for (int a = 0; a < 3; ++a) {
        mesh.boundsMin[a] = std::min(mesh.boundsMin[a], targets.positions[k][3 * v + a]);
        mesh.boundsMax[a] = std::max(mesh.boundsMax[a], targets.positions[k][3 * v + a]);
      }
    }
  }
  settleNormals(model, targets);
  return model;
}

} // namespace plimb_models
