// The editor's three font files (SIL Open Font License; their licence texts ship beside the
// plug-in), built into the program as bytes.
#pragma once

#include <cstdint>
#include <span>

namespace dorv::ui {

enum class EmbeddedFont { Lexend, Fredoka, Unbounded };

// The whole file: Lexend Regular, Fredoka Light or Unbounded Medium.
std::span<const uint8_t> embeddedFontFile(EmbeddedFont font);

}  // namespace dorv::ui
