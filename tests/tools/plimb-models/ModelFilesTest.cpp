#include "tools/plimb-models/Models.h"
#include "tools/plimb-models/Triangulate.h"

#include "dorv/model/ModelReader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>

namespace {

using plimb_models::P2;

std::vector<std::uint8_t> readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

const std::vector<plimb_models::ModelFile>& generated() {
  static const auto files = [] {
    std::string error;
    auto made = plimb_models::modelFiles(PLIMB_TITLE_FONT, &error);
    EXPECT_TRUE(made) << error;
    return made.value_or(std::vector<plimb_models::ModelFile>{});
  }();
  return files;
}

TEST(ModelFiles, RegeneratedFilesEqualTheCommittedOnes) {
  ASSERT_EQ(generated().size(), 3u);
  for (const plimb_models::ModelFile& file : generated()) {
    const auto committed = readFile(std::string(PLIMB_MODELS_DIR) + "/" + file.name + ".dorvmdl");
    EXPECT_EQ(file.bytes.size(), committed.size()) << file.name;
    EXPECT_TRUE(file.bytes == committed)
        << file.name << " differs: rebuild the target plimb-models-files and commit editor/models";
  }
}

// Rest plus target k, as read back from the file, gives vowel k's own positions and normals.
TEST(ModelFiles, MouthTargetsGiveEachVowelShape) {
  ASSERT_EQ(generated().size(), 3u);
  const std::optional<dorv::Model> m = dorv::parseModel(generated()[0].bytes);
  ASSERT_TRUE(m);
  const plimb_models::VowelShapes shapes = plimb_models::vowelShapes();
  for (int k = 0; k < 5; ++k) {
    ASSERT_EQ(shapes.positions[k].size(), 3 * m->vertices.size());
    double worstPosition = 0, worstNormal = 0;
    for (const dorv::Model::Primitive& p : m->primitives) {
      for (std::uint32_t v = 0; v < p.vertexCount; ++v) {
        const std::uint32_t at = p.firstVertex + v;
        const dorv::Model::MorphDelta& d = m->morphDeltas[p.firstMorphDelta + k * p.vertexCount + v];
        for (int a = 0; a < 3; ++a) {
          worstPosition = std::max<double>(
              worstPosition,
              std::fabs(m->vertices[at].position[a] + d.position[a] - shapes.positions[k][3 * at + a]));
          worstNormal = std::max<double>(
              worstNormal,
              std::fabs(m->vertices[at].normal[a] + d.normal[a] - shapes.normals[k][3 * at + a]));
        }
      }
    }
    EXPECT_LE(worstPosition, 1e-5) << "vowel " << k;
    EXPECT_LE(worstNormal, 1e-5) << "vowel " << k;
  }
}

TEST(ModelFiles, VowelsDiffer) {
  const plimb_models::VowelShapes shapes = plimb_models::vowelShapes();
  for (int k = 1; k < 5; ++k) {
    EXPECT_NE(shapes.positions[k], shapes.positions[k - 1]) << k;
  }
}

double triangleArea(const std::vector<P2>& pts, const std::vector<std::uint32_t>& tris) {
  double sum = 0;
  for (std::size_t t = 0; t + 2 < tris.size(); t += 3) {
    const P2 a = pts[tris[t]], b = pts[tris[t + 1]], c = pts[tris[t + 2]];
    const double area = ((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)) / 2;
    EXPECT_GT(area, 0) << "clockwise or empty triangle";
    sum += area;
  }
  return sum;
}

// The triangles cover exactly the outline less its holes, all counter-clockwise.
TEST(Triangulate, CoversTheOutlineLessItsHoles) {
  const std::vector<P2> square{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  const std::vector<P2> notch{{0, 0}, {10, 0}, {10, 10}, {5, 4}, {0, 10}};
  const std::vector<P2> hole{{2, 2}, {2, 4}, {4, 4}, {4, 2}};       // clockwise
  const std::vector<P2> rightHole{{6, 6}, {6, 8}, {8, 8}, {8, 6}}; // clockwise
  const struct {
    std::vector<P2> outer;
    std::vector<std::vector<P2>> holes;
    double area;
    std::size_t triangles;
  } cases[] = {
      {square, {}, 100, 2},
      {notch, {}, 70, 3},
      {square, {hole}, 96, 8},
      {square, {hole, rightHole}, 92, 14},
  };
  for (const auto& c : cases) {
    std::vector<P2> pts = c.outer;
    for (const auto& h : c.holes) {
      pts.insert(pts.end(), h.begin(), h.end());
    }
    const auto tris = plimb_models::triangulate(c.outer, c.holes);
    EXPECT_EQ(tris.size(), 3 * c.triangles);
    EXPECT_NEAR(triangleArea(pts, tris), c.area, 1e-9);
  }
}

} // namespace
