// One instance of the plug-in, as the host sees it: the core of values, gestures and undo, the
// sound engine, the event ring to the audio thread, the host's extensions, and the editor and
// window while a GUI is open.
//
// Threads: the host's main thread runs everything but process, reset, start and stop of
// processing, and the params flush while active, which run on the audio thread. Fields say
// which thread owns them.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

#include "ask/LinkAnswer.h"
#include "engine/Engine.h"
#include "engine/ParamTable.h"
#include "plugin/core/Core.h"
#include "plugin/HostExtensions.h"
#include "plugin/ParamEventRing.h"
#include "plugin/feeds/VisualFeeds.h"
#include "plugin/clap/Clap.h"

namespace editor {
class Editor;
class Window;
}  // namespace editor

namespace plugin {

class AskState;
class UpdateState;

// The GUI layer's fields: the editor and window while a GUI is open (null otherwise, owned by
// the plug-in), the tick's timer, and what outlives a close: the logical size, the editor scale
// last read from or stored in Settings.txt (written or queued) and the inspector switch. Main
// thread.
struct GuiSlots {
  editor::Editor* editor = nullptr;
  editor::Window* window = nullptr;
  clap_id guiTimerId = CLAP_INVALID_ID;  // the host's timer; invalid: the window's own ticks
  double logicalWidth = 0.0;             // pixels at scale 1; 0 until the first create
  double logicalHeight = 0.0;
  double storedEditorScale = 0.0;        // 0: not yet known
  struct {
    float width = 0.0f;
    float height = 0.0f;
  } resizeDragSize;                      // the logical size when a live resize drag began
  bool resizeDragActive = false;
  bool layoutInspector = false;          // applied to every new editor
  std::int64_t nextLinkPoll = 0;  // steady-clock ns: when the tick next serves the file link
};

// Constructs a new instance for the host (128-byte aligned) and returns its clap_plugin record, which
// the host frees through the record's destroy. Main thread; the factory calls it under the
// process-wide mutex (ProcessState.h) and counts the result. Throws when memory runs out or
// construction fails, with nothing left behind.
const clap_plugin_t* createPlugin(const clap_host_t* host);

class alignas(128) Plugin : public core::Core {
public:
  // Values at their defaults, handed to the engine (48000 Hz until activated); not active.
  explicit Plugin(const clap_host_t* host);
  // Cancels the ask state, leaves the link's list, deletes a window and editor still left.
  ~Plugin() override;

  // The record the host holds; its plugin_data is this object.
  const clap_plugin_t* clapPlugin() const { return &clapPlugin_; }
  static Plugin* from(const clap_plugin_t* plugin);
  const clap_host_t* clapHost() const { return host_; }
  const HostExtensions& hostExtensions() const { return hostExt_; }

  // ---- clap_plugin (main thread unless said) -------------------------------------------------
  bool init();
  // False for a rate that is not finite and positive or that the engine refuses, and for a
  // maximum block of 0 frames; the instance then stays inactive.
  bool activate(double sampleRate, std::uint32_t minFrames, std::uint32_t maxFrames);
  void deactivate();
  bool isActive() const { return active_.load(std::memory_order_acquire); }
  void reset();  // audio thread
  // Audio thread: see PluginProcess.cpp for its stages.
  clap_process_status process(const clap_process_t& process);
  void onMainThread();
  const void* extension(const char* id) const;  // any thread

  // ---- clap_plugin_latency ------------------------------------------------------------------
  std::uint32_t latency() const { return latency_; }

  // ---- clap_plugin_params (PluginParams.cpp) ------------------------------------------------
  bool paramInfo(std::uint32_t index, clap_param_info_t& info) const;
  bool paramValue(clap_id id, double& value) const;
  bool paramValueToText(clap_id id, double value, char* buffer, std::uint32_t size) const;
  bool paramTextToValue(clap_id id, const char* text, double& value) const;
  // Audio thread while active, main thread otherwise.
  void flush(const clap_input_events_t* in, const clap_output_events_t* out);

  // Consumer side of the event ring: applies queued events to the engine and reports values
  // and gestures to the host when out is given; after an overflow, re-applies every value and
  // repairs the host's gestures.
  void drainParamEvents(const clap_output_events_t* out);
  // One host event: parameter values (clamped, stored without undo) and transport.
  void handleInputEvent(const clap_event_header_t& event);
  // The host transport, or none.
  void applyTransportEvent(const clap_event_transport_t* transport);

  // ---- The GUI layer and its neighbours ------------------------------------------------------
  GuiSlots& gui() { return gui_; }
  // The editor's 15 ms tick while its GUI is open (editor/win32/GuiHandlers.cpp).
  void guiTick();
  // Stores the editor scale of the logical size in Settings.txt when it differs from the stored
  // one by 0.001 or more (on hide and destroy), written now or queued, never waiting for the
  // settings folder's lock. Nothing without a window.
  void storeEditorScale();
  AskState* askState() { return ask_.get(); }
  // Loads the user preset of that name for the file link and the sound tools: through the open
  // editor when there is one. A folder that is not the window's presets folder is refused. The
  // answer's preset and folder stay empty. Main thread (PluginLink.cpp).
  formant::link::Answer loadPresetForLink(const std::string& name, const std::string& folder);
  UpdateState& updateState() { return *update_; }
  // The latest published version when it is newer than this build's, else empty.
  std::string latestVersion();

  // ---- EditorController overrides ------------------------------------------------------------
  plugin::AskStatus askStatus(bool alsoAskSecretStore) override;
  bool setApiKey(const std::string& key) override;
  void ask(const std::string& line) override;
  void cancelAsk() override;
  std::string availableUpdate() override;
  void readClipboard(TextCallback callback) override;
  void writeClipboard(const std::string& text) override;
  bool openUrl(const std::string& url) override;
  void storeThemeName(const std::string& name) override;
  void storeHintsShown(bool shown) override;
  void storeShowRobot(bool shown) override;
  void storeLedMouth(bool led) override;
  bool canRequestResize() override;
  // Asks the host for the logical size times the window's scale; on refusal the old logical
  // size stays. False without a window, without the host's request_resize or for a zero side.
  bool requestResize(std::uint32_t width, std::uint32_t height) override;
  // The host's context menu of a parameter (PluginHostMenu.cpp).
  std::vector<HostMenuItem> hostMenuItems(int row) override;
  void performHostMenuItem(int row, std::uint32_t actionId) override;
  bool popupHostMenu(int row, int x, int y) override;
  bool canPopupHostMenu(int row) override;
  // The visual feeds (PluginFeeds.cpp).
  std::uint64_t peakHistory(plugin::PeakEntry* out, std::size_t count) override;
  std::uint64_t gainReductionHistory(float* out, std::size_t count) override;
  double historyPositionAt(std::int64_t timeNs) override;
  double sampleRate() const override;
  float lfoValueAt(std::int64_t timeNs) override;
  float envelopeValueAt(std::int64_t timeNs) override;
  std::uint64_t scopeFrames(float* in, float* out, std::size_t frames) override;
  bool transportAt(std::int64_t timeNs, plugin::TransportView& out) override;
  void queueParamEvent(const core::ParamEvent& event) override;
  void valueTextsChanged() override;
  void noteActivity() override;
  void allValuesChanged() override;
  void stateChanged() override;
  void factoryPresetLoaded(int index) override;
  std::filesystem::path presetsFolder() override;
  void runFileDialog(bool save, const std::string& defaultName, TextCallback callback) override;
  bool moveToRecycleBin(const std::filesystem::path& path) override;

  // Read-only views for tests and tools.
  const formant::Engine& engine() const { return engine_; }
  const ParamEventRing& eventRing() const { return ring_; }
  // The clock the feeds read; tests set their own. Main thread, before processing.
  void setFeedClock(FeedClock clock) { feeds_->setClock(clock); }

protected:
  // Renders frames [first, end) of the block, at most 1024, and feeds the visual histories.
  // Virtual so that tests can watch how a block is split.
  virtual void renderPiece(const clap_process_t& process, std::uint32_t first, std::uint32_t end);

private:
  void applyAllValues();
  void pushGesture(const clap_output_events_t* out, std::uint32_t id, bool begin);

  // Visual feed hooks (PluginFeeds.cpp): the feeds the editor reads come with their own file.
  void resetFeeds();                                   // main thread, on activation
  void feedTimeSync(std::uint32_t frames);             // audio thread, once per block
  // Audio thread, around the rendering of each piece.
  void feedPieceInput(const clap_process_t& process, std::uint32_t first, std::uint32_t end);
  void feedPiece(const clap_process_t& process, std::uint32_t first, std::uint32_t end);
  void feedTransportSnapshot();                        // audio thread, end of block

  clap_plugin_t clapPlugin_{};
  const clap_host_t* host_;
  HostExtensions hostExt_;                  // main thread writes in init
  std::uint32_t latency_ = 0;               // main thread; last value reported to the host
  double sampleRate_ = 48000.0;             // main thread; the last activation's rate
  std::atomic<bool> active_{false};
  formant::Engine engine_;                  // main thread while inactive, audio thread while active
  std::atomic<bool> valueTextsChanged_{false};
  ParamEventRing ring_;
  // Consumer side of the ring: a gesture begin reached the host for the row and no end yet.
  std::array<std::uint8_t, formant::kParamCount> gestureOpen_{};
  // Written on the audio thread, read on the main thread; made with the instance (about 240 KB,
  // kept off the stack of whoever holds a plug-in by value).
  std::unique_ptr<VisualFeeds> feeds_;
  GuiSlots gui_;                            // main thread
  std::unique_ptr<AskState> ask_;           // main thread
  UpdateState* update_;                     // the process-wide one, not owned
};

}  // namespace plugin
