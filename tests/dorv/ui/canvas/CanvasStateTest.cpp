// The canvas frame, record appending with culling, and the clip, opacity and transform stacks with
// the clip states they write.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "CanvasExpect.h"
#include "dorv/ui/canvas/Canvas.h"

namespace {

using canvastest::near4;
using namespace dorv::ui;

// Each test builds a small frame by hand and reads back what the canvas recorded: shapes in one
// list, clip states in another, linked by the index a shape carries in placement.w. Stack calls
// made between draws change what the next drawn shape refers to, so the order of push, draw and
// pop is the thing under test. A state is written when a shape is drawn, not when a stack changes,
// which is why the tests draw a shape before they look at clip or opacity. Calling begin drops the
// lists and the stacks and opens a new frame.
const Color kRed{1.0f, 0.0f, 0.0f, 1.0f};

// The five clip-state entries of a record.
struct State {
  // The fields follow the order of the entries in the data list. bounds and round hold left, top,
  // right and bottom edges, not a position with a size: the rectangle (20, 20, 100, 60) is stored
  // as (20, 20, 120, 80). The combined opacity is effects.x.
  Float4 bounds, round, radii, feather, effects;
};
// placement.w holds the index of the state's first entry as a float, so it is converted before
// use, and the four entries after it belong to the same state.
State stateOf(const Canvas& canvas, const Shape& shape) {
  const auto at = static_cast<std::size_t>(shape.placement.w);
  const auto& d = canvas.data();
  EXPECT_LE(at + 5, d.size());
  return {d[at], d[at + 1], d[at + 2], d[at + 3], d[at + 4]};
}

// A canvas is 1 x 1 before its first begin. Sizes below one pixel and NaN are raised to 1 for each
// side on its own: (-5, 300) gives 1 x 300.
TEST(Canvas, BeginStartsAFrameOfAtLeastOnePixel) {
  Canvas canvas;
  EXPECT_EQ(canvas.width(), 1.0f);
  EXPECT_EQ(canvas.height(), 1.0f);
  EXPECT_EQ(canvas.transform(), Affine{});
  const struct {
    float w, h, expectedW, expectedH;
  } sizes[] = {{0.0f, 0.0f, 1.0f, 1.0f},
               {-5.0f, 300.0f, 1.0f, 300.0f},
               {std::numeric_limits<float>::quiet_NaN(), 0.5f, 1.0f, 1.0f},
               {706.0f, 830.0f, 706.0f, 830.0f}};
  for (const auto& s : sizes) {
    // Read before the shape is drawn, so the expected step of 2 covers both the shape and begin;
    // the pushed transform adds nothing to the revision.
    const std::uint64_t before = canvas.revision();
    canvas.fillRect({0.0f, 0.0f, 1.0f, 1.0f}, kRed);
    // Left pushed on purpose: begin itself has to bring the transform back to the identity.
    canvas.pushTransform(Affine::translation(5.0f, 5.0f));
    canvas.begin(s.w, s.h);
    EXPECT_EQ(canvas.width(), s.expectedW);
    EXPECT_EQ(canvas.height(), s.expectedH);
    EXPECT_TRUE(canvas.shapes().empty());
    EXPECT_TRUE(canvas.data().empty());
    EXPECT_EQ(canvas.transform(), Affine{});
    EXPECT_EQ(canvas.revision(), before + 2);  // the shape, then begin
    EXPECT_EQ(canvas.glyphAtlas(), nullptr);
  }
  // The frame's clip is the whole canvas.
  canvas.fillRect({-10.0f, -10.0f, 20.0f, 20.0f}, kRed);
  ASSERT_EQ(canvas.shapes().size(), 1u);
  // The last size of the loop, 706 x 830, is still in force. The shape hangs over the top left
  // corner, yet the state describes the clip and not the shape, so its bounds start at (0, 0).
  const State state = stateOf(canvas, canvas.shapes()[0]);
  EXPECT_TRUE(near4(state.bounds, {0.0f, 0.0f, 706.0f, 830.0f}));
  EXPECT_TRUE(near4(state.round, {0.0f, 0.0f, 706.0f, 830.0f}));
  EXPECT_TRUE(near4(state.radii, {}));
  EXPECT_TRUE(near4(state.feather, {}));
  EXPECT_TRUE(near4(state.effects, {1.0f, 1.0f, 1.0f, 0.0f}));
}

TEST(Canvas, PushAppendsADefaultRecordInTheCurrentTransform) {
  Canvas canvas;
  canvas.begin(200.0f, 100.0f);
  canvas.pushTransform({0.5f, 0.25f, -0.25f, 0.5f, 30.0f, 40.0f});
  // The reference points into the shape list, which is a vector, so all checks on it come before
  // the next push, which may move the records.
  Shape& s = canvas.push(Shape::kSpeechBubble, {1.0f, 2.0f, 3.0f, 4.0f});
  ASSERT_TRUE(canvas.appended(s));
  EXPECT_TRUE(near4(s.quad, {1.0f, 2.0f, 3.0f, 4.0f}));
  // The matrix is split over two fields: the four linear terms go here, the translation (30, 40)
  // goes to placement.xy. placement.z is the shape's kind and placement.w its state index.
  EXPECT_TRUE(near4(s.transform, {0.5f, 0.25f, -0.25f, 0.5f}));
  EXPECT_TRUE(near4(s.placement, {30.0f, 40.0f, 4.0f, 0.0f}));
  for (const Float4* f : {&s.box, &s.radii, &s.box2, &s.radii2, &s.paint, &s.geometry, &s.uv, &s.texture, &s.params}) {
    EXPECT_TRUE(near4(*f, {}));
  }
  EXPECT_TRUE(near4(s.fill, {1.0f, 1.0f, 1.0f, 1.0f}));
  EXPECT_TRUE(near4(s.stroke, {}));
  EXPECT_EQ(canvas.backdropCount(), 0);
  canvas.push(Shape::kBackdrop, {0.0f, 0.0f, 10.0f, 10.0f});
  canvas.push(Shape::kCursorIcon, {0.0f, 0.0f, 10.0f, 10.0f});
  // Two of the four records in the frame are backdrops, so the count has to skip the other kinds,
  // and begin sets it back to 0.
  canvas.push(Shape::kBackdrop, {0.0f, 0.0f, 10.0f, 10.0f});
  EXPECT_EQ(canvas.backdropCount(), 2);
  EXPECT_EQ(canvas.shapes().size(), 4u);
  canvas.begin(200.0f, 100.0f);
  EXPECT_EQ(canvas.backdropCount(), 0);
}

TEST(Canvas, CulledShapesAppendNothingAndKeepTheRevision) {
  Canvas canvas;
  canvas.begin(400.0f, 300.0f);
  // The clip covers x from 100 to 200 and y from 100 to 150. A shape that merely touches an edge
  // shares no area with it and is dropped: one starting at x = 200 is culled, one starting at 199
  // is kept.
  canvas.pushClip({100.0f, 100.0f, 100.0f, 50.0f});
  const struct {
    const char* name;
    Rect rect;
    float opacity;
    bool drawn;
  } cases[] = {
      {"inside", {120.0f, 110.0f, 10.0f, 10.0f}, 1.0f, true},
      {"overlapping the left edge", {95.0f, 110.0f, 10.0f, 10.0f}, 1.0f, true},
      {"one pixel over the right edge", {199.0f, 110.0f, 10.0f, 10.0f}, 1.0f, true},
      {"outside on the right", {250.0f, 110.0f, 10.0f, 10.0f}, 1.0f, false},
      {"outside above", {120.0f, 10.0f, 10.0f, 10.0f}, 1.0f, false},
      {"touching the right edge", {200.0f, 110.0f, 10.0f, 10.0f}, 1.0f, false},
      {"touching the bottom edge", {120.0f, 150.0f, 10.0f, 10.0f}, 1.0f, false},
      {"touching the left edge", {90.0f, 110.0f, 10.0f, 10.0f}, 1.0f, false},
      {"touching the top edge", {120.0f, 90.0f, 10.0f, 10.0f}, 1.0f, false},
      {"under opacity 0", {120.0f, 110.0f, 10.0f, 10.0f}, 0.0f, false},
      {"empty", {120.0f, 110.0f, 0.0f, 10.0f}, 1.0f, false},
  };
  for (const auto& c : cases) {
    // Pushing an opacity, even 1, makes the next drawn shape write a new state. A culled shape
    // therefore meets a pending state here, and the unchanged data size shows that it was not
    // written.
    canvas.pushOpacity(c.opacity);
    const std::size_t shapes = canvas.shapes().size();
    const std::size_t data = canvas.data().size();
    const std::uint64_t revision = canvas.revision();
    Shape& s = canvas.push(Shape::kBox, c.rect);
    EXPECT_EQ(canvas.appended(s), c.drawn) << c.name;
    EXPECT_EQ(canvas.shapes().size(), shapes + (c.drawn ? 1 : 0)) << c.name;
    EXPECT_EQ(canvas.revision(), revision + (c.drawn ? 1 : 0)) << c.name;
    if (!c.drawn) {
      EXPECT_EQ(canvas.data().size(), data) << c.name;  // no state written either
    }
    canvas.popOpacity();
  }
  // A clip that became empty culls everything, even a shape covering it.
  canvas.pushClip({300.0f, 0.0f, 10.0f, 10.0f});
  // Clips intersect: x from 300 to 310 has nothing in common with 100 to 200, so no area is left.
  const std::size_t shapes = canvas.shapes().size();
  canvas.fillRect({0.0f, 0.0f, 400.0f, 300.0f}, kRed);
  EXPECT_EQ(canvas.shapes().size(), shapes);
  // The scratch record a culled push returns starts from the default every time.
  Shape& scratch = canvas.push(Shape::kBox, {0.0f, 0.0f, 1.0f, 1.0f});
  // Changes the scratch record so that a value left over from this push would show up in the next
  // one.
  scratch.fill = kRed;
  Shape& again = canvas.push(Shape::kBox, {0.0f, 0.0f, 1.0f, 1.0f});
  EXPECT_FALSE(canvas.appended(again));
  EXPECT_TRUE(near4(again.fill, {1.0f, 1.0f, 1.0f, 1.0f}));
}

// Culling has to use the bounds after the transform. Untransformed, both rectangles lie at or
// above y = 0 and would be dropped, while the rotation brings the first one into the canvas.
TEST(Canvas, ARotatedShapeIsCulledByItsBounds) {
  Canvas canvas;
  canvas.begin(100.0f, 100.0f);
  const float h = std::sqrt(0.5f);
  canvas.pushTransform({h, h, -h, h, 0.0f, 0.0f});  // 45 degrees about the origin
  // The square (10, -10, 10, 10) rotates to x from 0 to 14.1 and y from -7.07 to 7.07: it overlaps.
  canvas.fillRect({10.0f, -10.0f, 10.0f, 10.0f}, kRed);
  // (10, -30, 10, 10) rotates to y from -21.2 to -7.07: outside.
  canvas.fillRect({10.0f, -30.0f, 10.0f, 10.0f}, kRed);
  EXPECT_EQ(canvas.shapes().size(), 1u);
}

TEST(Canvas, OpacityMultipliesClampsAndRestores) {
  Canvas canvas;
  canvas.begin(100.0f, 100.0f);
  const Rect r{0.0f, 0.0f, 10.0f, 10.0f};
  // Draws a shape first because the state is written with it; the last record then refers to the
  // opacity now on top of the stack.
  const auto opacityOfNext = [&] {
    canvas.fillRect(r, kRed);
    return stateOf(canvas, canvas.shapes().back()).effects.x;
  };
  canvas.pushOpacity(0.5f);
  canvas.pushOpacity(0.5f);
  EXPECT_FLOAT_EQ(opacityOfNext(), 0.25f);
  canvas.popOpacity();
  EXPECT_FLOAT_EQ(opacityOfNext(), 0.5f);
  canvas.pushOpacity(3.0f);
  EXPECT_FLOAT_EQ(opacityOfNext(), 0.5f);  // 3 acts as 1
  canvas.popOpacity();
  canvas.popOpacity();
  canvas.popOpacity();  // surplus: the frame's opacity stays
  canvas.popOpacity();
  EXPECT_FLOAT_EQ(opacityOfNext(), 1.0f);
  canvas.pushOpacity(std::numeric_limits<float>::quiet_NaN());  // acts as 0
  // Opacity 0 culls the shape, so there is no new state to read. The helper would return the one
  // of the previous shape, and the list size is compared instead.
  const std::size_t shapes = canvas.shapes().size();
  canvas.fillRect(r, kRed);
  EXPECT_EQ(canvas.shapes().size(), shapes);
}

TEST(Canvas, ShapesShareAStateUntilAStackChanges) {
  Canvas canvas;
  canvas.begin(100.0f, 100.0f);
  const Rect r{0.0f, 0.0f, 10.0f, 10.0f};
  canvas.fillRect(r, kRed);
  canvas.fillRect(r, kRed);
  canvas.pushTransform(Affine::translation(5.0f, 5.0f));  // transforms live in the records
  canvas.fillRect(r, kRed);
  canvas.popTransform();
  const auto& s = canvas.shapes();
  ASSERT_EQ(s.size(), 3u);
  // Three shapes, one state: the index stays 0 and the data list holds five entries in all.
  EXPECT_EQ(s[0].placement.w, 0.0f);
  EXPECT_EQ(s[1].placement.w, 0.0f);
  EXPECT_EQ(s[2].placement.w, 0.0f);
  EXPECT_EQ(canvas.data().size(), 5u);

  // A push and its pop with nothing drawn between still make the next shape write a new state.
  canvas.pushOpacity(0.5f);
  canvas.popOpacity();
  canvas.fillRect(r, kRed);
  // States are appended five entries at a time, so the indices run 0, 5, 10, 15 as new ones are
  // asked for.
  EXPECT_EQ(canvas.shapes().back().placement.w, 5.0f);
  canvas.pushClip(r);
  canvas.popClip();
  canvas.fillRect(r, kRed);
  EXPECT_EQ(canvas.shapes().back().placement.w, 10.0f);
  canvas.popClip();  // a surplus pop also asks for a new state, with the same content
  canvas.fillRect(r, kRed);
  EXPECT_EQ(canvas.shapes().back().placement.w, 15.0f);
  EXPECT_EQ(canvas.data().size(), 20u);
  for (std::size_t i = 0; i < 5; ++i) {
    // Compares the first state with the fourth, entry by entry and exactly: the same stacks must
    // give the same values.
    EXPECT_EQ(canvas.data()[i], canvas.data()[15 + i]);
  }
}

TEST(Canvas, ClipStatesCarryTheInnermostRoundedClip) {
  Canvas canvas;
  canvas.begin(400.0f, 300.0f);
  // Covers the whole canvas, so no fill is culled whichever clip is active.
  const Rect r{0.0f, 0.0f, 400.0f, 300.0f};
  canvas.pushTransform(Affine::scaleAbout(2.0f, 2.0f, {0.0f, 0.0f}));
  // In canvas pixels: (20, 20, 100, 60), radii x2 then fitted against 100 x 60: (60, 20, 0, 0)
  // needs tl + bl = 60 <= 60 and tl + tr = 80 <= 100, so they stay.
  canvas.pushClip({10.0f, 10.0f, 50.0f, 30.0f}, {30.0f, 10.0f, 0.0f, 0.0f}, {1.0f, 2.0f, 3.0f, 4.0f});
  // Popped before anything is drawn: the clip was converted to canvas pixels when it was pushed,
  // so the scale no longer matters to it. The feather was doubled as well, from (1, 2, 3, 4) to
  // (2, 4, 6, 8).
  canvas.popTransform();
  canvas.fillRect(r, kRed);
  canvas.pushClip({50.0f, 0.0f, 400.0f, 45.0f});  // a plain clip inside: the rounded one stays
  // The bounds shrink to the overlap of x 50 to 450 and y 0 to 45 with the clip outside, which
  // gives (50, 20, 120, 45).
  canvas.fillRect(r, kRed);
  canvas.pushClip({0.0f, 0.0f, 400.0f, 300.0f}, {200.0f, 0.0f, 0.0f, 0.0f}, {});  // a new rounded clip
  // The bounds still come from the intersection of the whole stack, while round, radii and feather
  // are replaced by those of the new clip.
  canvas.fillRect(r, kRed);
  canvas.popClip();
  canvas.popClip();
  canvas.popClip();
  canvas.fillRect(r, kRed);
  const auto& s = canvas.shapes();
  ASSERT_EQ(s.size(), 4u);
  const struct {
    State expected;
  } cases[] = {
      {{{20.0f, 20.0f, 120.0f, 80.0f}, {20.0f, 20.0f, 120.0f, 80.0f}, {60.0f, 20.0f, 0.0f, 0.0f},
        {2.0f, 4.0f, 6.0f, 8.0f}, {1.0f, 1.0f, 1.0f, 0.0f}}},
      {{{50.0f, 20.0f, 120.0f, 45.0f}, {20.0f, 20.0f, 120.0f, 80.0f}, {60.0f, 20.0f, 0.0f, 0.0f},
        {2.0f, 4.0f, 6.0f, 8.0f}, {1.0f, 1.0f, 1.0f, 0.0f}}},
      // Radii fitted against 400 x 300: 200 + 0 <= 400 and 200 + 0 <= 300: unchanged; no feather.
      {{{50.0f, 20.0f, 120.0f, 45.0f}, {0.0f, 0.0f, 400.0f, 300.0f}, {200.0f, 0.0f, 0.0f, 0.0f},
        {0.0f, 0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f, 0.0f}}},
      {{{0.0f, 0.0f, 400.0f, 300.0f}, {0.0f, 0.0f, 400.0f, 300.0f}, {}, {}, {1.0f, 1.0f, 1.0f, 0.0f}}},
  };
  for (std::size_t i = 0; i < 4; ++i) {
    const State got = stateOf(canvas, s[i]);
    const State& want = cases[i].expected;
    EXPECT_TRUE(near4(got.bounds, want.bounds)) << i;
    EXPECT_TRUE(near4(got.round, want.round)) << i;
    EXPECT_TRUE(near4(got.radii, want.radii)) << i;
    EXPECT_TRUE(near4(got.feather, want.feather)) << i;
    EXPECT_TRUE(near4(got.effects, want.effects)) << i;
  }
}

TEST(Canvas, TransformsComposeAndSurplusPopsAreHarmless) {
  Canvas canvas;
  canvas.begin(100.0f, 100.0f);
  canvas.pushTransform(Affine::translation(10.0f, 20.0f));
  // On x the scale is 2x - 5 and the outer move adds 10, giving 2x + 5; on y the move of 20 gives
  // 2y + 15. Applied in the other order the translation would be doubled too.
  canvas.pushTransform(Affine::scaleAbout(2.0f, 2.0f, {5.0f, 5.0f}));
  // Scaled about (5, 5) first, then moved by (10, 20): (5, 5) lands on (15, 25).
  EXPECT_EQ(canvas.transform(), (Affine{2.0f, 0.0f, 0.0f, 2.0f, 5.0f, 15.0f}));
  EXPECT_EQ(canvas.transform().apply({5.0f, 5.0f}), (Point{15.0f, 25.0f}));
  canvas.fillRect({0.0f, 0.0f, 4.0f, 4.0f}, kRed);
  EXPECT_TRUE(near4(canvas.shapes().back().transform, {2.0f, 0.0f, 0.0f, 2.0f}));
  EXPECT_TRUE(near4(canvas.shapes().back().placement, {5.0f, 15.0f, 0.0f, 0.0f}));
  canvas.popTransform();
  EXPECT_EQ(canvas.transform(), Affine::translation(10.0f, 20.0f));
  // One transform is still pushed, so the first pop is a real one. The later ones, and the clip
  // and opacity pops, find nothing to remove and must leave the frame's own entries in place.
  for (int i = 0; i < 3; ++i) {
    canvas.popTransform();
    canvas.popClip();
    canvas.popOpacity();
  }
  EXPECT_EQ(canvas.transform(), Affine{});
  canvas.fillRect({0.0f, 0.0f, 4.0f, 4.0f}, kRed);
  const State state = stateOf(canvas, canvas.shapes().back());
  EXPECT_TRUE(near4(state.bounds, {0.0f, 0.0f, 100.0f, 100.0f}));
  EXPECT_TRUE(near4(state.effects, {1.0f, 1.0f, 1.0f, 0.0f}));
}

}  // namespace
