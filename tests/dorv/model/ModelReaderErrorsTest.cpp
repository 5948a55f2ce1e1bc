// Every refusal of the model reader: each row is a valid writer-made file with one change, and
// gives exactly its message.
#include "dorv/model/ModelReader.h"

#include "dorv/model/ModelFixtures.h"
#include "dorv/model/ModelMessages.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <set>

namespace {

using dorv::Model;
using dorv::ModelSection;
using namespace model_fixtures;
using Bytes = std::vector<std::uint8_t>;
using Sections = std::vector<ModelSection>;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Version 2 from the full model with one change to the Model.
std::function<Bytes()> model2(std::function<void(Model&)> change) {
  return [change] {
    Model m = fullModel(Kind::Version2);
    change(m);
    return write(m);
  };
}

// Version 2 with one change to its (unfiltered) sections.
std::function<Bytes()> sections2(std::function<void(Sections&)> change) {
  return [change] {
    Sections s = dorv::modelSections(
        fullModel(Kind::Version2),
        {.filterVertices = false, .filterSkin = false, .filterSurface = false, .filterIndices = false});
    change(s);
    return dorv::writeRawModel({"DORVMDL2", std::nullopt, s});
  };
}

// Version 2 with one change to the file's bytes.
std::function<Bytes()> bytes2(std::function<void(Bytes&)> change) {
  return [change] {
    Bytes file = write(fullModel(Kind::Version2));
    change(file);
    return file;
  };
}

// Version 1 with one change to the Model, then one to the file's bytes.
std::function<Bytes()> model1(std::function<void(Model&)> change,
                              std::function<void(Bytes&)> patch = [](Bytes&) {}) {
  return [change, patch] {
    Model m = fullModel(Kind::Version1);
    change(m);
    Bytes file = write1(m);
    patch(file);
    return file;
  };
}

// Version 2 with one value of one section changed.
template <class T>
std::function<Bytes()> poke(std::string_view tag, std::size_t at, T value) {
  return sections2([tag, at, value](Sections& s) { put<T>(section(s, tag).data, at, value); });
}

// Record offsets of version 2 used below.
constexpr std::size_t kMatl = 64, kNode = 204, kAnim = 20, kChan = 24;

struct Row {
  const char* message;
  const char* change;
  std::function<Bytes()> file;
};

std::vector<Row> rows() {
  return {
      {"Not a DORVMDL1 or DORVMDL2 model", "11 bytes",
       [] { return Bytes{'D', 'O', 'R', 'V', 'M', 'D', 'L', '2', 0, 0, 0}; }},
      {"Not a DORVMDL1 or DORVMDL2 model", "83 bytes of version 1",
       [] { Bytes b = write1(Model{}); b.resize(83); return b; }},
      {"Not a DORVMDL1 or DORVMDL2 model", "magic ends in 3", bytes2([](Bytes& b) { b[7] = '3'; })},

      {"Invalid section table", "257 sections", bytes2([](Bytes& b) { put<std::uint32_t>(b, 8, 257); })},
      {"Invalid section table", "table longer than the file",
       [] { return dorv::writeRawModel({"DORVMDL2", 4u, {}}); }},

      {"Section out of bounds", "unknown tag at offset 14",
       sections2([](Sections& s) { s.push_back(rawSection("ABCD", 0, {}, 14u)); })},
      {"Section out of bounds", "inside the table",
       sections2([](Sections& s) {
         ModelSection& w = section(s, "WGHT");
         w.offset = 16u;
         w.size = static_cast<std::uint32_t>(w.data.size());
         w.data.clear();
       })},
      {"Section out of bounds", "past the end",
       sections2([](Sections& s) { section(s, "VERT").size = 0x7fffffffu; })},
      {"Section out of bounds", "offset + size wraps 32 bits",
       sections2([](Sections& s) { s.push_back(rawSection("ABCD", 0, {}, 0xfffffff0u, 0x20u)); })},

      {"Section repeated", "VERT twice, once filtered",
       sections2([](Sections& s) { s.push_back(section(s, "VERT")); s.back().tag = "vERT"; })},
      {"Section cannot be filtered", "mESH", sections2([](Sections& s) { section(s, "MESH").tag = "mESH"; })},

      {"Textures given twice", "TEXR and IMGS", sections2([](Sections& s) {
         s.push_back(rawSection("IMGS", 1, {4, 0, 0, 0, 1, 0, 0, 0, 9, 0, 0, 0}));
       })},

      {"Model counts are too large", "a section count", sections2([](Sections& s) {
         section(s, "WGHT").count = 0x4000001;
       })},
      {"Model counts are too large", "a version-1 count",
       model1([](Model&) {}, [](Bytes& b) { put<std::uint32_t>(b, 8 + 4 * 5, 0x4000001); })},

      {"Invalid texture size", "edge 4097", poke<std::uint32_t>("TEXR", 0, 4097)},
      {"Invalid texture size", "257 layers", sections2([](Sections& s) { section(s, "TEXR").count = 257; })},
      {"Invalid texture size", "layers with edge 0", poke<std::uint32_t>("TEXR", 0, 0)},
      {"Invalid texture size", "more than 256 MiB", sections2([](Sections& s) {
         put<std::uint32_t>(section(s, "TEXR").data, 0, 4096);
         section(s, "TEXR").count = 5;
       })},
      {"Invalid texture size", "version-1 edge 4097",
       model1([](Model&) {}, [](Bytes& b) { put<std::uint32_t>(b, 8 + 4 * 7, 4097); })},
      {"Invalid texture size", "version-1 layers with edge 0", model1(
           [](Model& m) { m.texels.clear(); m.textureSize = m.textureLayers = 0; },
           [](Bytes& b) { put<std::uint32_t>(b, 8 + 4 * 8, 1); })},

      {"Model size does not match its header", "one byte more",
       model1([](Model&) {}, [](Bytes& b) { b.push_back(0); })},

      {"Skin vertices must match the vertices", "one short", model2([](Model& m) { m.skinVertices.pop_back(); })},
      {"Skin vertices must match the vertices", "version 1", model1([](Model& m) { m.skinVertices.pop_back(); })},
      {"Surface vertices must match the vertices", "one short",
       model2([](Model& m) { m.surfaceVertices.pop_back(); })},

      {"Indices must be 16 or 32 bits", "count 3, size 9", sections2([](Sections& s) {
         section(s, "INDX") = rawSection("INDX", 3, Bytes(9, 0));
       })},

      {"Section size does not match its count", "MATL records of 66 bytes",
       sections2([](Sections& s) { section(s, "MATL").data.resize(2 * 66); })},
      {"Section size does not match its count", "PRIM one byte long",
       sections2([](Sections& s) { section(s, "PRIM").data.push_back(0); })},
      {"Section size does not match its count", "TEXR one byte short",
       sections2([](Sections& s) { section(s, "TEXR").data.pop_back(); })},
      {"Section size does not match its count", "NODE count x 204 wraps 32 bits to the size",
       sections2([](Sections& s) {
         // 21,053,762 x 204 = 2^32 + 152.
         section(s, "NODE").count = 21053762;
         section(s, "NODE").data.resize(152);
       })},

      {"Model ranges overlap too much", "primitives over one long index range", [] {
         Model m;
         m.vertices.resize(3);
         for (int i = 0; i < 1000; ++i) {
           m.indices.insert(m.indices.end(), {0, 1, 2});
         }
         m.materials.resize(1);
         for (int i = 0; i < 100; ++i) {
           m.primitives.push_back({.indexCount = 3000, .vertexCount = 3, .material = 0});
         }
         return write(m);
       }},
      {"Model ranges overlap too much", "animations sharing a long channel", sections2([](Sections& s) {
         // 2,000 animations over the cubic rotation channel, lengthened to 400 keys.
         Model m = fullModel(Kind::Common);
         Model::Channel& c = m.animations[0].channels[1];
         c.times.assign(400, 0.0f);
         c.values.clear();
         for (int k = 0; k < 400; ++k) {
           c.values.insert(c.values.end(), {0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0});
         }
         s = dorv::modelSections(m);
         Bytes& anim = section(s, "ANIM").data;
         const Bytes second(anim.begin() + kAnim, anim.end());
         for (int i = 0; i < 2000; ++i) {
           anim.insert(anim.end(), second.begin(), second.end());
           put<std::uint32_t>(anim, anim.size() - kAnim + 8, 1);
         }
         section(s, "ANIM").count += 2000;
       })},

      {"Vertex values must be finite", "position NaN", model2([](Model& m) { m.vertices[2].position[1] = kNaN; })},
      {"Vertex values must be finite", "uv infinite", model2([](Model& m) { m.vertices[7].uv[0] = -kInf; })},
      {"Vertex values must be finite", "version-1 emissive infinite",
       model1([](Model& m) { m.vertices[3].emissive[2] = kInf; })},

      {"Vertex texture layer out of range", "layer 2 of 2", model1([](Model& m) { m.vertices[0].layer = 2; })},
      {"Vertex texture layer out of range", "layer 0.5", model1([](Model& m) { m.vertices[1].layer = 0.5f; })},
      {"Vertex texture layer out of range", "layer -2", model1([](Model& m) { m.vertices[1].layer = -2; })},

      {"Skin weights must be finite", "version-1 weight NaN",
       model1([](Model& m) { m.skinVertices[6].weights[3] = kNaN; })},

      {"Invalid surface vertex", "tangent infinite", model1([](Model& m) { m.surfaceVertices[0].tangent[3] = kInf; })},
      {"Invalid surface vertex", "normal scale NaN", model1([](Model& m) { m.surfaceVertices[0].normalScale = kNaN; })},
      {"Invalid surface vertex", "normal layer 2 of 2", model1([](Model& m) { m.surfaceVertices[5].normalLayer = 2; })},
      {"Invalid surface vertex", "emissive layer 1.5",
       model1([](Model& m) { m.surfaceVertices[5].emissiveLayer = 1.5f; })},

      {"Morph deltas must be finite", "a normal delta", model2([](Model& m) { m.morphDeltas[15].normal[2] = kNaN; })},
      {"Morph deltas must be finite", "version 1", model1([](Model& m) { m.morphDeltas[0].position[0] = kInf; })},

      {"Material name out of bounds", "length wraps 32 bits", poke<std::uint32_t>("MATL", kMatl + 4, 0xffffffffu)},
      {"Material factors must be finite", "roughness infinite", model2([](Model& m) { m.materials[1].roughness = kInf; })},
      {"Material factors must be finite", "occlusion 1.5", model2([](Model& m) { m.materials[1].occlusion = 1.5f; })},
      {"Material factors must be finite", "occlusion below 0", model2([](Model& m) { m.materials[0].occlusion = -0.25f; })},
      {"Material factors must be finite", "occlusion NaN", model2([](Model& m) { m.materials[0].occlusion = kNaN; })},
      {"Material texture layer out of range", "layer 2 of 2", model2([](Model& m) { m.materials[0].baseColorLayer = 2; })},
      {"Material texture layer out of range", "layer -2", model2([](Model& m) { m.materials[1].emissiveLayer = -2; })},

      {"Invalid primitive material flags", "flags 32", poke<std::uint32_t>("PRIM", 16, 32)},
      {"Invalid primitive material flags", "alpha mode 3", model2([](Model& m) { m.primitives[1].alphaMode = 3; })},
      {"Invalid primitive material flags", "cutoff NaN", model2([](Model& m) { m.primitives[0].alphaCutoff = kNaN; })},
      {"Skinned primitive without skin vertices", "no SKIN", model2([](Model& m) { m.skinVertices.clear(); })},
      {"Surface maps without surface vertices", "no SURF", model2([](Model& m) { m.surfaceVertices.clear(); })},
      {"Primitive material out of range", "material -1", model2([](Model& m) { m.primitives[1].material = -1; })},
      {"Primitive material out of range", "material 2 of 2", model2([](Model& m) { m.primitives[0].material = 2; })},
      {"Primitive range out of bounds", "index count not a multiple of 3",
       model2([](Model& m) { m.primitives[1].indexCount = 4; })},
      {"Primitive range out of bounds", "indices past the end", model2([](Model& m) { m.primitives[1].firstIndex = 9; })},
      {"Primitive range out of bounds", "firstIndex + indexCount wraps 32 bits",
       model2([](Model& m) { m.primitives[1].firstIndex = 0xfffffffd; m.primitives[1].indexCount = 3; })},
      {"Primitive range out of bounds", "vertices past the end", model2([](Model& m) { m.primitives[1].firstVertex = 5; })},
      {"Primitive range out of bounds", "vertexCount x morphTargetCount wraps 32 bits", model2([](Model& m) {
         m.primitives[0].vertexCount = 2;
         m.primitives[0].morphTargetCount = 0x80000000u;
       })},
      {"Primitive range out of bounds", "firstMorphDelta + deltas wraps 32 bits",
       model2([](Model& m) { m.primitives[1].firstMorphDelta = 0xfffffffau; })},
      {"Index outside its primitive's vertices", "every index below firstVertex",
       model2([](Model& m) { m.primitives[0].firstVertex = 4; })},
      {"Index outside its primitive's vertices", "one index below the range",
       model2([](Model& m) { m.indices[7] = 3; })},
      {"Skinned vertices need weights", "weights all 0",
       model2([](Model& m) { std::fill_n(m.skinVertices[1].weights, 4, 0.0f); })},
      {"Skinned vertices need weights", "version-1 negative weight", model1([](Model& m) {
         m.skinVertices[2].weights[0] = -1;
         m.skinVertices[2].weights[1] = 2;
       })},

      {"Mesh name out of bounds", "extras past the strings", poke<std::uint32_t>("MESH", 12, 0x10000)},
      {"Invalid mesh", "bounds infinite", model2([](Model& m) { m.meshes[0].boundsMax[1] = kInf; })},
      {"Invalid mesh", "primitives past the end", model2([](Model& m) { m.meshes[0].primitiveCount = 3; })},
      {"Invalid mesh", "firstWeight + weightCount wraps 32 bits", poke<std::uint32_t>("MESH", 52, 0xffffffffu)},
      {"Primitives must match their mesh's morph targets", "one target fewer",
       model2([](Model& m) { m.primitives[1].morphTargetCount = 1; })},

      {"Node name out of bounds", "name past the strings", poke<std::uint32_t>("NODE", kNode + 0, 0x7fffffff)},
      {"Node parents must precede their children", "its own parent", model2([](Model& m) { m.nodes[1].parent = 1; })},
      {"Node parents must precede their children", "parent -2", model2([](Model& m) { m.nodes[0].parent = -2; })},
      {"Node mesh out of range", "mesh 1 of 1", model2([](Model& m) { m.nodes[1].mesh = 1; })},
      {"Node skin out of range", "skin 1 of 1", model2([](Model& m) { m.nodes[1].skin = 1; })},
      {"Node skin out of range", "skin -2", model2([](Model& m) { m.nodes[0].skin = -2; })},
      {"Node weights must match its mesh's morph targets", "one weight of two",
       model2([](Model& m) { m.nodes[1].weights = {1}; })},
      {"Node weights must match its mesh's morph targets", "weights without a mesh",
       model2([](Model& m) { m.nodes[0].weights = {1, 2}; })},
      {"Node weights must match its mesh's morph targets", "range past the weights",
       poke<std::uint32_t>("NODE", kNode + 28, 3)},
      {"Node transforms must be finite", "translation NaN", model2([](Model& m) { m.nodes[1].translation[0] = kNaN; })},
      {"Node transforms must be finite", "matrix infinite", model2([](Model& m) { m.nodes[0].matrix[15] = kInf; })},
      {"Node transforms must be finite", "model matrix NaN", model2([](Model& m) { m.nodes[1].modelMatrix[3] = kNaN; })},
      {"Node transforms must be finite", "scale infinite", model2([](Model& m) { m.nodes[1].scale[2] = -kInf; })},
      {"Node rotations must not be zero", "(0, 0, 0, 0)", model2([](Model& m) { std::fill_n(m.nodes[0].rotation, 4, 0.0f); })},
      {"Node rotations must not be zero", "components summing to 4e-7",
       model2([](Model& m) { std::fill_n(m.nodes[1].rotation, 4, 1e-7f); })},

      {"Invalid light", "outer cone 1.5708", model2([](Model& m) { m.lights[0].outerCone = 1.5708f; })},
      {"Invalid light", "kind 3", model2([](Model& m) { m.lights[0].kind = 3; })},
      {"Invalid light", "node 2 of 2", model2([](Model& m) { m.lights[0].node = 2; })},
      {"Invalid light", "negative intensity", model2([](Model& m) { m.lights[0].intensity = -1; })},
      {"Invalid light", "range infinite", model2([](Model& m) { m.lights[0].range = kInf; })},
      {"Invalid light", "colour NaN", model2([](Model& m) { m.lights[0].color[2] = kNaN; })},
      {"Invalid light", "inner above outer", model2([](Model& m) { m.lights[0].innerCone = 0.75f; })},
      {"Invalid light", "inner below 0", model2([](Model& m) { m.lights[0].innerCone = -0.125f; })},

      {"Skin name out of bounds", "length past the strings", poke<std::uint32_t>("SKNS", 4, 0x1000)},
      {"Invalid skin", "no joints", poke<std::uint32_t>("SKNS", 12, 0)},
      {"Invalid skin", "joints past the end", poke<std::uint32_t>("SKNS", 8, 1)},
      {"Invalid skin", "skeleton 2 of 2", model2([](Model& m) { m.skins[0].skeleton = 2; })},
      {"Invalid joint", "node 2 of 2", model2([](Model& m) { m.skins[0].joints[1] = 2; })},
      {"Invalid joint", "matrix NaN", model2([](Model& m) { m.skins[0].inverseBindMatrices[20] = kNaN; })},
      {"Invalid joint index", "joint 2 of a two-joint skin", model2([](Model& m) {
         m.skinVertices[2].joints[2] = 2;
         m.skinVertices[2].weights[2] = 0.25f;
       })},

      {"Animation name out of bounds", "offset past the strings", poke<std::uint32_t>("ANIM", kAnim, 0x10000)},
      {"Invalid animation", "duration -1", model2([](Model& m) { m.animations[1].duration = -1; })},
      {"Invalid animation", "duration NaN", model2([](Model& m) { m.animations[0].duration = kNaN; })},
      {"Invalid animation", "channels past the end", poke<std::uint32_t>("ANIM", kAnim + 12, 2)},
      {"Invalid animation channel", "path 4", poke<std::uint32_t>("CHAN", 4, 4)},
      {"Invalid animation channel", "interpolation 3", poke<std::uint32_t>("CHAN", kChan + 8, 3)},
      {"Invalid animation channel", "no keys", poke<std::uint32_t>("CHAN", 16, 0)},
      {"Invalid animation channel", "node 2 of 2", poke<std::uint32_t>("CHAN", 0, 2)},
      {"Invalid animation channel", "keys past the end", poke<std::uint32_t>("CHAN", 3 * kChan + 12, 8)},
      {"Weights channel without morph targets", "on a node without a mesh",
       poke<std::uint32_t>("CHAN", 2 * kChan, 0)},
      {"Animation values out of bounds", "one value short",
       model2([](Model& m) { m.animations[1].channels[0].values.pop_back(); })},
      {"Animation keys must be finite", "a value NaN", model2([](Model& m) { m.animations[0].channels[2].values[1] = kNaN; })},
      {"Animation keys must be finite", "a time infinite", model2([](Model& m) { m.animations[1].channels[0].times[0] = kInf; })},
      {"Animation times must not decrease", "1 after 2",
       model2([](Model& m) { m.animations[0].channels[0].times = {0, 2, 1}; })},
      {"Animation rotations must not be zero", "a cubic key's value", model2([](Model& m) {
         std::fill_n(m.animations[0].channels[1].values.begin() + 4, 4, 0.0f);
       })},

      {"Morph weights must be finite", "a mesh weight", model2([](Model& m) { m.meshes[0].weights[1] = kNaN; })},

      {"Texture images expand too far", "one 4096-texel layer from a few bytes", model2([](Model& m) {
         m.textureSize = 4096;
         m.textureLayers = 1;
         m.texels.clear();
         m.images = std::make_shared<const Bytes>(Bytes{4, 0, 0, 0, 1, 2, 3, 4});
         m.materials[0].normalLayer = m.materials[1].metallicRoughnessLayer = -1;
       })},
      {"Texture image out of bounds", "2 bytes after the edge word", model2([](Model& m) {
         m.textureLayers = 1;
         m.texels.clear();
         m.images = std::make_shared<const Bytes>(Bytes{1, 0});
         m.materials[0].normalLayer = m.materials[1].metallicRoughnessLayer = -1;
       })},
      {"Texture image out of bounds", "an entry longer than the data", model2([](Model& m) {
         m.texels.clear();
         m.images = std::make_shared<const Bytes>(Bytes{9, 0, 0, 0, 1, 2});
       })},
      {"Dorv was built without WebP", "one good entry", model2([](Model& m) {
         m.textureLayers = 1;
         m.texels.clear();
         m.images = std::make_shared<const Bytes>(Bytes{3, 0, 0, 0, 1, 2, 3, 0});
         m.materials[0].normalLayer = m.materials[1].metallicRoughnessLayer = -1;
       })},
  };
}

TEST(ModelReaderErrors, EachChangeGivesExactlyItsMessage) {
  for (const Row& row : rows()) {
    SCOPED_TRACE(std::string(row.message) + " (" + row.change + ")");
    ASSERT_TRUE(model_messages::known(row.message)) << "not a reader message";
    const Bytes file = row.file();
    for (const bool keep : {false, true}) {
      std::string error = "stale";
      EXPECT_FALSE(dorv::parseModel(file, &error, keep).has_value());
      EXPECT_EQ(error, row.message) << "keepImagesEncoded " << keep;
    }
    EXPECT_FALSE(dorv::parseModel(file, nullptr).has_value()) << "no message wanted";
  }
}

TEST(ModelReaderErrors, EveryMessageHasARow) {
  std::set<std::string> covered;
  for (const Row& row : rows()) {
    covered.insert(row.message);
  }
  for (const std::string_view message : model_messages::kAll) {
    // A decoder that refuses an entry needs WebP support, which this build has not.
    if (message == "Invalid texture image") {
      continue;
    }
    EXPECT_TRUE(covered.count(std::string(message))) << message;
  }
}

TEST(ModelReaderErrors, TheUnchangedFixturesAreRead) {
  for (const auto& file : {write(fullModel(Kind::Version2)), write1(fullModel(Kind::Version1)),
                           sections2([](Sections&) {})()}) {
    std::string error;
    EXPECT_TRUE(dorv::parseModel(file, &error).has_value()) << error;
  }
}

} // namespace
