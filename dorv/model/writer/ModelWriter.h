// Model files from a dorv::Model, and raw section files for broken fixtures.
//
// For tests, benchmarks and tools only; never linked into the plug-in. Any thread.
#pragma once

#include "dorv/model/Model.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace dorv {

struct ModelWriteOptions {
  int version = 2; // 1 or 2
  // Version 2: which of the filterable sections are stored filtered.
  bool filterVertices = true;
  bool filterSkin = true;
  bool filterSurface = true;
  bool filterIndices = true;
};

// One entry of a version-2 section table with its data, written exactly as given.
struct ModelSection {
  std::string tag; // four bytes in any letter case (a lower-case first letter: filtered)
  std::uint32_t count = 0;
  std::vector<std::uint8_t> data;
  // Where the data goes; by default at the next multiple of 4 after the previous section's
  // data (the first after the table). The file grows to hold the data wherever it is placed.
  std::optional<std::uint32_t> offset;
  std::optional<std::uint32_t> size; // the table's size field; data.size() by default
};

struct RawModelFile {
  std::string magic = "DORVMDL2"; // eight bytes
  std::optional<std::uint32_t> sectionCount; // the header's field; sections.size() by default
  std::vector<ModelSection> sections;        // one table entry each, in this order
};

// Lays out a version-2 style file with no checks at all: any tags, counts, offsets, sizes,
// order, gaps and overlaps (later data overwrites earlier).
std::vector<std::uint8_t> writeRawModel(const RawModelFile& file);

// The sections writeModel would write for version 2, in file order, for a caller that changes
// them before writeRawModel. Empty sections are left out; TEXR or IMGS only with layers.
std::vector<ModelSection> modelSections(const Model& model, const ModelWriteOptions& options = {});

// A model file. Version 2 quantises vertices as the GPU upload does (octahedral snorm16
// normals, unorm16 colours and skin weights, snorm16 tangents, halves away from zero), stores
// 16-bit indices when every index fits, and 68-byte materials only when some occlusion is not 0;
// its primitives need a material each for the reader to take them. Version 1 keeps the records as
// they are and refuses a model with materials or with images kept encoded. On failure returns
// nothing and sets `error` (when given) to one sentence.
std::optional<std::vector<std::uint8_t>> writeModel(const Model& model,
                                                    const ModelWriteOptions& options = {},
                                                    std::string* error = nullptr);

} // namespace dorv
