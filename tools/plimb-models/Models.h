// The editor's three models, made from geometry of our own (the name from the title font).
// Every file: version 2, one mesh shown by one node at identity, +y up, facing +z, front faces
// counter-clockwise, opaque single-sided primitives with 64-byte materials and no textures.
#pragma once

#include "dorv/model/Model.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace plimb_models {

// Editor pixels per model unit of the mouth and the knob.
inline constexpr double kPixelsPerUnit = 10;

// The mouth's five vowel shapes, A, E, I, O, U: the positions and normals of every vertex of the
// mouth model, in its vertex order, three floats each.
struct VowelShapes {
  std::array<std::vector<float>, 5> positions;
  std::array<std::vector<float>, 5> normals;
};
VowelShapes vowelShapes();

dorv::Model mouthModel();
dorv::Model knobModel();
// Fails (nothing, `error` set) when the font cannot be read.
std::optional<dorv::Model> nameModel(const std::string& fontPath, std::string* error);

struct ModelFile {
  std::string name; // "mouth", "knob" or "name"
  std::vector<std::uint8_t> bytes;
  std::size_t vertices = 0;
  std::size_t triangles = 0;
  float width = 0, height = 0; // of the mesh bounds, model units
};

// The three files in the order mouth, knob, name; nothing (and `error`) on failure.
std::optional<std::vector<ModelFile>> modelFiles(const std::string& fontPath, std::string* error);

} // namespace plimb_models
