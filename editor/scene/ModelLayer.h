// The editor's three 3D models (the mouth, the knob drawn once for every shown dial, and the
// product's name) rendered into one small picture that the editor's canvas shows as its preview
// texture. Each model is drawn into its own area of a 3-times supersampled target; the shrink
// pass then averages every 3 x 3 block into the picture. The picture is drawn again only when its
// inputs change.
//
//   state         entered by                              left by
//   constructed   construction (models read and checked)  initialize
//   compiling     initialize with some model loaded        the compiler's answer
//   compiled      pipelines ready: models uploaded         release
//   failed        a pipeline failed: no renderers          release
//   released      release (device loss; models kept)       initialize
//
// Main thread only, on the thread that owns the device; the compiler's answers arrive inside the
// owner's processing of GPU events.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "dorv/gpu/webgpu.h"
#include "dorv/model/Model.h"
#include "dorv/model/ModelMath.h"
#include "dorv/model/ModelMaterial.h"
#include "dorv/model/ModelView.h"
#include "dorv/model/renderer/ModelRendererOptions.h"
#include "editor/display/SceneTheme.h"
#include "editor/scene/ModelPictureInputs.h"
#include "editor/scene/ModelViews.h"

namespace dorv {
class ModelRenderer;
class PipelineCompiler;
class UiCanvasRenderer;
struct GpuModel;
struct ModelInstance;
}  // namespace dorv

namespace editor {

// The options the layer's model renderers are made with, without the pipeline hooks: shadow
// maps of 1024 with blur 1 and 3 cascades, reversed depth, sRGB output, no volumes, glow, normals
// or motion.
dorv::ModelRendererOptions modelLayerRendererOptions();

class ModelLayer {
public:
  // The theme values to draw with, asked for once per drawn frame.
  using ThemeSource = std::function<ModelTheme()>;
  // The bytes of the model file called "mouth", "knob" or "name"; empty for none.
  using ModelSource = std::function<std::span<const std::uint8_t>(std::string_view)>;

  // Reads and checks the three models (mouth, knob, name); a model that fails is logged at
  // error level and left out. `theme` defaults to the editor's theme in force, `models` to the
  // embedded files.
  explicit ModelLayer(ThemeSource theme = {}, ModelSource models = {});
  ModelLayer(const ModelLayer&) = delete;
  ModelLayer& operator=(const ModelLayer&) = delete;
  ~ModelLayer();

  // Starts compiling the pipelines of the loaded models on `device` (nothing when none loaded).
  // `onReady` is called when the compiler has answered and the models are uploaded (or not),
  // and again when a model is dropped later.
  void initialize(WGPUDevice device, std::function<void()> onReady);
  // Draws the picture for this frame into `encoder` and makes it the canvas renderer's preview;
  // `knobs` holds the 23 knob records. Does nothing while no model is on the GPU, or for a
  // ratio that makes the picture empty.
  void draw(WGPUCommandEncoder encoder, const std::array<float, 5>& weights,
            std::span<const KnobInstance> knobs, float ratio,
            dorv::UiCanvasRenderer* canvasRenderer);
  // The CPU half of a changed frame: poses the models on the GPU (recolouring and uploading the
  // name when its colours changed) and prepares their renderers, encoding nothing. For
  // benchmarks; draw calls it.
  void place(const std::array<float, 5>& weights, std::span<const KnobInstance> knobs, float ratio,
             const ModelTheme& theme);
  // Drops everything on the GPU and the device; the read models stay.
  void release();

  bool compiling() const { return compiling_; }
  bool mouthReady() const;
  bool knobReady() const;
  bool nameReady() const;
  // The picture (null before the first draw; also a copy source, for captures) and its size in
  // pixels.
  WGPUTexture picture() const { return picture_; }
  WGPUTextureView pictureView() const { return pictureView_; }
  PictureSize pictureSizeNow() const { return pictureSize_; }

  // For tests and benchmarks.
  struct Counters {
    std::uint64_t modelsRead = 0;         // model files parsed
    std::uint64_t modelPasses = 0;        // model render passes encoded
    std::uint64_t uploadedBytes = 0;      // the uploads' byte counter
    std::uint64_t pipelinesCreated = 0;   // model shading variants created
    std::uint64_t nameRecolours = 0;      // times the name's letters were coloured
  };
  const Counters& counters() const { return counters_; }
  // The next upload of the name fails as if the device could not hold it.
  void failNextNameUpload() { failNextNameUpload_ = true; }
  // While held, initialize starts nothing: the layer stays not ready and draws nothing. For
  // frames compared with a reference made without models.
  static void holdNotReady(bool held);

private:
  struct Slot {
    std::optional<dorv::Model> model;
    std::unique_ptr<dorv::ModelRenderer> renderer;
    std::unique_ptr<dorv::GpuModel> gpu;
    // Deletes the GPU model before the renderer it came from.
    void dropGpu();
  };

  std::unique_ptr<dorv::ModelRenderer> makeRenderer(const dorv::Model& model);
  void onCompiled(bool ok);
  bool upload(Slot& slot, std::string_view name);
  void colourName(const ModelColours& colours);
  void releaseTargets();
  bool makeTargets(PictureSize size);
  void placeMouth(const std::array<float, 5>& weights, float aspect, const ModelColours& colours);
  void placeKnobs(std::span<const KnobInstance> knobs, const ModelColours& colours);
  void placeName(float aspect, const ModelColours& colours);
  void encodeModelPass(WGPUCommandEncoder encoder, float ratio, float nameHeight);
  void encodeShrinkPass(WGPUCommandEncoder encoder);

  ThemeSource theme_;
  Slot mouth_, knob_, name_;

  // Derived from the models at construction.
  dorv::Box mouthBounds_{};
  int knobCap_ = -1, knobPointer_ = -1;
  int lips_ = -1, inside_ = -1, tongue_ = -1;
  int nameLetters_ = -1, nameEdge_ = -1;
  dorv::Box nameBounds_{};
  float lettersMinX_ = 0, lettersMaxX_ = 0;
  dorv::Vec3 pointerCentre_{};

  // Per frame.
  std::vector<dorv::ModelMaterial> mouthMaterials_, nameMaterials_;
  std::optional<NameColours> nameColours_;
  std::array<dorv::SceneLight, 3> mouthLights_{}, nameLights_{};
  std::vector<dorv::SceneLight> knobLights_;
  std::array<std::vector<dorv::ModelMaterial>, kKnobSlots> knobMaterials_;
  std::vector<dorv::ModelInstance> knobInstances_;

  // Compiling.
  std::unique_ptr<dorv::PipelineCompiler> compiler_;
  bool compileAsync_ = false;
  bool compiling_ = false;
  std::chrono::steady_clock::time_point compileStart_{};
  WGPUDevice device_ = nullptr;
  std::function<void()> onReady_;

  // The targets and the picture.
  WGPUTexture colourTarget_ = nullptr, depthTarget_ = nullptr, picture_ = nullptr;
  WGPUTextureView colourView_ = nullptr, depthView_ = nullptr, pictureView_ = nullptr;
  PictureSize pictureSize_{};
  WGPURenderPipeline shrinkPipeline_ = nullptr;
  WGPUBindGroup shrinkBindGroup_ = nullptr;
  dorv::UiCanvasRenderer* boundCanvasRenderer_ = nullptr;
  std::optional<ModelPictureInputs> last_;

  Counters counters_;
  bool failNextNameUpload_ = false;
};

}  // namespace editor
