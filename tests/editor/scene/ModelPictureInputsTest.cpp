/*
 * Pins down the rules that decide how big the model picture is and when it must be drawn or
 * recoloured again. Sizes come from the pixel ratio, with a supersampled target three times as
 * large each way. The redraw tests start from one set of inputs, change a single field in a copy
 * and ask whether the difference is noticed; having no earlier state must count as a change.
 */
#include "editor/scene/ModelPictureInputs.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using editor::ModelPictureInputs;

TEST(ModelPictureInputs, PictureAndTargetSizesFollowThePixelRatio) {
  const struct {
    float ratio;
    int width, height;
  } cases[] = {
      {1.0f, 240, 368},
      {1.5f, 360, 552},
      {1.25f, 300, 460},  // 240 x 1.25, 368 x 1.25
      {0.001f, 0, 0},     // round(0.24) and round(0.368): nothing to draw
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ratio);
    const editor::PictureSize size = editor::pictureSize(c.ratio);
    EXPECT_EQ(size.width, c.width);
    EXPECT_EQ(size.height, c.height);
    // Only the last row is empty. Both its sides round to 0, so the width alone can tell.
    EXPECT_EQ(size.empty(), c.width == 0);
    // The supersampled target is the whole picture's area, three times.
    const editor::TargetRect target = editor::supersampledRect(
        {0, 0, editor::kPictureWidth, editor::kPictureHeight}, c.ratio);
    // At ratio 1.25 the target is 900 by 1380.
    EXPECT_EQ(target.width, 3 * c.width);
    EXPECT_EQ(target.height, 3 * c.height);
  }
}

TEST(ModelPictureInputs, KnobScaleFollowsSizeThenLargeFlag) {
  const struct {
    float size;
    bool large;
    float scale;
  } cases[] = {{0, false, 0.625f}, {30, false, 1.5f}, {0, true, 1.0f}, {30, true, 1.5f}};
  for (const auto& c : cases) {
    editor::KnobInstance knob;
    knob.size = c.size;
    knob.large = c.large;
    EXPECT_FLOAT_EQ(editor::placeKnob(knob, 0, {0, 0, 0}).scale, c.scale) << c.size << c.large;
  }
}

TEST(ModelPictureInputs, AnyChangedInputDrawsAgain) {
  ModelPictureInputs base;
  base.weights = {0, 0, 1, 0, 0};
  base.themeGeneration = 3;
  // All knobs start as shown, so the row that sets shown to false is a real change.
  for (editor::KnobInstance& k : base.knobs) k.shown = true;
  EXPECT_TRUE(editor::pictureChanged(std::nullopt, base));
  EXPECT_FALSE(editor::pictureChanged(base, base));

  // The knob rows use indices from 0 to 22, so a comparison that looks only at the first few knobs
  // would be caught.
  const struct {
    const char* what;
    std::function<void(ModelPictureInputs&)> change;
  } cases[] = {
      {"knob angle", [](ModelPictureInputs& in) { in.knobs[7].angle = 12; }},
      {"knob colour", [](ModelPictureInputs& in) { in.knobs[0].colour.g = 0.5f; }},
      {"knob large", [](ModelPictureInputs& in) { in.knobs[22].large = true; }},
      {"knob highlighted", [](ModelPictureInputs& in) { in.knobs[3].highlighted = true; }},
      {"knob shown", [](ModelPictureInputs& in) { in.knobs[18].shown = false; }},
      {"knob size", [](ModelPictureInputs& in) { in.knobs[5].size = 17; }},
      {"weight", [](ModelPictureInputs& in) { in.weights[2] = 0.99f; }},
      {"colour", [](ModelPictureInputs& in) { in.colours.rimLight.b += 0.01f; }},
      {"kNameHeight", [](ModelPictureInputs& in) { in.nameHeight = 28; }},
      {"theme generation", [](ModelPictureInputs& in) { ++in.themeGeneration; }},
  };
  for (const auto& c : cases) {
    // A fresh copy for each row, so that no earlier change can hide one that goes unnoticed.
    ModelPictureInputs changed = base;
    c.change(changed);
    EXPECT_TRUE(editor::pictureChanged(base, changed)) << c.what;
  }
}

TEST(ModelPictureInputs, OnlyTheNamesTwoColoursAskForRecolouring) {
  const editor::ModelColours colours = editor::defaultModelColours();
  // The order is violet, then pink; swapped, the unchanged case below would ask for colouring.
  const editor::NameColours coloured{colours.nameViolet, colours.namePink};
  EXPECT_TRUE(editor::nameNeedsColour(std::nullopt, colours));
  EXPECT_FALSE(editor::nameNeedsColour(coloured, colours));

  editor::ModelColours pink = colours;
  pink.namePink.r *= 0.5f;
  EXPECT_TRUE(editor::nameNeedsColour(coloured, pink));
  editor::ModelColours violet = colours;
  violet.nameViolet.b *= 0.5f;
  EXPECT_TRUE(editor::nameNeedsColour(coloured, violet));
  editor::ModelColours other = colours;
  // The cap's colour is no part of the name, so changing it must not cost a recolouring, though it
  // does call for a new picture.
  other.knobCap.r *= 0.5f;
  EXPECT_FALSE(editor::nameNeedsColour(coloured, other));
}

}  // namespace
