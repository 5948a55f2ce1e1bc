// The model layer's cameras, lights, view, material overrides, knob placement and the name's
// colouring, on the embedded models and the default theme's colours.
#include "editor/scene/ModelViews.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <optional>

#include "dorv/model/ModelReader.h"
#include "editor/scene/EmbeddedModels.h"
#include "editor/scene/ModelColours.h"

namespace {

using dorv::Mat4;
using dorv::Model;
using dorv::Vec3;
using dorv::Vec4;
using editor::KnobInstance;

Model parsedModel(const char* name) {
  std::optional<Model> model = dorv::parseModel(editor::embeddedModel(name));
  EXPECT_TRUE(model) << name;
  return model ? std::move(*model) : Model{};
}

// Matrices are stored column by column: element (row, column) is at 4 * column + row and the
// translation at 12 to 14. The result keeps its w, and the caller divides if it needs to.
Vec4 transformPoint(const Mat4& m, const Vec3& p) {
  Vec4 out{};
  for (int row = 0; row < 4; ++row) {
    out[row] = m[row] * p[0] + m[4 + row] * p[1] + m[8 + row] * p[2] + m[12 + row];
  }
  return out;
}

// Inside the clip volume with depth 0..1.
bool inView(const Mat4& viewProjection, const Vec3& p) {
  const Vec4 c = transformPoint(viewProjection, p);
  // Compares with w where one might divide by it. Testing w > 0 first rejects points behind a
  // perspective eye, which a division could mirror back into view.
  return c[3] > 0 && std::fabs(c[0]) <= c[3] && std::fabs(c[1]) <= c[3] && c[2] >= 0 &&
         c[2] <= c[3];
}

TEST(ModelViews, DefaultColoursAreTheDefaultThemes) {
  const editor::ModelColours colours = editor::defaultModelColours();
  // Compared exactly, so the defaults must come from the same HSL numbers by the same conversion.
  EXPECT_EQ(colours.nameViolet, dorv::ui::Color::fromHsl(271.9f, 100, 73.3f, 1));
  EXPECT_EQ(colours.namePink, dorv::ui::Color::fromHsl(331.9f, 100, 72.7f, 1));
  EXPECT_EQ(colours.knobCap, dorv::ui::Color::fromHsl(282.2f, 4, 27.7f, 1));
  EXPECT_EQ(colours.track, dorv::ui::Color::fromHsl(280.8f, 5.9f, 23.3f, 1));
  // Lips violet, tongue pink: red above blue for the tongue, below it for the lips.
  EXPECT_LT(colours.mouthLips.r, colours.mouthLips.b);
  EXPECT_GT(colours.mouthTongue.r, colours.mouthTongue.b);
}

TEST(ModelViews, AreasInTheSupersampledTarget) {
  struct Case {
    editor::AreaRect area;
    float ratio;
    editor::TargetRect expected;
  };
  // An area is multiplied by 3 times the ratio and then rounded. Knob 7 is in row 1, column 2 of a
  // grid of five 48-unit cells a row, starting at y = 64: x = 96 and y = 112, times 3.75 gives 360
  // and 420, with a side of 180.
  const Case cases[] = {
      {editor::modelImageMouthRect(), 1, {0, 0, 360, 192}},
      {editor::modelImageNameRect(27), 1, {360, 0, 243, 81}},
      {editor::modelImageLargeNameRect(27), 1, {0, 912, 390, 129}},  // 129.6 and 43.2 rounded
      {editor::modelImageKnobArea(), 1.5f, {0, 288, 1080, 1080}},
      {editor::modelImageKnobRect(22), 1, {288, 768, 144, 144}},
      {editor::modelImageKnobRect(7), 1.25f, {360, 420, 180, 180}},
  };
  for (const Case& c : cases) {
    const editor::TargetRect got = editor::supersampledRect(c.area, c.ratio);
    EXPECT_EQ(got.x, c.expected.x);
    EXPECT_EQ(got.y, c.expected.y);
    EXPECT_EQ(got.width, c.expected.width);
    EXPECT_EQ(got.height, c.expected.height);
  }
}

TEST(ModelViews, ReverseDepthPerspective) {
  const Mat4 m = editor::perspective(0.8f, 2, 8, 32);
  // Depth runs backwards: the near plane at z = -8 maps to 1 and the far plane at -32 to 0. The
  // camera looks along -z, hence the negative points.
  for (const auto& [z, depth] : {std::pair{-8.0f, 1.0f}, std::pair{-32.0f, 0.0f}}) {
    const Vec4 c = transformPoint(m, {0, 0, z});
    EXPECT_NEAR(c[2] / c[3], depth, 1e-6f);
  }
  EXPECT_NEAR(m[0] * 2, m[5], 1e-6f);  // x scale f / aspect
  const Mat4 infinite = editor::perspective(0.8f, 1, 0.5f, INFINITY);
  // At the near plane w is 0.5, the distance from the eye, so the division turns clip z into
  // depth.
  EXPECT_NEAR(transformPoint(infinite, {0, 0, -0.5f})[2] / 0.5f, 1, 1e-6f);
  EXPECT_EQ(transformPoint(infinite, {0, 0, -1e30f})[2], 0.5f);  // depth 0.5 / 1e30: 0 at infinity
}

TEST(ModelViews, TheCamerasFrameTheirModels) {
  const Model mouth = parsedModel("mouth");
  const dorv::Box vowels = editor::boundsWithMorphs(mouth);
  const dorv::Box rest = editor::modelBounds(mouth);
  // The box over the vowels may not be smaller than the rest shape's on the sides looked at here.
  EXPECT_LE(vowels.min[0], rest.min[0]);
  EXPECT_GE(vowels.max[1], rest.max[1]);
  // The mouth's target is 360 by 192, so the aspect is 1.875. A camera made for another ratio
  // could cut off the sides.
  const float aspect = editor::supersampledRect(editor::modelImageMouthRect(), 1).aspect();
  const editor::ModelCamera mouthView = editor::mouthCamera(vowels, aspect);
  // Every vertex of every vowel at full weight.
  for (const Model::Primitive& primitive : mouth.primitives) {
    for (uint32_t t = 0; t < primitive.morphTargetCount; ++t) {
      for (uint32_t k = 0; k < primitive.vertexCount; ++k) {
        const float* p = mouth.vertices[primitive.firstVertex + k].position;
        const float* d =
            mouth.morphDeltas[primitive.firstMorphDelta + t * primitive.vertexCount + k].position;
        // Deltas are offsets from the rest position and have to be added to it. The check is fatal
        // so that a bad camera gives one failure and not one for each vertex.
        ASSERT_TRUE(inView(mouthView.viewProjection, {p[0] + d[0], p[1] + d[1], p[2] + d[2]}));
      }
    }
  }
  EXPECT_FLOAT_EQ(mouthView.eye[2], 16);

  const Model name = parsedModel("name");
  const dorv::Box letters = editor::modelBounds(name);
  // 3 is the ratio of the 243 by 81 name area above.
  const editor::ModelCamera nameView = editor::nameCamera(letters, 3);
  for (const Model::Vertex& v : name.vertices) {
    ASSERT_TRUE(inView(nameView.viewProjection, {v.position[0], v.position[1], v.position[2]}));
  }

  const editor::ModelCamera knobs = editor::knobCamera();
  // The knob view spans -6 to 6 each way, which is five cells of 2.4, and z from 10 at depth 1
  // down to -10 at depth 0. So (6, 6, 10) is its upper right near corner.
  const Vec4 top = transformPoint(knobs.viewProjection, {6, 6, 10});
  EXPECT_NEAR(top[0], 1, 1e-4f);
  EXPECT_NEAR(top[1], 1, 1e-4f);
  EXPECT_NEAR(top[2], 1, 1e-4f);
  EXPECT_NEAR(transformPoint(knobs.viewProjection, {0, 0, -10})[2], 0, 1e-4f);
}

TEST(ModelViews, TheLightRigAndTheDefaultView) {
  const editor::ModelColours colours = editor::defaultModelColours();
  const auto lights = editor::editorLights(colours, 2.4f, 0.6f);
  for (const dorv::SceneLight& light : lights) {
    const Vec3& d = light.direction;
    // The squared length is enough here: it is 1 exactly when the length is.
    EXPECT_NEAR(d[0] * d[0] + d[1] * d[1] + d[2] * d[2], 1, 1e-6f);
    EXPECT_EQ(light.kind, dorv::SceneLight::kDirectional);
    EXPECT_FLOAT_EQ(light.radius, 0.08f);
    EXPECT_FALSE(light.castsShadows);
  }
  // The order of the lights matters. The first two have fixed strengths; the third is the rim
  // light and takes the two numbers passed in, 2.4 as intensity and 0.6 as rim.
  EXPECT_FLOAT_EQ(lights[0].intensity, 3.2f);
  EXPECT_FLOAT_EQ(lights[1].intensity, 0.9f);
  EXPECT_EQ(lights[2].color, (Vec3{colours.rimLight.r, colours.rimLight.g, colours.rimLight.b}));
  EXPECT_FLOAT_EQ(lights[2].intensity, 2.4f);
  EXPECT_FLOAT_EQ(lights[2].rim, 0.6f);

  const dorv::ModelView view = editor::defaultModelView(lights, colours);
  EXPECT_EQ(view.lights.size(), 3u);
  EXPECT_EQ(view.sky, (Vec3{colours.skyLight.r, colours.skyLight.g, colours.skyLight.b}));
  EXPECT_FLOAT_EQ(view.environmentStrength, 0.08f);
  EXPECT_FLOAT_EQ(view.sunDisc, 0.02f);
  EXPECT_EQ(view.fogDensity, 0);
  EXPECT_EQ(view.reflectStrength, 0);
  EXPECT_FLOAT_EQ(view.volumeDistance, 24);
}

TEST(ModelViews, MaterialOverrides) {
  const editor::ModelColours colours = editor::defaultModelColours();
  const Model mouth = parsedModel("mouth");
  const int lips = mouth.findMaterial("Mouth Lips");
  const int inside = mouth.findMaterial("Mouth Inside");
  // The -1 stands for a material that isn't to be changed, here the tongue. The list keeps the
  // model's order and length, so material indices stay valid in it.
  const auto mouthList = editor::mouthMaterials(mouth.materials, lips, inside, -1, colours);
  ASSERT_EQ(mouthList.size(), mouth.materials.size());
  EXPECT_EQ(mouthList[lips].baseColor[0], colours.mouthLips.r);
  EXPECT_EQ(mouthList[lips].baseColor[3], mouth.materials[lips].baseColor[3]);  // alpha kept
  const int tongue = mouth.findMaterial("Mouth Tongue");
  EXPECT_EQ(mouthList[tongue].baseColor[0], mouth.materials[tongue].baseColor[0]);  // not asked

  const Model knob = parsedModel("knob");
  const int cap = knob.findMaterial("Knob Cap");
  const int pointer = knob.findMaterial("Knob Pointer");
  std::vector<dorv::ModelMaterial> list;
  // Fields not named keep their defaults.
  const KnobInstance hot{.angle = 30, .colour = {1, 0.5f, 0.25f, 1}, .highlighted = true};
  editor::knobMaterials(list, knob.materials, cap, pointer, hot, colours);
  // Highlighting multiplies the cap's colour by 1.45.
  EXPECT_FLOAT_EQ(list[cap].baseColor[1], colours.knobCap.g * 1.45f);
  EXPECT_FLOAT_EQ(list[pointer].baseColor[1], 0.5f);
  // The pointer also glows in its own colour, at 0.8 of it: blue 0.25 gives 0.2.
  EXPECT_FLOAT_EQ(list[pointer].emissive[2], 0.2f);

  const Model name = parsedModel("name");
  const int letters = name.findMaterial("Name Letters");
  const int edge = name.findMaterial("Name Edge");
  const auto nameList = editor::nameMaterials(name.materials, letters, edge, colours);
  // The expected value is above 1, so the override must not be clamped to the usual colour range.
  EXPECT_FLOAT_EQ(nameList[letters].baseColor[2], 1.3f);
  EXPECT_EQ(nameList[edge].baseColor[0], colours.track.r);
}

TEST(ModelViews, KnobsSitInTheirCellsWithAPointerLight) {
  const Model knob = parsedModel("knob");
  const Vec3 centre = editor::pointerCentre(knob, knob.findMaterial("Knob Pointer"));
  EXPECT_NEAR(centre[0], 0, 1e-3f);
  EXPECT_GT(centre[1], 0.3f);  // the pointer lies along +y
  struct Case {
    KnobInstance knob;
    int index;
    float scale;
    float x, y;
  };
  // Cell centres are 2.4 apart, from -4.8 to 4.8, five to a row, and y falls as the rows go down.
  // Index 22 is row 4, column 2, so x = 0 and y = -4.8.
  const Case cases[] = {
      {{.size = 0}, 0, 0.625f, -4.8f, 4.8f},
      {{.large = true}, 4, 1.0f, 4.8f, 4.8f},
      {{.size = 30}, 22, 1.5f, 0.0f, -4.8f},
  };
  for (const Case& c : cases) {
    const editor::KnobPlacement placed = editor::placeKnob(c.knob, c.index, centre);
    EXPECT_FLOAT_EQ(placed.scale, c.scale);
    EXPECT_NEAR(placed.transform[12], c.x, 1e-5f);
    EXPECT_NEAR(placed.transform[13], c.y, 1e-5f);
    // The light grows with its knob: the intensity by the square of the scale, the range in
    // proportion. At scale 0.625 that is about 0.078 and 0.75.
    EXPECT_FLOAT_EQ(placed.pointerLight.intensity, 0.2f * c.scale * c.scale);
    EXPECT_FLOAT_EQ(placed.pointerLight.range, 1.2f * c.scale);
    EXPECT_EQ(placed.pointerLight.kind, dorv::SceneLight::kPoint);
  }
  // A turn of 90 degrees moves the pointer (along +y) to +x; the tilt lifts the top toward -z.
  const editor::KnobPlacement turned = editor::placeKnob({.angle = 90, .large = true}, 12, centre);
  const Vec3 light = turned.pointerLight.position;
  EXPECT_NEAR(light[0] - turned.transform[12], centre[1], 1e-4f);
  // The quarter turn takes (x, y) to (y, -x), so the height before the tilt is -centre[0]. The
  // tilt of 0.2443461 radians, 14 degrees, then mixes in the pointer's z.
  EXPECT_NEAR(light[1] - turned.transform[13], std::cos(0.2443461f) * -centre[0] +
                                                   std::sin(0.2443461f) * centre[2],
              1e-4f);
}

TEST(ModelViews, TheNameRunsFromVioletToPink) {
  Model name = parsedModel("name");
  const int letters = name.findMaterial("Name Letters");
  const auto range = editor::materialRangeX(name, letters);
  // The ends must differ, or there would be no width to spread the two colours over.
  ASSERT_LT(range[0], range[1]);
  const editor::ModelColours colours = editor::defaultModelColours();
  // Writes into the vertices of the model itself, which is why name isn't const here.
  editor::colourName(name, letters, range[0], range[1], colours.nameViolet, colours.namePink);
  // These point into the model's vertex array and hold only as long as it isn't resized.
  const Model::Vertex* left = nullptr;
  const Model::Vertex* right = nullptr;
  for (const Model::Primitive& primitive : name.primitives) {
    if (primitive.material != letters) continue;
    for (uint32_t k = 0; k < primitive.vertexCount; ++k) {
      const Model::Vertex& vertex = name.vertices[primitive.firstVertex + k];
      // The null test comes first, so the first letter vertex seeds both ends.
      if (!left || vertex.position[0] < left->position[0]) left = &vertex;
      if (!right || vertex.position[0] > right->position[0]) right = &vertex;
    }
  }
  ASSERT_TRUE(left && right);
  EXPECT_NEAR(left->color[0], colours.nameViolet.r, 1e-5f);
  EXPECT_NEAR(left->color[2], colours.nameViolet.b, 1e-5f);
  EXPECT_NEAR(right->color[0], colours.namePink.r, 1e-5f);
  EXPECT_NEAR(right->color[2], colours.namePink.b, 1e-5f);
  // The edge keeps its own vertex colours.
  const int edge = name.findMaterial("Name Edge");
  for (const Model::Primitive& primitive : name.primitives) {
    if (primitive.material == edge && primitive.vertexCount > 0) {
      EXPECT_EQ(name.vertices[primitive.firstVertex].color[0], 1.0f);
    }
  }
}

} // namespace
