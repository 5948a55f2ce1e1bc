// What the editor's model layer gives the model renderer: the picture's areas, the cameras of
// the mouth, the knobs and the name, the three-light rig and the default view, the material
// overrides, the knobs' placement with their pointer lights, and the colouring of the name.
// Pure functions of the models, the theme colours and the editor's knob records.
#pragma once

#include <array>
#include <span>
#include <vector>

#include "dorv/model/Model.h"
#include "dorv/model/ModelMath.h"
#include "dorv/model/ModelView.h"
#include "dorv/ui/canvas/Color.h"
#include "editor/scene/ModelColours.h"

namespace editor {

// One knob look the editor paints; 23 slots.
struct KnobInstance {
  float angle = 0;                     // the pointer's angle in degrees, -135 to 135
  dorv::ui::Color colour{1, 1, 1, 1};  // the pointer's accent, linear RGBA
  bool large = false;
  bool highlighted = false;            // hovered or being turned
  bool shown = false;                  // drawn this frame
  float size = 0;                      // canvas pixels; 0 follows `large`
  bool operator==(const KnobInstance&) const = default;
};

inline constexpr int kKnobSlots = 23;
inline constexpr float kDefaultNameHeight = 27;  // the default theme's kNameHeight

// ---- The picture's layout, in editor pixels: 240 x 368.
struct AreaRect {
  float x, y, width, height;
};
inline constexpr float kPictureWidth = 240;
inline constexpr float kPictureHeight = 368;
AreaRect modelImageMouthRect();
AreaRect modelImageNameRect(float nameHeight);
AreaRect modelImageLargeNameRect(float nameHeight);
AreaRect modelImageKnobArea();
AreaRect modelImageKnobRect(int index);  // the 48 x 48 cell of knob `index`

// An area's rectangle in the 3-times supersampled target at pixel ratio `ratio`.
struct TargetRect {
  int x, y, width, height;
  float aspect() const { return height > 0 ? float(width) / float(height) : 1.0f; }
};
TargetRect supersampledRect(const AreaRect& area, float ratio);

// ---- Lights and the view.
// Key, fill and rim: directional, angular radius 0.08, no shadows; the rim light in kRimLight.
std::array<dorv::SceneLight, 3> editorLights(const ModelColours& colours, float rimIntensity,
                                             float rimStrength);
// The view every model of the editor starts from; the caller fills viewProjection and eye.
dorv::ModelView defaultModelView(std::span<const dorv::SceneLight> lights,
                                 const ModelColours& colours);

// A reverse-depth perspective projection: depth 1 at `near`, 0 at `far` (0 at infinity when
// `far` is infinite).
dorv::Mat4 perspective(float fovY, float aspect, float near, float far);

struct ModelCamera {
  dorv::Vec3 eye{};
  dorv::Mat4 viewProjection{};
};
// The mouth seen from the front and a little above, its bounds (every vowel's) filling the area.
ModelCamera mouthCamera(const dorv::Box& bounds, float aspect);
// The name seen from the front and a little below.
ModelCamera nameCamera(const dorv::Box& bounds, float aspect);
// The knob area looked at straight on: orthographic, 12 x 12 units, world z 10 at depth 1 and
// -10 at depth 0.
ModelCamera knobCamera();

// ---- Models.
// Bounds of all vertices.
dorv::Box modelBounds(const dorv::Model& model);
// Bounds of the rest shape and of every morph target at full weight.
dorv::Box boundsWithMorphs(const dorv::Model& model);
// x range of the vertices of the primitives with this material; empty (min above max) for none.
std::array<float, 2> materialRangeX(const dorv::Model& model, int material);
// x and y of the centre of the material's vertices and their top z plus 0.09.
dorv::Vec3 pointerCentre(const dorv::Model& model, int pointerMaterial);
// Colours every vertex of the letters from violet at minX to pink at maxX.
void colourName(dorv::Model& model, int lettersMaterial, float minX, float maxX,
                const dorv::ui::Color& violet, const dorv::ui::Color& pink);

// ---- Materials: copies of the model's with the theme's colours (indices below 0 are skipped).
std::vector<dorv::ModelMaterial> mouthMaterials(std::span<const dorv::ModelMaterial> materials,
                                                int lips, int inside, int tongue,
                                                const ModelColours& colours);
std::vector<dorv::ModelMaterial> nameMaterials(std::span<const dorv::ModelMaterial> materials,
                                               int letters, int edge, const ModelColours& colours);
// Writes one knob's list over `out` (a copy of the model's materials).
void knobMaterials(std::vector<dorv::ModelMaterial>& out,
                   std::span<const dorv::ModelMaterial> materials, int cap, int pointer,
                   const KnobInstance& knob, const ModelColours& colours);

// ---- Knobs.
struct KnobPlacement {
  dorv::Mat4 transform{};
  float scale = 1;
  dorv::SceneLight pointerLight{};
};
// Knob `index` in its cell of the knob area, turned by its angle, tilted 14 degrees, scaled by
// its size, with a point light at its pointer.
KnobPlacement placeKnob(const KnobInstance& knob, int index, const dorv::Vec3& pointerCentre);

} // namespace editor
