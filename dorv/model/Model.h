// dorv::Model: the in-memory 3D model, a plain record of arrays.
//
// The model reader fills it and checks it; the GPU upload and the editor read it field by field.
// Every cross-reference is an index into one of its own arrays. A Model is moved, never copied.
// What a reader-made Model guarantees (the upload and the editor rely on it):
// - every index, primitive, mesh, morph, joint, channel and key range lies inside its array, and
//   each primitive's indices point into its own vertex range;
// - node parents precede their children; node mesh and skin indices are -1 or valid; light
//   nodes are valid;
// - every float is finite; node and key rotations are unit quaternions; the skin weights of every
//   vertex of a skinned primitive are not negative and sum to 1;
// - a node with a skin and a mesh uses, in the skinned primitives of that mesh, only joint numbers
//   below the skin's joint count (counting joints whose weight is not 0);
// - every primitive of a mesh has as many morph targets as the mesh has weights; a node's weights
//   are empty or as many as its mesh's;
// - texture layer numbers (vertex, surface vertex, material) are -1 or below `textureLayers`.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <string>

#include "dorv/model/ModelMaterial.h"
#include <string_view>
#include <vector>

namespace dorv {

struct Model {
  // Layer numbers are whole numbers stored in floats, -1 for none.
  struct Vertex {
    float position[3] = {0, 0, 0};
    float normal[3] = {0, 0, 0};
    float color[4] = {1, 1, 1, 1};
    float emissive[3] = {0, 0, 0};
    float roughness = 1;
    float metalness = 0;
    float uv[2] = {0, 0};
    float layer = -1;
  };

  struct SkinVertex {
    std::uint16_t joints[4] = {0, 0, 0, 0}; // into the joint list of the drawing node's skin
    float weights[4] = {0, 0, 0, 0};
  };

  struct SurfaceVertex {
    float tangent[4] = {1, 0, 0, 1}; // xyz direction, w handedness
    float normalLayer = -1;
    float normalScale = 1;
    float materialLayer = -1; // metallic-roughness layer
    float emissiveLayer = -1;
  };

  // The delta of target t for a primitive's k-th vertex is at firstMorphDelta + t * vertexCount + k.
  struct MorphDelta {
    float position[3] = {0, 0, 0};
    float normal[3] = {0, 0, 0};
  };

  struct Primitive {
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0; // a multiple of 3
    std::uint32_t firstVertex = 0;
    std::uint32_t vertexCount = 0;
    std::uint8_t alphaMode = 0; // 0 opaque, 1 masked, 2 blended
    bool doubleSided = false;
    bool skinned = false;
    bool surfaceMaps = false;
    float alphaCutoff = 0.5f;
    std::uint32_t firstMorphDelta = 0;
    std::uint32_t morphTargetCount = 0;
    std::int32_t material = -1;
  };

  // The material record, shared with the frame fills (ModelMaterial.h).
  using Material = ModelMaterial;

  struct Mesh {
    std::string name;
    std::uint32_t firstPrimitive = 0;
    std::uint32_t primitiveCount = 0;
    float boundsMin[3] = {kInf, kInf, kInf};
    float boundsMax[3] = {-kInf, -kInf, -kInf};
    std::string extras;         // JSON text, verbatim
    std::vector<float> weights; // default morph weights, one per morph target
  };

  struct Node {
    std::string name;
    std::string extras;
    std::int32_t parent = -1; // lower than the node's own index
    std::int32_t mesh = -1;
    std::int32_t skin = -1;
    std::vector<float> weights; // replaces the mesh's defaults; empty keeps them
    float translation[3] = {0, 0, 0};
    float rotation[4] = {0, 0, 0, 1}; // x, y, z, w
    float scale[3] = {1, 1, 1};
    float matrix[16] = {};      // column after column; carried and checked only
    float modelMatrix[16] = {}; // placement in the model's space, column after column
  };

  struct Light {
    std::uint32_t kind = 1; // 0 directional, 1 point, 2 spot
    std::uint32_t node = 0;
    float color[3] = {1, 1, 1};
    float intensity = 1;
    float range = 0;
    float innerCone = 0;
    float outerCone = 0.785398f; // 0 <= innerCone <= outerCone <= pi / 2
  };

  struct Skin {
    std::string name;
    std::vector<std::uint32_t> joints;           // node indices
    std::vector<float> inverseBindMatrices;      // 16 floats per joint, column after column
    std::int32_t skeleton = -1;
  };

  // Per key: 3 values for translation and scale, 4 for rotation, the mesh's morph target count
  // for weights; cubic spline (interpolation 2) keys hold in-tangent, value, out-tangent groups.
  struct Channel {
    std::uint32_t node = 0;
    std::uint32_t path = 0; // 0 translation, 1 rotation, 2 scale, 3 morph weights
    std::uint32_t interpolation = 0;
    std::vector<float> times; // not decreasing
    std::vector<float> values;
  };

  struct Animation {
    std::string name;
    float duration = 0;
    std::vector<Channel> channels;
  };

  Model() = default;
  Model(Model&& other) noexcept;
  Model& operator=(Model&& other) noexcept;
  Model(const Model&) = delete;
  Model& operator=(const Model&) = delete;
  ~Model() = default;

  // Index of the first material named exactly `name`, -1 when none.
  int findMaterial(std::string_view name) const;

  // The RGBA8 texels of a model whose images were kept encoded, laid out as `texels`; empty when
  // `images` is null or any entry fails to decode (always, for a layer: no WebP decoder here).
  std::vector<std::uint8_t> decodeImages() const;

  std::vector<Vertex> vertices;
  std::vector<std::uint32_t> indices; // absolute indices into `vertices`
  std::vector<Primitive> primitives;
  std::vector<Mesh> meshes;
  std::vector<Node> nodes; // parents before children
  std::vector<Light> lights;
  std::vector<SkinVertex> skinVertices;       // empty, or one per vertex
  std::vector<SurfaceVertex> surfaceVertices; // empty, or one per vertex
  std::vector<MorphDelta> morphDeltas;
  std::vector<Material> materials;
  std::vector<Skin> skins;
  std::vector<Animation> animations;
  std::uint32_t textureSize = 0;   // edge in texels of every layer; 0 without textures
  std::uint32_t textureLayers = 0; // 0 to 256
  // Layer after layer, textureSize rows of textureSize RGBA8 texels, first row first.
  std::vector<std::uint8_t> texels;
  // The still-encoded image entries when the reader kept them; null otherwise.
  std::shared_ptr<const std::vector<std::uint8_t>> images;

private:
  static constexpr float kInf = std::numeric_limits<float>::infinity();
};

// Version-1 files store vertices, skin and surface vertices in exactly these layouts.
static_assert(sizeof(Model::Vertex) == 72);
static_assert(sizeof(Model::SkinVertex) == 24);
static_assert(sizeof(Model::SurfaceVertex) == 32);
static_assert(sizeof(Model::MorphDelta) == 24);

} // namespace dorv
