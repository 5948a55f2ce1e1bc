/*
 * Checks a UI atlas file and describes its contents without decoding or copying the pages.
 * readUiAtlas first checks the fixed header, then the total page size or the chunk chain, and only
 * then reads the font records and the image section through one Reader that runs on from record to
 * record. A failed read sticks in the Reader, so several fields can be read before ok() is asked,
 * but a value must be checked before it serves as a divisor, a count or an index. Any failure
 * returns a fresh, invalid atlas.
 */
#include "dorv/ui/canvas/UiAtlas.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <unordered_map>

namespace dorv::ui {

namespace {

constexpr std::uint64_t kHeaderStart = 20;
constexpr std::uint32_t kMaxPages = 256;
constexpr std::uint32_t kMaxFonts = 2;
constexpr std::uint32_t kMaxGlyphs = 65536;
constexpr std::uint32_t kMaxKerningPairs = 1048576;
constexpr std::uint32_t kCellPadding = 4;  // texel rows below each glyph row
constexpr std::uint64_t kGlyphBytes = 16;
constexpr std::uint64_t kPairBytes = 12;

// Reads little-endian fields up to a limit; every read past it fails the reader for good.
class Reader {
public:
  Reader(std::span<const std::uint8_t> bytes, std::uint64_t limit, std::uint64_t at)
      : bytes_(bytes), limit_(limit), at_(at) {}

  bool ok() const { return ok_; }
  // Whether `count` more bytes lie within the limit (the reader stays usable).
  bool has(std::uint64_t count) const { return ok_ && at_ <= limit_ && count <= limit_ - at_; }

  std::uint32_t u32() {
    if (!has(4)) {
      // The position stays where it is and the caller gets 0, so a 0 means nothing until ok() has
      // been checked.
      ok_ = false;
      return 0;
    }
    const std::uint8_t* p = bytes_.data() + at_;
    at_ += 4;
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
  }

  float f32() {
    const std::uint32_t bits = u32();
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
  }

  // A finite float; a non-finite one fails the reader.
  float finite() {
    const float value = f32();
    if (!std::isfinite(value)) ok_ = false;
    return value;
  }

private:
  std::span<const std::uint8_t> bytes_;
  std::uint64_t limit_;
  std::uint64_t at_;
  bool ok_ = true;
};

// The divisor must not be 0; readFont and readUiAtlas check their column count and cell size
// before calling.
std::uint64_t ceilDiv(std::uint64_t a, std::uint64_t b) { return (a + b - 1) / b; }

// The reads must follow the order of the file. On failure the font may be half filled, which does
// no harm because readUiAtlas then discards the whole atlas.
bool readFont(Reader& in, std::uint32_t pageCount, std::int32_t slot, Font& font) {
  const std::uint32_t firstLayer = in.u32();
  const std::uint32_t cellWidth = in.u32();
  const std::uint32_t rowHeight = in.u32();
  const std::uint32_t columns = in.u32();
  // The later arithmetic rests on these checks: columns divides, the padding is subtracted from
  // the unsigned row height, and firstLayer is subtracted from the page count.
  if (!in.ok() || firstLayer >= pageCount || cellWidth < 1 || rowHeight < kCellPadding ||
      columns < 1 || std::uint64_t{cellWidth} * columns > UiAtlas::kPageSize) {
    return false;
  }
  const float size = in.f32();
  if (!(size > 0.0f) || !std::isfinite(size)) return false;
  font.firstLayer = std::int32_t(firstLayer);
  font.atlasSlot = slot;
  font.size = size;
  font.weight = in.finite();
  font.baseline = in.finite();
  font.ascender = in.finite();
  font.descender = in.finite();
  font.distanceRange = in.finite();
  font.alphaGlyphs = font.distanceGlyphs = font.distanceRange > 0.0f;

  const std::uint32_t glyphCount = in.u32();
  if (!in.ok() || glyphCount > kMaxGlyphs) return false;
  const std::uint64_t rows = ceilDiv(glyphCount, columns);
  // Glyph rows may run on over several pages. With 10 columns, 95 glyphs need 10 rows; at a row
  // height of 40 that is 400 texels, so two pages must remain from the first layer on.
  if (std::uint64_t{rowHeight} * rows > std::uint64_t{pageCount - firstLayer} * UiAtlas::kPageSize) {
    return false;
  }
  if (!in.has(kGlyphBytes * glyphCount)) return false;
  for (std::uint32_t i = 0; i < glyphCount; ++i) {
    const std::uint32_t codePoint = in.u32();
    const float advance = in.f32();
    GlyphCell cell;
    cell.x = float((i % columns) * cellWidth);
    // Counted from the top of the font's first layer, so it can exceed 256 for glyphs on later
    // pages.
    cell.y = float(std::uint64_t{i / columns} * rowHeight);
    cell.width = float(cellWidth);
    cell.height = float(rowHeight - kCellPadding);
    cell.advance = advance;
    cell.top = in.finite();
    cell.bottom = in.finite();
    // The range test on the advance also rejects NaN, which f32() lets through.
    if (codePoint < 0x20 || codePoint > 0x10FFFF || !(advance >= 0.0f && advance <= float(cellWidth))) {
      return false;
    }
    // Low code points go straight into the array and the others into the map; a repeated code
    // point overwrites the earlier cell.
    if (codePoint < font.cells.size()) {
      font.cells[codePoint] = cell;
    } else {
      font.cellMap[codePoint] = cell;
    }
  }

  const std::uint32_t pairCount = in.u32();
  // This also catches a non-finite top or bottom from the glyph loop, before the pair count is
  // used to reserve memory.
  if (!in.ok() || pairCount > kMaxKerningPairs || !in.has(kPairBytes * pairCount)) return false;
  if (pairCount > 0) {
    auto kerning = std::make_shared<std::unordered_map<std::uint64_t, float>>();
    kerning->reserve(pairCount);
    for (std::uint32_t i = 0; i < pairCount; ++i) {
      // The left code point takes the upper 32 bits of the key and the right one the lower, so the
      // order of a pair matters.
      const std::uint64_t left = in.u32();
      const std::uint64_t right = in.u32();
      (*kerning)[left << 32 | right] = in.finite();
    }
    font.kerning = std::move(kerning);
  }
  return in.ok();
}

// Version '5': walks the page chunks; false unless they end exactly at the end of the file.
bool readChunks(std::span<const std::uint8_t> bytes, UiAtlas& atlas) {
  const std::uint64_t size = bytes.size();
  std::uint64_t at = atlas.headerSize;
  for (std::uint32_t page = 0; page < atlas.pageCount; ++page) {
    Reader length(bytes, size, at);
    const std::uint64_t dataLength = length.u32();
    // The successful read proves that at + 4 is within the file, so the unsigned subtraction
    // cannot wrap.
    if (!length.ok() || dataLength > size - at - 4) return false;
    atlas.pageChunks.push_back({at + 4, dataLength});
    // Steps over the length field and the data rounded up to 4 bytes: a length of 5 moves on by 4
    // + 8 = 12.
    at += 4 + ceilDiv(dataLength, 4) * 4;
    // The data may fit while its padding does not. Stopping here also keeps size - at valid for
    // the next page.
    if (at > size) return false;
  }
  return at == size;
}

}  // namespace

UiAtlas readUiAtlas(std::span<const std::uint8_t> bytes, std::int32_t slot) {
  UiAtlas atlas;
  const std::uint64_t fileSize = bytes.size();
  // The size test must come first, as it makes the reads of the magic, the version and the three
  // header fields stay in bounds.
  if (fileSize < kHeaderStart || std::memcmp(bytes.data(), "VELQIN", 6) != 0) return {};
  const std::uint8_t version = bytes[6];
  if (version < '3' || version > '5' || bytes[7] != 0) return {};

  Reader header(bytes, fileSize, 8);
  atlas.headerSize = header.u32();
  atlas.pageCount = header.u32();
  const std::uint32_t fontCount = header.u32();
  if (atlas.headerSize < kHeaderStart || atlas.headerSize % 4 != 0 || atlas.headerSize > fileSize ||
      atlas.pageCount < 1 || atlas.pageCount > kMaxPages) {
    return {};
  }

  atlas.bytesPerTexel = version == '3' ? 4 : 2;
  if (version == '5') {
    if (!readChunks(bytes, atlas)) return {};
  } else {
    const std::uint64_t pageBytes =
        std::uint64_t{UiAtlas::kPageSize} * UiAtlas::kPageSize * atlas.bytesPerTexel;
    if (fileSize != atlas.headerSize + atlas.pageCount * pageBytes) return {};
  }

  if (fontCount < 1 || fontCount > kMaxFonts) return {};
  // Limited to the header size, so a font record or the image section cannot run on into the page
  // data.
  Reader in(bytes, atlas.headerSize, kHeaderStart);
  for (std::uint32_t i = 0; i < fontCount; ++i) {
    if (!readFont(in, atlas.pageCount, slot, atlas.fonts[i])) return {};
  }
  // Both entries are then usable whether the file holds one font or two.
  if (fontCount == 1) atlas.fonts[1] = atlas.fonts[0];

  const std::uint32_t imageFirstLayer = in.u32();
  const std::uint32_t cellSize = in.u32();
  const std::uint32_t imageCount = in.u32();
  atlas.imageValue = in.finite();
  if (!in.ok() || imageFirstLayer >= atlas.pageCount || cellSize < 1 || cellSize > UiAtlas::kPageSize) {
    return {};
  }
  // A cell size of at most 256 makes this at least 1. Cells of 64 give 4 per row and 16 per page,
  // so 20 images need 2 pages.
  const std::uint64_t perRow = UiAtlas::kPageSize / cellSize;
  if (imageFirstLayer + ceilDiv(imageCount, perRow * perRow) > atlas.pageCount) return {};

  atlas.imageFirstLayer = std::int32_t(imageFirstLayer);
  atlas.imageCellSize = float(cellSize);
  atlas.slot = slot;
  // Set only after every check has passed.
  atlas.valid = true;
  return atlas;
}

}  // namespace dorv::ui
