// The end-to-end frame's scene: a canvas scene on a 706 x 830 logical canvas whose front canvas
// holds an editor-like picture (cards with borders and shadows, gradients, dials, lines, a graph,
// an image from a loaded UI atlas, a preview quad, and text in Lexend, Fredoka, Unbounded and
// DejaVu Sans with outline and shadow) and whose back canvas holds a pattern. Shared by the
// end-to-end test and the canvas scene benchmark.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "dorv/gpu/CanvasScene.h"
#include "dorv/ui/fonts/Font.h"
#include "dorv/ui/fonts/GlyphAtlas.h"

namespace dorv::test {

class EndToEndScene : public CanvasScene {
public:
  static constexpr float kWidth = 706.0f;
  static constexpr float kHeight = 830.0f;

  // Loads the fonts (DejaVu Sans from `dejaVuSansPath`) onto a glyph atlas of its own.
  explicit EndToEndScene(const char* dejaVuSansPath);
  ~EndToEndScene() override;

  // Every font loaded.
  bool fontsLoaded() const { return lexend_ && fredoka_ && unbounded_ && dejaVu_; }
  // 0 paints the reference picture; other values move the dials and the graph.
  int variant = 0;
  // Repaint the canvases in each update (otherwise they keep their last contents).
  bool repaint = true;

  void initialize(const RenderContext& context) override;
  bool releaseDevice() override;
  void update(double seconds) override;

private:
  void paintBack(ui::Canvas& canvas) const;
  void paintFront(ui::Canvas& canvas) const;
  void releasePreview();

  std::shared_ptr<ui::GlyphAtlas> glyphAtlas_ = std::make_shared<ui::GlyphAtlas>(16);
  std::optional<ui::Font> lexend_, fredoka_, unbounded_, dejaVu_;
  WGPUTexture preview_ = nullptr;
  WGPUTextureView previewView_ = nullptr;
  bool painted_ = false;
};

}  // namespace dorv::test
