// The background stars: a field scattered over the free parts of the 706 x 830 canvas (the cards,
// the header's buttons and the resize grip left out), and fields of the same density on the
// neighbouring tiles that show when the window is wider or taller than the canvas. Both are
// cached: the main field per layout (its 16 avoided rectangles), the tiles until the layout
// changes. Main thread only, like the theme.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "dorv/ui/fonts/Font.h"
#include "dorv/ui/canvas/Rect.h"
#include "editor/controls/CanvasGeometry.h"
#include "editor/scene/SceneData.h"

namespace editor {

inline constexpr int kMainStarCount = 55;
using StarAvoidRects = std::array<dorv::ui::Rect, 16>;

struct StarField {
  std::vector<BackgroundStar> stars;  // at most 55; fewer when the free space runs out
  float freeShare = 0;                // the share of the canvas where stars may go
};

// How a new star finds its nearest neighbour: a uniform grid (what the editor uses) or a scan of
// every star (the reference it must agree with).
enum class StarSearch { Grid, FullScan };

// The main field for these rectangles (pure).
StarField starField(const StarAvoidRects& avoid, StarSearch search = StarSearch::Grid);
// The n stars of tile (tx, ty), which covers x from 706 tx and y from 830 ty (pure).
std::vector<BackgroundStar> tileStarsFor(int tx, int ty, int n,
                                         StarSearch search = StarSearch::Grid);
// The stars of a tile for a main field with this free share: the same density, at most 2750.
int tileStarCount(float freeShare);

// The rectangles the main field avoids, for the current theme; the fonts may be null (not
// loaded).
StarAvoidRects starAvoidRects(const dorv::ui::Font* editorFont, const dorv::ui::Font* titleFont);

// The cached main field; rebuilt (and the layout generation counted up) when the rectangles
// differ from the last build's. The reference stays valid until the next rebuild.
const std::vector<BackgroundStar>& backgroundStars(const StarAvoidRects& avoid);
std::uint64_t starLayoutGeneration();
// The cached stars of tile (tx, ty) (the main field for 0, 0), for the last main field built
// (the null-font rectangles when none was). Valid until the layout changes.
const std::vector<BackgroundStar>& tileStars(int tx, int ty);

// The tiles a view shows around the canvas: columns -columns..columns, rows -rows..rows, at
// most 4 each way.
struct StarTiles {
  int columns = 0;
  int rows = 0;
  bool operator==(const StarTiles&) const = default;
};
StarTiles visibleStarTiles(const EditorFit& fit, float viewHeight);
// Whether a star lies inside the view (3 px of slack) of this fit and height.
bool starVisible(const BackgroundStar& star, const EditorFit& fit, float viewHeight);

}  // namespace editor
