// The three process-wide fonts every editor shares: the editor font (all text), the title font
// (the flat product name) and the logo font (the maker's name). Loaded by the first editor while
// the editor font slot is empty; each editor keeps its own copies. Main thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "dorv/ui/fonts/Font.h"

namespace editor {

enum class EditorFontSlot { Editor = 0, Title = 1, Logo = 2 };

// The font in a process-wide slot; empty when it is not loaded or failed to load.
const std::optional<dorv::ui::Font>& sharedEditorFont(EditorFontSlot slot);

// When the editor font slot is empty: loads the three fonts (size 40, distance range 6) into one
// new glyph atlas of 8 pages, and writes "Plimb: no editor font: <error>" (title, logo) to the
// standard error stream for each that fails; its slot stays empty. Nothing otherwise.
void loadEditorFonts();

// Releases each shared editor font that is held; nothing for those that are not. Called by the
// entry's deinit and when the last instance is destroyed. Main thread.
void releaseEditorFonts();

// Where a slot's font file comes from: bytes (copied), or nullopt for the font built into the
// program. For tests; the next load uses it.
void setEditorFontSource(EditorFontSlot slot, std::optional<std::span<const std::uint8_t>> bytes);

}  // namespace editor
