// Writes UI atlas files for tests, the fuzz corpus and the GPU scene: every field of the format
// can be set, including values the reader must refuse. Pages are filled by a function of
// (page, x, y) giving RGBA (version '3') or distance and coverage (others, stored as two planes).
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace dorv::test {

struct AtlasFixtureGlyph {
  std::uint32_t codePoint = 'A';
  float advance = 10;
  float top = 4;
  float bottom = 30;
};

struct AtlasFixtureKerning {
  std::uint32_t left = 'A';
  std::uint32_t right = 'V';
  float value = -1.5f;
};

struct AtlasFixtureFont {
  std::uint32_t firstLayer = 0;
  std::uint32_t cellWidth = 16;
  std::uint32_t rowHeight = 40;
  std::uint32_t columns = 16;
  float size = 32;
  float weight = 400;
  float baseline = 30;
  float ascender = 28;
  float descender = -8;
  float distanceRange = 4;
  std::vector<AtlasFixtureGlyph> glyphs{{'A', 10, 4, 30}, {'V', 11, 4, 30}, {' ', 6, 0, 0}};
  std::vector<AtlasFixtureKerning> kerning{{'A', 'V', -1.5f}};
  // Written instead of the glyph count when set (the glyphs themselves are still written).
  std::optional<std::uint32_t> glyphCount;
};

struct AtlasFixture {
  using Texel = std::array<std::uint8_t, 4>;

  char version = '4';
  std::uint32_t pageCount = 1;
  std::vector<AtlasFixtureFont> fonts{AtlasFixtureFont{}};
  std::uint32_t imageFirstLayer = 0;
  std::uint32_t imageCellSize = 64;
  std::uint32_t imageCount = 4;
  float imageValue = 1;
  // Header padding words after the image section.
  std::uint32_t headerPadding = 0;
  // Overrides of the written header size and font count.
  std::optional<std::uint32_t> headerSize;
  std::optional<std::uint32_t> fontCount;
  // Version '5': the bytes of each page's chunk.
  std::vector<std::uint8_t> chunk{'R', 'I', 'F', 'F', 0, 0};
  // Texels of page, x, y: RGBA for '3', distance then coverage in [0] and [1] otherwise.
  std::function<Texel(std::uint32_t, std::uint32_t, std::uint32_t)> texel = [](std::uint32_t page,
                                                                               std::uint32_t x,
                                                                               std::uint32_t y) {
    return Texel{std::uint8_t(x), std::uint8_t(y), std::uint8_t(page * 40), 255};
  };

  std::vector<std::uint8_t> write() const {
    std::vector<std::uint8_t> out;
    auto u32 = [&](std::uint32_t value) {
      for (int i = 0; i < 4; ++i) out.push_back(std::uint8_t(value >> (8 * i)));
    };
    auto f32 = [&](float value) {
      std::uint32_t bits;
      std::memcpy(&bits, &value, 4);
      u32(bits);
    };
    out.insert(out.end(), {'V', 'E', 'L', 'Q', 'I', 'N', std::uint8_t(version), 0});
    u32(0);  // header size, patched below
    u32(pageCount);
    u32(fontCount.value_or(std::uint32_t(fonts.size())));
    for (const AtlasFixtureFont& font : fonts) {
      u32(font.firstLayer);
      u32(font.cellWidth);
      u32(font.rowHeight);
      u32(font.columns);
      for (float value : {font.size, font.weight, font.baseline, font.ascender, font.descender,
                          font.distanceRange}) {
        f32(value);
      }
      u32(font.glyphCount.value_or(std::uint32_t(font.glyphs.size())));
      for (const AtlasFixtureGlyph& glyph : font.glyphs) {
        u32(glyph.codePoint);
        f32(glyph.advance);
        f32(glyph.top);
        f32(glyph.bottom);
      }
      u32(std::uint32_t(font.kerning.size()));
      for (const AtlasFixtureKerning& pair : font.kerning) {
        u32(pair.left);
        u32(pair.right);
        f32(pair.value);
      }
    }
    u32(imageFirstLayer);
    u32(imageCellSize);
    u32(imageCount);
    f32(imageValue);
    for (std::uint32_t i = 0; i < headerPadding; ++i) u32(0);
    const std::uint32_t size = headerSize.value_or(std::uint32_t(out.size()));
    for (int i = 0; i < 4; ++i) out[8 + i] = std::uint8_t(size >> (8 * i));

    for (std::uint32_t page = 0; page < pageCount; ++page) {
      if (version == '5') {
        u32(std::uint32_t(chunk.size()));
        out.insert(out.end(), chunk.begin(), chunk.end());
        while (out.size() % 4) out.push_back(0);
        continue;
      }
      if (version == '3') {
        for (std::uint32_t y = 0; y < 256; ++y) {
          for (std::uint32_t x = 0; x < 256; ++x) {
            const Texel t = texel(page, x, y);
            out.insert(out.end(), t.begin(), t.end());
          }
        }
        continue;
      }
      for (int plane = 0; plane < 2; ++plane) {
        for (std::uint32_t y = 0; y < 256; ++y) {
          for (std::uint32_t x = 0; x < 256; ++x) out.push_back(texel(page, x, y)[plane]);
        }
      }
    }
    return out;
  }
};

// Small valid files of each version, by file name: the fuzz target's seed corpus.
inline std::vector<std::pair<std::string, std::vector<std::uint8_t>>> atlasSeedCorpus() {
  std::vector<std::pair<std::string, std::vector<std::uint8_t>>> files;
  AtlasFixture v3;
  v3.version = '3';
  v3.fonts[0].glyphs.push_back({0x05D0, 9, 3, 25});
  files.emplace_back("v3_one_font.atlas", v3.write());

  AtlasFixture v4;
  v4.pageCount = 2;
  AtlasFixtureFont second;
  second.firstLayer = 1;
  second.columns = 4;
  second.rowHeight = 64;
  second.kerning.clear();
  second.glyphs = {{'a', 12, 2, 40}, {'b', 12, 2, 40}, {0x20AC, 14, 0, 44}, {'c', 3, 6, 30}};
  v4.fonts.push_back(second);
  v4.imageFirstLayer = 1;
  files.emplace_back("v4_two_fonts.atlas", v4.write());

  AtlasFixture v5;
  v5.version = '5';
  v5.pageCount = 2;
  files.emplace_back("v5_chunks.atlas", v5.write());
  return files;
}

}  // namespace dorv::test
