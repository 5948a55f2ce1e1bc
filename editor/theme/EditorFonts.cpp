#include "editor/theme/EditorFonts.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "dorv/ui/fonts/FontFiles.h"

namespace editor {

namespace {

constexpr int kEditorFontSlotCount = 3;

// The editor's three fonts share one small atlas: the process-wide one has 64 pages.
constexpr int kEditorAtlasPages = 8;

std::optional<dorv::ui::Font> gEditorFonts[kEditorFontSlotCount];
std::optional<std::vector<std::uint8_t>> gEditorFontSources[kEditorFontSlotCount];

constexpr dorv::ui::EmbeddedFont kEditorFontFiles[kEditorFontSlotCount] = {
    dorv::ui::EmbeddedFont::Lexend, dorv::ui::EmbeddedFont::Fredoka,
    dorv::ui::EmbeddedFont::Unbounded};
constexpr const char* kEditorFontFailures[kEditorFontSlotCount] = {
    "Plimb: no editor font: %s\n", "Plimb: no title font: %s\n", "Plimb: no logo font: %s\n"};

}  // namespace

const std::optional<dorv::ui::Font>& sharedEditorFont(EditorFontSlot slot) {
  return gEditorFonts[static_cast<int>(slot)];
}

void loadEditorFonts() {
  if (gEditorFonts[0]) return;
  dorv::ui::FontOptions options;
  options.size = 40;
  options.distanceRange = 6;
  options.atlas = std::make_shared<dorv::ui::GlyphAtlas>(kEditorAtlasPages);
  for (int slot = 0; slot < kEditorFontSlotCount; ++slot) {
    const auto& source = gEditorFontSources[slot];
    const std::span<const std::uint8_t> bytes =
        source ? std::span<const std::uint8_t>(*source)
               : dorv::ui::embeddedFontFile(kEditorFontFiles[slot]);
    std::string error;
    gEditorFonts[slot] = dorv::ui::loadFont(bytes, options, &error);
    if (!gEditorFonts[slot]) std::fprintf(stderr, kEditorFontFailures[slot], error.c_str());
  }
}

void releaseEditorFonts() {
  for (auto& font : gEditorFonts) font.reset();
}

void setEditorFontSource(EditorFontSlot slot, std::optional<std::span<const std::uint8_t>> bytes) {
  auto& source = gEditorFontSources[static_cast<int>(slot)];
  if (bytes) {
    source.emplace(bytes->begin(), bytes->end());
  } else {
    source.reset();
  }
}

}  // namespace editor
