// The GPU side of one editor window: a renderer whose scene is the editor's scene, the window's
// logical size and scale mapped onto it, one frame per editor tick when something changed, the
// first frame held back briefly while the 3D pipelines compile, and captured frames handed on.
//
// When a window closes, a view whose device is ready is kept (without window, surface or editor)
// and the next window of the process reuses it: no new adapter, device or pipelines.
//   new (adapter requested) -> device ready (scene initialised inside a frame) -> drawing
//     -> kept -> reused by the next window, or deleted (releaseKeptDevice, a later release or
//        acquire). A failed renderer stays failed; its view is not kept.
//
// Main thread only. Every GPU callback of the process (adapter, device, pipelines, buffer
// mapping, capture) runs inside `frame`, which processes the instance's events.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "dorv/gpu/Renderer.h"
#include "dorv/gpu/webgpu.h"

namespace editor {

class Editor;
class EditorScene;

// The first frame's hold while the scene is busy, as the view keeps it.
struct FirstFrameHold {
  bool started = false;
  std::int64_t start = 0;  // steady-clock nanoseconds
};
// The longest the first frame waits for the scene: 250 ms.
inline constexpr std::int64_t kFirstFrameHoldNs = 250'000'000;

// Whether this tick's frame waits: only while no frame was shown and the scene is busy, from the
// first such tick (which starts the hold) until kFirstFrameHoldNs have passed.
bool holdsFirstFrame(FirstFrameHold& hold, bool frameShown, bool sceneBusy, std::int64_t now);

class GpuView {
public:
  // Steady-clock nanoseconds.
  using Clock = std::function<std::int64_t()>;
  using CaptureCallback = std::function<void(std::uint32_t width, std::uint32_t height, std::vector<std::uint8_t> rgba)>;

  // Takes one reference of the instance and the surface (null: offscreen). The editor may be
  // null. Requests the adapter; the device arrives in a later frame.
  GpuView(Editor* editor, WGPUInstance instance, WGPUSurface surface);
  ~GpuView();
  GpuView(const GpuView&) = delete;
  GpuView& operator=(const GpuView&) = delete;

  // Device pixels per logical pixel; ignored unless above 0 and new.
  void setScale(float scale);
  // The window's logical size; ignored unless both are above 0 and one is new.
  void setSize(float width, float height);
  // The next tick draws a frame.
  void markDirty() { dirty_ = true; }

  // One editor tick: processes the GPU events and, when visible and dirty, draws; true when a
  // frame reached the surface (a view made without one: its offscreen target). A failed renderer
  // logs its error once and draws nothing more.
  bool frame(bool visible);
  // Captures the next drawn frame; false (the callback dropped) when the renderer refuses.
  // A capture still pending when the view is released is never delivered.
  bool capture(CaptureCallback callback);

  // Gives a kept view to the window that reuses it: the surface (unless it and the renderer's
  // are both null), the editor, and a fresh first frame.
  void reattach(Editor* editor, WGPUSurface surface);
  // Lets go of the window: surface, editor, the effects and the camera picture; pending captures
  // are dropped.
  void detach();

  void setClock(Clock clock) { clock_ = std::move(clock); }
  dorv::Renderer& renderer() { return *renderer_; }
  EditorScene& scene() { return *scene_; }
  float scale() const { return scale_; }
  bool dirty() const { return dirty_; }
  bool firstFrameShown() const { return firstFrameShown_; }
  int tickCount() const { return tickCount_; }
  int framesPresented() const { return framesPresented_; }
  bool capturePending() const { return capturePending_; }
  // Live views in the process (kept or not).
  static int liveCount();

private:
  void applySize();

  std::unique_ptr<dorv::Renderer> renderer_;
  EditorScene* scene_;  // owned by the renderer
  float scale_ = 1.0f;
  float logicalWidth_ = 847.0f, logicalHeight_ = 996.0f;
  bool dirty_ = true;
  bool errorLogged_ = false;
  bool firstFrameShown_ = false;
  bool capturePending_ = false;
  int tickCount_ = 0;
  int framesPresented_ = 0;
  FirstFrameHold hold_;
  // Moves on at every detach, so that a capture asked for by an earlier window is dropped.
  std::uint64_t attachGeneration_ = 0;
  Clock clock_;
};

// The renderer options of every editor view: low power, 256 array layers, no timestamps or BC
// textures, scene value 1, no strict validation, and the shader cache folder.
dorv::RendererOptions editorRendererOptions();
// The on-disk pipeline cache's folder, "Plimb/ShaderCache" under the user's local cache folder;
// empty (no disk cache) when that is unknown or not an absolute path.
std::filesystem::path shaderCacheFolder();

// The instance every editor window makes its surface on, made on first use; null when the
// WebGPU library cannot be loaded.
WGPUInstance sharedInstance();
// Releases the shared instance and forgets it (views keep their own references).
void releaseSharedInstance();

// The view of a window just attached, drawing to `surface` (taken over; null draws offscreen,
// which a window without a surface turns off): the kept view when its device is ready, else a new
// one on the shared instance.
std::unique_ptr<GpuView> acquireGpuView(Editor* editor, WGPUSurface surface);
// Takes a closing window's view (may be null): kept when its device is ready (replacing and
// deleting an earlier kept view), else deleted.
void releaseGpuView(std::unique_ptr<GpuView> view);
// The kept view, or null.
GpuView* keptGpuView();
// Deletes the kept view, when there is one.
void deleteKeptGpuView();

}  // namespace editor
