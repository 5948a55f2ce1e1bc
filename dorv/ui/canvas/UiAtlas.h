// The UI atlas file: pre-rendered texture pages of 256 x 256 texels with up to two fonts whose
// glyph cells lie on them and a grid of square image cells. `readUiAtlas` checks the bytes and
// describes them; a scene uploads the pages itself (it keeps the bytes, the description does not).
//
// Layout, little-endian:
//   offset  size  field
//        0     6  magic "VELQIN"
//        6     1  version '3' (RGBA8 pages), '4' (two-byte pages) or '5' (WebP page chunks)
//        7     1  0
//        8     4  header size: at least 20, a multiple of 4, within the file
//       12     4  page count: 1..256
//       16     4  font count: 0..2
//       20     .  font records, then the image section, all within the header size
//   header     .  the pages
//
// Font record: first layer, cell width, row height, columns (u32); size, weight, baseline,
// ascender, descender, distance range (f32); glyph count (u32) and per glyph code point (u32),
// advance, top, bottom (f32); kerning count (u32) and per pair left, right (u32), value (f32).
// Glyph i sits in column i mod columns of row i div columns; a row is row height texels tall,
// of which the bottom 4 are padding. Image section: first layer, cell size, count (u32), one f32.
//
// Pages: '3' page count x 262,144 bytes; '4' page count x 131,072 bytes (per page 65,536
// distance bytes, then 65,536 coverage bytes, in texel row order); '5' per page a u32 length,
// that many bytes and padding to 4. Each ends exactly at the end of the file.
//
// Every size check is done in 64 bits, so no product of file values can wrap into acceptance.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "dorv/ui/fonts/Font.h"

namespace dorv::ui {

struct UiAtlas {
  struct Chunk {
    std::uint64_t offset = 0;
    std::uint64_t length = 0;
  };

  static constexpr std::uint32_t kPageSize = 256;

  // The first font, and the second (a copy of the first when the file has one).
  std::array<Font, 2> fonts;
  std::int32_t imageFirstLayer = -1;
  std::int32_t slot = 1;  // the atlas slot the fonts draw from
  float imageCellSize = 64;
  float imageValue = 0;  // the image section's last field, kept as read
  std::uint64_t headerSize = 0;
  std::uint32_t pageCount = 0;
  std::uint32_t bytesPerTexel = 2;  // 4 for version '3'
  std::vector<Chunk> pageChunks;    // version '5': each page's WebP data
  bool valid = false;
};

// Checks and describes a UI atlas file; an invalid file gives `valid` false and nothing else.
UiAtlas readUiAtlas(std::span<const std::uint8_t> bytes, std::int32_t slot);

}  // namespace dorv::ui
