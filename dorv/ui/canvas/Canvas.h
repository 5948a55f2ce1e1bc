// Canvas: one frame of 2D drawing as a flat list of shape records (CanvasShape.h) plus a buffer of
// four-float entries (clip states and gradient stops) that the canvas renderer uploads unchanged.
// Every shape is one instanced quad whose coverage the shader computes analytically.
//
// Frame: begin(width, height), then builders in drawing order (later shapes on top), each in the
// current transform, clip and opacity; the lists stay valid until the next begin. A clip and
// opacity state is written once into `data` and shared by index by every shape drawn under it.
// Every push must be matched by its pop; the entries made by begin are never popped, so a surplus
// pop is harmless.
//
// Main (GUI) thread of the owner only. Steady frames allocate nothing: begin keeps the storage.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dorv/ui/canvas/Affine.h"
#include "dorv/ui/canvas/CanvasShape.h"
#include "dorv/ui/text/CanvasText.h"
#include "dorv/ui/canvas/Color.h"
#include "dorv/ui/canvas/ImageRef.h"
#include "dorv/ui/canvas/Paint.h"
#include "dorv/ui/canvas/Rect.h"
#include "dorv/ui/canvas/Shadow.h"

namespace dorv::ui {

class Canvas {
public:
  Canvas();

  // Starts a frame of at least 1 x 1 logical pixels: empties the lists and resets the stacks.
  void begin(float width, float height);
  // Reserves room for a quarter more shapes and data entries than the frame holds so far, so that
  // later frames drawing a few more do not reallocate (a steady frame just under a power of two
  // would otherwise grow its lists long after the first frames). For the end of a frame.
  void keepHeadroom();

  // Appends a default record of that kind for the quad in local coordinates and returns it for
  // the caller to fill (valid until the next append). A culled shape (empty quad, outside the
  // clip or only touching its edge, opacity 0) appends nothing: the returned record is a scratch
  // record that is never drawn; `appended` tells the two apart.
  Shape& push(std::int32_t kind, const Rect& quad);
  bool appended(const Shape& record) const { return !shapes_.empty() && &record == &shapes_.back(); }

  // Shapes. Radii run clockwise from the top left, widths clockwise from the top.
  // A rounded box with a border ring inside its edge when some width is non-zero and the border
  // colour is not transparent.
  void fillRoundedRect(const Rect& rect, const Paint& paint, const CornerRadii& radii = {},
                       const EdgeWidths& borderWidths = {}, const Color& borderColor = {});
  void fillCircle(Point centre, float radius, const Paint& paint);
  // A solid box without edge anti-aliasing.
  void fillRect(const Rect& rect, const Color& color);
  // Only the border ring, filled with the paint.
  void strokeRoundedRect(const Rect& rect, const Paint& paint, const CornerRadii& radii,
                         const EdgeWidths& widths);
  void drawBoxShadow(const Rect& element, const CornerRadii& radii, const Shadow& shadow);
  // Each shadow, from the last to the first.
  void drawBoxShadows(const Rect& element, const CornerRadii& radii, std::span<const Shadow> shadows);
  // An arc stroke centred on the radius; degrees clockwise from straight up; a sweep of 360 or
  // more is a full ring.
  void drawArc(Point centre, float radius, float width, float startDegrees, float sweepDegrees,
               const Paint& paint, bool roundCaps);
  // Nothing for two equal points without round caps; a dot with them.
  void drawLine(Point p0, Point p1, float width, const Paint& paint, bool roundCaps);
  // Round-capped segments between consecutive points; closed adds the segment from the last point
  // to the first when there are more than two.
  void drawPolyline(std::span<const Point> points, float width, const Paint& paint, bool closed);
  void fillTriangle(Point p0, Point p1, Point p2, const Paint& paint);
  // The scene's preview texture; uv is x, y, width, height in shares of the texture.
  void drawPreview(const Rect& rect, const Rect& uv, const Color& tint, bool premultiplied);
  // An image from a texture array, one quad per 256-texel tile it touches.
  void drawImage(const Rect& rect, const ImageRef& image, const ImageStyle& style);
  void drawTintedImage(const Rect& rect, const ImageRef& image, const Color& tint, bool alphaMask);
  // One line of text in the rectangle, cut with an ellipsis when wider (unless style.fitWidth
  // squeezes it). Nothing when the font's glyph atlas differs from one already drawn with this
  // frame: a canvas samples one glyph atlas per frame.
  void drawText(const Rect& rect, std::string_view text, const Font& font, const TextStyle& style);
  // Moves the glyph quads whose atlas was reset since they were drawn to their glyphs' new places
  // (or hides them while a glyph has none). True when a quad changed; once per frame before
  // drawing.
  bool refreshGlyphs();

  // Stacks.
  // Intersects the clip with the rectangle's bounds under the current transform (a rotated clip
  // clips to its bounding box). Radii or feathers make it the rounded clip; otherwise the
  // enclosing rounded clip stays in force.
  void pushClip(const Rect& rect, const CornerRadii& radii = {}, const EdgeWidths& feather = {});
  void popClip();
  // Multiplies the opacity by alpha clamped to 0..1.
  void pushOpacity(float alpha);
  void popOpacity();
  // t applies to a point first, then the current transform.
  void pushTransform(const Affine& t);
  void popTransform();
  // The current transform (the top of the stack).
  const Affine& transform() const { return transforms_.back(); }

  // What the renderer and the scene read.
  const std::vector<Shape>& shapes() const { return shapes_; }
  const std::vector<Float4>& data() const { return data_; }
  // Changes with every begin, every appended shape and every glyph repair that changed something.
  std::uint64_t revision() const { return revision_; }
  float width() const { return width_; }
  float height() const { return height_; }
  const std::shared_ptr<GlyphAtlas>& glyphAtlas() const { return glyphAtlas_; }
  std::int32_t backdropCount() const { return backdropCount_; }
  const std::vector<GlyphQuad>& glyphQuads() const { return glyphQuads_; }

private:
  struct ClipEntry {
    Rect bounds;         // axis-aligned clip, canvas pixels
    Rect round;          // the rectangle whose rounded corners and feathered edges clip
    CornerRadii radii;
    EdgeWidths feather;
  };
  struct Effects {
    float brightness = 1.0f;
    float saturation = 1.0f;
  };

  // Degrees to radians as the shader expects them.
  static constexpr float kRadiansPerDegree = 0.017453292f;

  // Two device pixels in local units under the current transform: room for the edge ramp.
  float margin() const;
  ClipEntry topClip() const;
  // The shared tail of the builders: fill, paint kind, gradient entries and paint geometry.
  void applyPaint(Shape& record, const Paint& paint, const Rect& paintBox);
  // Gradient line, centre and radii, or checkerboard origin and cell, for the paint box.
  static Float4 paintGeometry(const Paint& paint, const Rect& paintBox);
  // fillRoundedRect, returning the appended record or null.
  Shape* roundedBox(const Rect& rect, const Paint& paint, const CornerRadii& radii,
                    const EdgeWidths& widths, const Color& borderColor);
  void segment(Point p0, Point p1, float width, const Paint& paint, bool roundCaps);
  // Text: one pass of the laid-out line into the rectangle, and one glyph pass of it.
  struct TextPlacement;
  struct GlyphPass;
  void emitText(const Rect& rect, std::string_view text, const Font& font, const TextStyle& style,
                bool shadow);
  void emitGlyphs(const TextPlacement& place, const GlyphPass& pass);

  std::vector<Shape> shapes_;
  std::shared_ptr<GlyphAtlas> glyphAtlas_;  // set by this frame's text
  std::vector<Float4> data_;
  std::uint64_t revision_ = 0;
  float width_ = 1.0f;
  float height_ = 1.0f;
  std::vector<ClipEntry> clips_;
  std::vector<Affine> transforms_;
  std::vector<float> opacities_;
  std::vector<Effects> effects_;  // nothing pushes it yet: every state carries (1, 1)
  std::int32_t stateIndex_ = -1;  // -1: the state changed and is not written yet
  std::int32_t backdropCount_ = 0;
  Shape culled_;  // handed out for culled shapes
  // The stop colours last encoded into gradient entries, and their entries.
  int encodedCount_ = 0;
  Color encodedFrom_[Paint::kMaxStops];
  Float4 encoded_[Paint::kMaxStops];

  // Text scratch: the last laid-out line, an upper-casing buffer, this frame's glyph quads and
  // the glyph sources they refer to.
  TextLine line_;
  std::string upperCased_;
  std::vector<GlyphQuad> glyphQuads_;
  std::vector<std::shared_ptr<GlyphSource>> glyphSources_;
};

}  // namespace dorv::ui
