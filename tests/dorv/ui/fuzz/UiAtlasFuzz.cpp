// Fuzzes the UI atlas reader. Every accepted file must describe glyph cells that lie inside its
// pages, and drawing a short text with each of its fonts must end quickly.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>

#include "dorv/ui/canvas/Canvas.h"
#include "dorv/ui/canvas/UiAtlas.h"

namespace {

[[noreturn]] void fault(const char* what) {
  std::fprintf(stderr, "ui_atlas fuzz: %s\n", what);
  std::abort();
}

void checkCell(const dorv::ui::UiAtlas& atlas, const dorv::ui::Font& font,
               const dorv::ui::GlyphCell& cell) {
  if (cell.width == 0) return;
  const double pageRows = double(atlas.pageCount - std::uint32_t(font.firstLayer)) * 256.0;
  if (cell.x < 0 || cell.y < 0 || cell.height < 0 || cell.x + cell.width > 256.0f ||
      double(cell.y) + double(cell.height) > pageRows) {
    fault("a glyph cell outside the pages");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const dorv::ui::UiAtlas atlas = dorv::ui::readUiAtlas(std::span(data, size), 1);
  if (!atlas.valid) return 0;
  for (const dorv::ui::Font& font : atlas.fonts) {
    if (font.firstLayer < 0 || std::uint32_t(font.firstLayer) >= atlas.pageCount) fault("first layer");
    for (const dorv::ui::GlyphCell& cell : font.cells) checkCell(atlas, font, cell);
    for (const auto& [codePoint, cell] : font.cellMap) checkCell(atlas, font, cell);
  }
  // Text from the atlas's fonts: plain, and with an outline and a shadow (more passes), with
  // Latin, Hebrew and a code point above 255. The glyph count stays small whatever the cells say.
  static dorv::ui::Canvas canvas;
  canvas.begin(320, 64);
  dorv::ui::TextStyle style;
  style.size = 18;
  for (const dorv::ui::Font& font : atlas.fonts) {
    canvas.drawText({0, 0, 320, 32}, "AVa 7\xd7\x90\xe2\x82\xac", font, style);
    style.outlineWidth = 1;
    style.shadowColor = {0, 0, 0, 0.5f};
    style.shadowBlur = 2;
    canvas.drawText({0, 32, 320, 32}, "Wy!", font, style);
  }
  if (canvas.shapes().size() > 4096) fault("a short text made too many shapes");
  return 0;
}
