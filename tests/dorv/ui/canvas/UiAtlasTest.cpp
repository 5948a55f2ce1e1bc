// The UI atlas reader: cells, fonts and the image grid of well-formed files, and a table of
// malformed ones, among them values whose size checks would wrap in 32 bits.
#include "dorv/ui/canvas/UiAtlas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "dorv/ui/canvas/Canvas.h"
#include "dorv/ui/canvas/UiAtlasFixture.h"

namespace dorv::test {
namespace {

using ui::readUiAtlas;
using ui::UiAtlas;

// Builds consecutive code points with equal metrics, for tests where the number of glyphs matters:
// together with the column count it decides how many rows the font takes up. The advance of 8 must
// not exceed the font's cell width, or the reader refuses the file.
std::vector<AtlasFixtureGlyph> glyphRun(std::uint32_t count, std::uint32_t firstCodePoint = 'A') {
  std::vector<AtlasFixtureGlyph> glyphs;
  for (std::uint32_t i = 0; i < count; ++i) glyphs.push_back({firstCodePoint + i, 8, 2, 20});
  return glyphs;
}

// A glyph's cell comes from its position in the file's list, not from its code point. Index 17
// with 16 columns is column 1 of row 1, so x = 1 * 14 and y = 1 * 40.
TEST(UiAtlas, GlyphCellsFollowColumnsAndRows) {
  AtlasFixture fixture;
  fixture.fonts[0].cellWidth = 14;
  fixture.fonts[0].rowHeight = 40;
  fixture.fonts[0].columns = 16;
  fixture.fonts[0].glyphs = glyphRun(20);  // 'A' + 17 = 'R'
  const UiAtlas atlas = readUiAtlas(fixture.write(), 1);
  ASSERT_TRUE(atlas.valid);
  const ui::GlyphCell& cell = atlas.fonts[0].cells['A' + 17];
  EXPECT_EQ(cell.x, 14.0f);
  EXPECT_EQ(cell.y, 40.0f);
  EXPECT_EQ(cell.width, 14.0f);
  // The cell is 4 texels shorter than its 40-texel row.
  EXPECT_EQ(cell.height, 36.0f);
  EXPECT_EQ(cell.advance, 8.0f);
  EXPECT_EQ(cell.top, 2.0f);
  EXPECT_EQ(cell.bottom, 20.0f);
  EXPECT_EQ(atlas.fonts[0].cells['A'].x, 0.0f);
  // Index 15 is the last column of the first row, x = 210; the next glyph starts a new row.
  EXPECT_EQ(atlas.fonts[0].cells['A' + 15].x, 14.0f * 15);
}

// Values are moved away from the fixture's defaults so that a field read from the wrong place
// shows up. The padding words lie between the image section and the pages, so the header size, not
// the end of the parsed fields, must locate the pages.
TEST(UiAtlas, DescribesFontsAndImageGrid) {
  AtlasFixture fixture;
  fixture.pageCount = 3;
  fixture.fonts[0].firstLayer = 1;
  fixture.imageFirstLayer = 2;
  fixture.imageCellSize = 32;
  fixture.imageCount = 64;  // 8 x 8 cells: one page
  fixture.imageValue = 0.75f;
  fixture.headerPadding = 3;
  const UiAtlas atlas = readUiAtlas(fixture.write(), 1);
  ASSERT_TRUE(atlas.valid);
  EXPECT_EQ(atlas.pageCount, 3u);
  EXPECT_EQ(atlas.bytesPerTexel, 2u);
  EXPECT_EQ(atlas.slot, 1);
  EXPECT_EQ(atlas.imageFirstLayer, 2);
  EXPECT_EQ(atlas.imageCellSize, 32.0f);
  EXPECT_EQ(atlas.imageValue, 0.75f);
  EXPECT_TRUE(atlas.pageChunks.empty());
  const ui::Font& font = atlas.fonts[0];
  EXPECT_EQ(font.firstLayer, 1);
  EXPECT_EQ(font.atlasSlot, 1);
  EXPECT_EQ(font.size, 32.0f);
  EXPECT_EQ(font.weight, 400.0f);
  EXPECT_EQ(font.baseline, 30.0f);
  EXPECT_EQ(font.ascender, 28.0f);
  EXPECT_EQ(font.descender, -8.0f);
  EXPECT_EQ(font.distanceRange, 4.0f);
  EXPECT_TRUE(font.alphaGlyphs && font.distanceGlyphs);
  ASSERT_TRUE(font.kerning);
  // The key holds the left code point in the high 32 bits and the right one in the low 32. The
  // left must be widened to 64 bits before the shift.
  EXPECT_EQ(font.kerning->at(std::uint64_t{'A'} << 32 | 'V'), -1.5f);
  // One font record: the second font is a copy of the first.
  EXPECT_EQ(atlas.fonts[1].firstLayer, 1);
  EXPECT_EQ(atlas.fonts[1].cells['V'].advance, 11.0f);
  EXPECT_EQ(atlas.fonts[1].kerning, font.kerning);
}

// Two font records must stay independent: the second has its own layer, no distance range and no
// kerning, and must not inherit these from the first.
TEST(UiAtlas, TwoFontsAndTheirOwnSettings) {
  AtlasFixture fixture;
  fixture.version = '3';
  fixture.pageCount = 2;
  AtlasFixtureFont second;
  second.firstLayer = 1;
  second.distanceRange = 0;
  second.kerning.clear();
  second.glyphs = {{0x05D0, 9, 3, 25}};
  fixture.fonts.push_back(second);
  const UiAtlas atlas = readUiAtlas(fixture.write(), 0);
  ASSERT_TRUE(atlas.valid);
  EXPECT_EQ(atlas.bytesPerTexel, 4u);
  EXPECT_EQ(atlas.fonts[0].atlasSlot, 0);
  EXPECT_TRUE(atlas.fonts[0].kerning);
  const ui::Font& font = atlas.fonts[1];
  EXPECT_EQ(font.firstLayer, 1);
  EXPECT_FALSE(font.alphaGlyphs || font.distanceGlyphs);
  EXPECT_FALSE(font.kerning) << "no pairs, no map";
  // U+05D0 is found in cellMap, whereas the Latin letters are read from the cells array. The count
  // is asserted first because at() throws on a missing key.
  ASSERT_EQ(font.cellMap.count(0x05D0), 1u);
  EXPECT_EQ(font.cellMap.at(0x05D0).advance, 9.0f);
  // The second font has no 'A', so its entry keeps a zero advance rather than the first font's 10.
  EXPECT_EQ(font.cells['A'].advance, 0.0f);
}

// Code point 300 is listed at index 0 and again at index 2. The later entry wins with its own
// cell, x = 2 * 16 = 32; the repeated record still occupies a place in the grid.
TEST(UiAtlas, ALaterGlyphWithTheSameCodePointKeepsItsCell) {
  AtlasFixture fixture;
  fixture.fonts[0].glyphs = {{300, 5, 1, 2}, {'B', 6, 1, 2}, {300, 7, 1, 2}};
  const UiAtlas atlas = readUiAtlas(fixture.write(), 1);
  ASSERT_TRUE(atlas.valid);
  const ui::GlyphCell& cell = atlas.fonts[0].cellMap.at(300);
  EXPECT_EQ(cell.advance, 7.0f);
  EXPECT_EQ(cell.x, 32.0f);
}

// Each page is stored as a 4-byte length, the chunk and zero padding to a multiple of 4. With 5
// bytes a page takes 4 + 5 + 3 = 12, so the second chunk's data begins at 12 + 4 = 16 past the
// header. The recorded length excludes the padding.
TEST(UiAtlas, VersionFiveRecordsWhereEachPageLies) {
  AtlasFixture fixture;
  fixture.version = '5';
  fixture.pageCount = 2;
  fixture.chunk = {1, 2, 3, 4, 5};  // padded to 8
  const std::vector<std::uint8_t> bytes = fixture.write();
  const UiAtlas atlas = readUiAtlas(bytes, 1);
  ASSERT_TRUE(atlas.valid);
  ASSERT_EQ(atlas.pageChunks.size(), 2u);
  EXPECT_EQ(atlas.pageChunks[0].offset, atlas.headerSize + 4);
  EXPECT_EQ(atlas.pageChunks[0].length, 5u);
  EXPECT_EQ(atlas.pageChunks[1].offset, atlas.headerSize + 16);
  // The last of the five chunk bytes, which confirms that the offset points at the data and not at
  // the length word.
  EXPECT_EQ(bytes[atlas.pageChunks[1].offset + 4], 5);

  std::vector<std::uint8_t> cut = bytes;
  cut.resize(cut.size() - 3);  // the last chunk's padding is missing
  EXPECT_FALSE(readUiAtlas(cut, 1).valid);
  std::vector<std::uint8_t> longer = bytes;
  // Four zero bytes could pass for the length of an empty chunk, but the file must end exactly
  // after its last page.
  longer.resize(longer.size() + 4);
  EXPECT_FALSE(readUiAtlas(longer, 1).valid);
}

// Follows an atlas from the file to canvas shapes. The slot passed to readUiAtlas and the font's
// first layer must both reach each quad, so they are checked together with the shape kind kept in
// placement.z.
TEST(UiAtlas, ItsFontsDrawTextFromTheirCellsOnTheAtlasSlot) {
  AtlasFixture fixture;
  fixture.pageCount = 2;
  fixture.fonts[0].firstLayer = 1;
  const UiAtlas atlas = readUiAtlas(fixture.write(), 1);
  ASSERT_TRUE(atlas.valid);
  ui::Canvas canvas;
  canvas.begin(200, 60);
  ui::TextStyle style;
  style.size = 32;
  canvas.drawText({0, 0, 200, 60}, "AV", atlas.fonts[0], style);
  // Without this the loop below would pass when nothing was drawn.
  ASSERT_FALSE(canvas.shapes().empty());
  for (const ui::Shape& shape : canvas.shapes()) {
    EXPECT_EQ(shape.placement.z, float(ui::Shape::kAtlasQuad));
    EXPECT_EQ(shape.texture.x, 1.0f) << "the font's first layer";
    EXPECT_EQ(shape.texture.y, 1.0f) << "atlas slot 1";
  }
}

// One named variation of the default fixture, applied before writing. The table of accepted limits
// uses the same type but leaves `edit` unset and does not call it.
struct Refused {
  const char* name;
  std::function<void(AtlasFixture&)> change;
  // Applied to the written bytes, after `change`.
  std::function<void(std::vector<std::uint8_t>&)> edit = {};
};

TEST(UiAtlas, RefusesMalformedFiles) {
  // The byte edits rely on the fixture's layout. The kerning count sits at 20 bytes of fixed
  // header, plus 44 for the font's fields and glyph count, plus 3 glyphs of 16 bytes, which is
  // 112. Setting it to 200 claims 2,400 bytes of pairs. Changing the default glyphs or the record
  // layout moves this position.
  const Refused cases[] = {
      {"header size 22", [](AtlasFixture& f) { f.headerSize = 22; }},
      {"header size 16", [](AtlasFixture& f) { f.headerSize = 16; }},
      {"header size beyond the file", [](AtlasFixture& f) { f.headerSize = 1u << 30; }},
      {"a version 3 file one byte too long", [](AtlasFixture& f) { f.version = '3'; },
       [](std::vector<std::uint8_t>& b) { b.push_back(0); }},
      {"a version 4 file one byte short", [](AtlasFixture&) {},
       [](std::vector<std::uint8_t>& b) { b.pop_back(); }},
      {"version 6", [](AtlasFixture& f) { f.version = '6'; }},
      {"version 2", [](AtlasFixture& f) { f.version = '2'; }},
      {"byte 7 set", [](AtlasFixture&) {}, [](std::vector<std::uint8_t>& b) { b[7] = 1; }},
      {"wrong magic", [](AtlasFixture&) {}, [](std::vector<std::uint8_t>& b) { b[0] = 'W'; }},
      {"shorter than a header", [](AtlasFixture&) {}, [](std::vector<std::uint8_t>& b) { b.resize(19); }},
      {"no pages", [](AtlasFixture& f) { f.pageCount = 0; }},
      {"257 pages", [](AtlasFixture& f) { f.pageCount = 257; f.version = '5'; }},
      {"zero fonts", [](AtlasFixture& f) { f.fonts.clear(); }},
      {"three fonts", [](AtlasFixture& f) { f.fonts.resize(3); }},
      {"font count above the records", [](AtlasFixture& f) { f.fontCount = 2; }},
      {"first layer on no page", [](AtlasFixture& f) { f.fonts[0].firstLayer = 1; }},
      {"cell width 0", [](AtlasFixture& f) { f.fonts[0].cellWidth = 0; }},
      {"row height 3", [](AtlasFixture& f) { f.fonts[0].rowHeight = 3; }},
      {"no columns", [](AtlasFixture& f) { f.fonts[0].columns = 0; }},
      {"cell width x columns 257", [](AtlasFixture& f) {
         // One column of 257 texels is one more than the 256-texel page width.
         f.fonts[0].cellWidth = 257;
         f.fonts[0].columns = 1;
       }},
      {"size 0", [](AtlasFixture& f) { f.fonts[0].size = 0; }},
      {"size NaN", [](AtlasFixture& f) { f.fonts[0].size = std::nanf(""); }},
      {"infinite ascender", [](AtlasFixture& f) { f.fonts[0].ascender = INFINITY; }},
      {"NaN distance range", [](AtlasFixture& f) { f.fonts[0].distanceRange = std::nanf(""); }},
      {"advance above the cell width", [](AtlasFixture& f) { f.fonts[0].glyphs[0].advance = 16.5f; }},
      {"negative advance", [](AtlasFixture& f) { f.fonts[0].glyphs[0].advance = -1; }},
      {"NaN glyph bottom", [](AtlasFixture& f) { f.fonts[0].glyphs[1].bottom = std::nanf(""); }},
      {"code point 0x1F", [](AtlasFixture& f) { f.fonts[0].glyphs[0].codePoint = 0x1F; }},
      {"code point 0x110000", [](AtlasFixture& f) { f.fonts[0].glyphs[0].codePoint = 0x110000; }},
      {"65,537 glyphs", [](AtlasFixture& f) { f.fonts[0].glyphCount = 65537; }},
      {"glyph rows beyond the pages", [](AtlasFixture& f) {
         f.fonts[0].columns = 1;
         f.fonts[0].rowHeight = 128;
         f.fonts[0].glyphs = glyphRun(3);  // 384 rows on one page of 256
       }},
      {"kerning pairs beyond the header", [](AtlasFixture&) {},
       [](std::vector<std::uint8_t>& b) { b[20 + 44 + 3 * 16] = 200; }},
      {"NaN kerning", [](AtlasFixture& f) { f.fonts[0].kerning[0].value = std::nanf(""); }},
      {"image layer on no page", [](AtlasFixture& f) { f.imageFirstLayer = 1; }},
      {"image cell size 0", [](AtlasFixture& f) { f.imageCellSize = 0; }},
      {"image cell size 257", [](AtlasFixture& f) { f.imageCellSize = 257; }},
      {"images beyond the pages", [](AtlasFixture& f) { f.imageCount = 17; }},
      {"NaN image value", [](AtlasFixture& f) { f.imageValue = std::nanf(""); }},
      // Each of these would pass the check if it were computed in 32 bits.
      {"cell width x columns wrapping to 0", [](AtlasFixture& f) {
         // 65536 * 65536 is 2^32, which is 0 in 32 bits and would look narrower than a page.
         f.fonts[0].cellWidth = 65536;
         f.fonts[0].columns = 65536;
       }},
      {"glyph rows wrapping to 0", [](AtlasFixture& f) {
         // Two rows of 2^31 texels add up to 2^32, again 0 in 32 bits.
         f.fonts[0].columns = 1;
         f.fonts[0].rowHeight = 0x80000000u;
         f.fonts[0].glyphs = glyphRun(2);
       }},
      {"image pages wrapping to 0", [](AtlasFixture& f) {
         // A 256-texel cell fills a page, so the images need 0xFFFFFFFF pages; adding the first
         // layer, 1, gives 2^32.
         f.pageCount = 2;
         f.imageFirstLayer = 1;
         f.imageCellSize = 256;
         f.imageCount = 0xFFFFFFFFu;
       }},
  };
  for (const Refused& c : cases) {
    AtlasFixture fixture;
    c.change(fixture);
    std::vector<std::uint8_t> bytes = fixture.write();
    // Runs on the finished bytes, for damage the fixture's fields cannot express. Most cases leave
    // it empty, and calling an empty std::function throws.
    if (c.edit) c.edit(bytes);
    const UiAtlas atlas = readUiAtlas(bytes, 1);
    EXPECT_FALSE(atlas.valid) << c.name;
    EXPECT_EQ(atlas.pageCount, 0u) << c.name << ": a refused file describes nothing";
    // The cleared value is -1 because 0 is a real layer.
    EXPECT_EQ(atlas.imageFirstLayer, -1) << c.name;
  }
  // The fixture itself is accepted: each case fails for its own reason.
  EXPECT_TRUE(readUiAtlas(AtlasFixture{}.write(), 1).valid);
}

// The accepting side of the limits refused above, so that a bound tightened by one is noticed: an
// advance of 16 passes where 16.5 fails, and 16 images of 64 texels fill the 4 x 4 grid of a page
// where 17 do not fit.
TEST(UiAtlas, EdgesOfTheLimitsAreAccepted) {
  const Refused cases[] = {
      {"cell width x columns 256", [](AtlasFixture& f) {
         f.fonts[0].cellWidth = 128;
         f.fonts[0].columns = 2;
       }},
      {"advance equal to the cell width", [](AtlasFixture& f) { f.fonts[0].glyphs[0].advance = 16; }},
      {"glyph rows filling the pages", [](AtlasFixture& f) {
         // Two rows of 128 texels end exactly at the bottom of the 256-texel page.
         f.fonts[0].columns = 1;
         f.fonts[0].rowHeight = 128;
         f.fonts[0].glyphs = glyphRun(2);
       }},
      {"images filling the last page", [](AtlasFixture& f) { f.imageCount = 16; }},
      {"code point U+10FFFF", [](AtlasFixture& f) { f.fonts[0].glyphs[0].codePoint = 0x10FFFF; }},
      {"a longer header", [](AtlasFixture& f) { f.headerPadding = 5; }},
  };
  for (const Refused& c : cases) {
    AtlasFixture fixture;
    c.change(fixture);
    EXPECT_TRUE(readUiAtlas(fixture.write(), 1).valid) << c.name;
  }
}

// The fuzz target's seed corpus is written by the fixture writer; with
// PLIMB_WRITE_ATLAS_CORPUS=1 this test writes it again (only on purpose: the files are committed).
TEST(UiAtlas, FuzzSeedCorpusComesFromTheFixtureWriter) {
  // The folder is a macro that the build must define as a path. A change to the fixture's defaults
  // or to write() alters the generated bytes, and this test then fails until the stored files are
  // written again.
  const std::filesystem::path folder = PLIMB_ATLAS_CORPUS_DIR;
  for (const auto& [name, bytes] : atlasSeedCorpus()) {
    const std::filesystem::path path = folder / name;
    const char* write = std::getenv("PLIMB_WRITE_ATLAS_CORPUS");
    // getenv returns null when the variable is unset, so that is tested before the string is
    // built. A value such as "0" does not write.
    if (write && std::string(write) == "1") {
      // The stream is a temporary, flushed and closed at the end of this statement, so the read
      // below sees the whole file.
      std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                   std::streamsize(bytes.size()));
    }
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened gives an empty vector, so a missing seed is reported as a
    // mismatch.
    const std::vector<std::uint8_t> stored{std::istreambuf_iterator<char>(in), {}};
    EXPECT_EQ(stored, bytes) << path;
    EXPECT_TRUE(readUiAtlas(bytes, 1).valid) << name;
  }
}

}  // namespace
}  // namespace dorv::test
