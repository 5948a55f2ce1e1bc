// Fuzzes canvas text with a per-character font: two bytes choose the style and the rectangle's
// width, the rest is the text. The decoder must advance within the text, upper-casing must keep
// its length, layout must give clusters inside the text, the caret functions must stay within
// the text and the line, and drawing (with ellipsis, outline and shadow) must not fault.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "dorv/ui/canvas/Canvas.h"
#include "dorv/ui/SyntheticFont.h"

namespace {

[[noreturn]] void fault(const char* what) {
  std::fprintf(stderr, "canvas_text fuzz: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2 || size > 2048) return 0;
  using namespace dorv::ui;
  static const Font font = test::syntheticFont();
  const uint8_t flags = data[0];
  const std::string_view text(reinterpret_cast<const char*>(data + 2), size - 2);

  for (size_t cursor = 0; cursor < text.size();) {
    const size_t at = cursor;
    decodeUtf8(text, cursor);
    if (cursor <= at || cursor > at + 4 || cursor > text.size()) fault("the decoder left the text");
  }
  std::string upper;
  toUpperUtf8(text, upper);
  if (upper.size() != text.size()) fault("upper-casing changed the length");

  TextStyle style;
  style.size = 10.0f + static_cast<float>(flags & 3) * 7.0f;
  style.direction = static_cast<uint8_t>((flags >> 2) % 3);
  style.tabularDigits = (flags & 16) != 0;
  style.upperCase = (flags & 32) != 0;
  style.centerVertically = (flags & 64) != 0;
  style.tracking = (flags & 128) != 0 ? 1.5f : 0.0f;
  TextLine line;
  layoutStyledText(text, font, style, line);
  const auto n = static_cast<uint32_t>(text.size());
  for (const TextGlyph& g : line.glyphs) {
    if (g.cluster >= n) fault("a cluster outside the text");
  }
  for (float x = -5.0f; x < line.width + 5.0f; x += 3.0f) {
    if (caretAtX(line, x, n) > n) fault("a caret past the text");
  }
  for (uint32_t offset = 0; offset <= n; ++offset) {
    const float x = caretX(line, offset);
    if (!(x >= -1e-3f && x <= line.width + 1e-3f)) fault("a caret outside the line");
  }

  Canvas canvas;
  canvas.begin(400.0f, 200.0f);
  const float width = static_cast<float>(data[1]);
  canvas.drawText({4.0f, 4.0f, width, 20.0f}, text, font, style);
  style.outlineWidth = 1.0f;
  style.shadowColor = {0.0f, 0.0f, 0.0f, 0.5f};
  style.shadowBlur = 2.0f;
  canvas.drawText({4.0f, 40.0f, width, 20.0f}, text, font, style);
  for (const Shape& s : canvas.shapes()) {
    if (!(s.quad.z > 0.0f && s.quad.w > 0.0f)) fault("an empty glyph quad");
  }
  return 0;
}
