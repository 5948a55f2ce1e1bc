/*
 * Each case starts from a shipped model, changes one thing, writes the result back to bytes and
 * passes those bytes to the loader, so the checks meet a readable file and not just an edited
 * Model. A table row carries the change and the message it must cause, and an empty message means
 * the load must succeed. The last test feeds bytes the reader refuses and expects the reader's own
 * text behind a prefix naming the model.
 */
#include "editor/scene/EmbeddedModelChecks.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "dorv/model/ModelReader.h"
#include "dorv/model/writer/ModelWriter.h"
#include "editor/scene/EmbeddedModels.h"

namespace {

using dorv::Model;

Model shipped(const char* name) {
  std::optional<Model> model = dorv::parseModel(editor::embeddedModel(name));
  EXPECT_TRUE(model) << name;
  return model ? std::move(*model) : Model{};
}

std::vector<std::uint8_t> written(const Model& model) {
  std::string error;
  std::optional<std::vector<std::uint8_t>> bytes = dorv::writeModel(model, {}, &error);
  EXPECT_TRUE(bytes) << error;
  return bytes ? std::move(*bytes) : std::vector<std::uint8_t>{};
}

// The mouth with four morph targets: the last one's deltas and weights left out.
void dropLastTarget(Model& m) {
  // A primitive's deltas lie target after target, vertexCount entries each, so its last target is
  // the tail of its block. With 5 targets and 100 vertices the first 400 of 500 entries are
  // copied.
  std::vector<Model::MorphDelta> deltas;
  for (Model::Primitive& p : m.primitives) {
    // The new start is the length before this primitive's copy. It goes into firstMorphDelta only
    // after the insert, which still needs the old offset into the old array.
    const std::uint32_t first = std::uint32_t(deltas.size());
    p.morphTargetCount -= 1;
    deltas.insert(deltas.end(), m.morphDeltas.begin() + p.firstMorphDelta,
                  m.morphDeltas.begin() + p.firstMorphDelta + p.morphTargetCount * p.vertexCount);
    p.firstMorphDelta = first;
  }
  m.morphDeltas = std::move(deltas);
  m.meshes[0].weights.resize(4);
  for (Model::Node& node : m.nodes) {
    // An empty list has to stay empty: resize would fill it with four zeros.
    if (!node.weights.empty()) node.weights.resize(4);
  }
}

TEST(EmbeddedModelChecks, EachCheckPassesOrFailsWithItsMessage) {
  const std::string mouthMisfit(editor::kMouthMisfit);
  const struct Case {
    const char* what;
    const char* name;  // the model it is read as
    std::function<void(Model&)> change;
    std::string message;  // empty: passes
  } cases[] = {
      {"shipped mouth", "mouth", [](Model&) {}, ""},
      {"shipped knob", "knob", [](Model&) {}, ""},
      {"shipped name", "name", [](Model&) {}, ""},
      {"mouth extras with white space inside the member", "mouth",
       [](Model& m) {
         m.meshes[0].extras = "{ \"targetNames\" :\n [ \"A\", \"E\",\t\"I\", \"O\", \"U\" ] }";
       },
       ""},
      {"vowels in the order A, E, I, U, O", "mouth",
       [](Model& m) { m.meshes[0].extras = R"({"targetNames":["A","E","I","U","O"]})"; },
       mouthMisfit},
      {"four weights", "mouth", dropLastTarget, mouthMisfit},
      {"two meshes", "mouth", [](Model& m) { m.meshes.push_back(m.meshes[0]); }, mouthMisfit},
      {"no node shows mesh 0", "mouth", [](Model& m) { m.nodes[0].mesh = -1; }, mouthMisfit},
      {"knob without its pointer", "knob",
       [](Model& m) { m.materials[m.findMaterial("Knob Pointer")].name = "Knob Tip"; },
       std::string(editor::kKnobMisfit)},
      {"name with two meshes", "name", [](Model& m) { m.meshes.push_back(m.meshes[0]); },
       std::string(editor::kNameMisfit)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Model model = shipped(c.name);
    c.change(model);
    const std::vector<std::uint8_t> bytes = written(model);
    // Seeded so that a loader that fails without setting a message shows up as "untouched" in the
    // comparison. Rows that pass don't look at the message.
    std::string message = "untouched";
    const std::optional<Model> loaded = editor::loadEmbeddedModel(bytes, c.name, &message);
    EXPECT_EQ(loaded.has_value(), c.message.empty());
    if (!c.message.empty()) EXPECT_EQ(message, c.message);
  }
}

TEST(EmbeddedModelChecks, GarbageGivesTheReadersMessageAfterTheModelsName) {
  const std::vector<std::uint8_t> garbage = {'n', 'o', 't', ' ', 'a', ' ', 'm', 'o', 'd', 'e', 'l'};
  // The reader's text is fetched first and not spelled out, so a new wording there doesn't break
  // this test.
  std::string reader;
  ASSERT_FALSE(dorv::parseModel(garbage, &reader));
  std::string message;
  EXPECT_FALSE(editor::parseEmbeddedModel(garbage, "mouth", &message));
  EXPECT_EQ(message, "Plimb editor: the mouth model: " + reader);
  EXPECT_FALSE(editor::loadEmbeddedModel(garbage, "mouth", &message));
  EXPECT_EQ(message, "Plimb editor: the mouth model: " + reader);
}

}  // namespace
