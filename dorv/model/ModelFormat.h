// The model file format's constants, section tags and the section filter, shared by the reader
// and the writer.
//
// Version 2: "DORVMDL2", a u32 section count (at most 256), a table of 16-byte entries (tag,
// count, offset, size) and the section data, each at a multiple of 4. Version 1: "DORVMDL1",
// 19 u32 counts and the arrays back to back in the in-memory record layouts. Little-endian.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace dorv::model_format {

inline constexpr std::string_view kMagic1 = "DORVMDL1";
inline constexpr std::string_view kMagic2 = "DORVMDL2";

inline constexpr std::size_t kHeaderBytes = 12;     // magic and section count (version 2)
inline constexpr std::size_t kEntryBytes = 16;      // one section table entry
inline constexpr std::size_t kVersion1Header = 84;  // magic and 19 counts
inline constexpr std::uint32_t kMaxSections = 256;
inline constexpr std::uint32_t kMaxCount = 0x4000000; // any section or header count
inline constexpr std::uint32_t kMaxTextureEdge = 4096;
inline constexpr std::uint32_t kMaxTextureLayers = 256;
inline constexpr std::uint64_t kMaxTextureBytes = 268435456; // edge * edge * layers * 4
// Encoded images may expand to at most (their bytes + kImageSlack) * kImageExpansion texel bytes.
inline constexpr std::uint64_t kImageSlack = 262144;
inline constexpr std::uint64_t kImageExpansion = 64;
// The reader's element budget: 4 * file size + 65,536.
inline constexpr std::uint64_t kBudgetPerByte = 4;
inline constexpr std::uint64_t kBudgetBase = 65536;

// The known sections of version 2, in the order the writer lays them out.
enum class Section : int {
  Vert, Skin, Surf, Mrph, Indx, Prim, Matl, Mesh, Node, Lite,
  Skns, Join, Anim, Chan, Time, Valu, Wght, Strs, Texr, Imgs,
};
inline constexpr int kSectionKinds = 20;

// Upper-case tags, in Section order.
inline constexpr std::array<std::string_view, kSectionKinds> kSectionTags = {
    "VERT", "SKIN", "SURF", "MRPH", "INDX", "PRIM", "MATL", "MESH", "NODE", "LITE",
    "SKNS", "JOIN", "ANIM", "CHAN", "TIME", "VALU", "WGHT", "STRS", "TEXR", "IMGS"};

// Version-2 record sizes in Section order; INDX and MATL hold the size of an empty section,
// TEXR and IMGS 0 (their records are texture layers).
inline constexpr std::array<std::uint32_t, kSectionKinds> kRecordBytes = {
    32, 16, 8, 24, 4, 36, 64, 56, 204, 36, 20, 68, 20, 24, 4, 4, 4, 1, 0, 0};

inline constexpr std::uint32_t kMaterialBytes = 64;
inline constexpr std::uint32_t kMaterialOcclusionBytes = 68;

// Version-1 record sizes that differ from version 2.
inline constexpr std::uint32_t kVertex1Bytes = 72;
inline constexpr std::uint32_t kSkin1Bytes = 24;
inline constexpr std::uint32_t kSurface1Bytes = 32;
inline constexpr std::uint32_t kIndex1Bytes = 4;
inline constexpr std::uint32_t kPrimitive1Bytes = 32;

// Version-1 header counts, in file order.
enum class Count1 : int {
  Vertices, Indices, Primitives, Meshes, Nodes, Lights, StringBytes, TextureEdge, TextureLayers,
  SkinVertices, SurfaceVertices, Skins, Joints, Animations, Channels, KeyTimes, KeyValues,
  MorphDeltas, Weights,
};
inline constexpr int kCounts1 = 19;

// Primitive flags.
inline constexpr std::uint32_t kFlagDoubleSided = 1u << 0;
inline constexpr int kAlphaModeShift = 1; // two bits
inline constexpr std::uint32_t kFlagSkinned = 1u << 3;
inline constexpr std::uint32_t kFlagSurfaceMaps = 1u << 4;
inline constexpr std::uint32_t kMaxFlags = 31;

// Whether a section of this kind may be stored filtered.
constexpr bool filterable(Section s) {
  return s == Section::Vert || s == Section::Skin || s == Section::Surf || s == Section::Indx;
}

// The section filter: `count` records of `recordBytes` (even) bytes stored as recordBytes planes
// of count bytes, plane k holding byte k of every record. Each record is recordBytes / 2
// little-endian 16-bit lanes, each zigzag delta coded down the records. `in` and `out` hold
// count * recordBytes bytes each and do not overlap.
void filterSection(std::span<const std::uint8_t> in, std::size_t recordBytes,
                   std::span<std::uint8_t> out);
void unfilterSection(std::span<const std::uint8_t> in, std::size_t recordBytes,
                     std::span<std::uint8_t> out);

// Unfilters a section a block of records at a time, so a reader needs no buffer of the whole
// section. Records of at most kMaxFilteredRecord bytes.
class SectionUnfilter {
public:
  static constexpr std::size_t kMaxFilteredRecord = 32;

  SectionUnfilter(std::span<const std::uint8_t> planes, std::size_t recordBytes);

  // Writes the next `records` records (recordBytes each) to `out`; at most the ones left.
  void next(std::size_t records, std::uint8_t* out);

private:
  const std::uint8_t* planes_;
  std::size_t count_;
  std::size_t recordBytes_;
  std::size_t done_ = 0;
  std::array<std::uint16_t, kMaxFilteredRecord / 2> lanes_{};
};

} // namespace dorv::model_format
