/*
 * Implements the CLAP callbacks for the editor window: its life and size, timer and descriptor
 * events, the parameter context menu and the preview calls. Each callback that needs the instance
 * finds it with Plugin::from and works on its GuiSlots, which hold the window, the editor, the
 * logical size and the drag state. guiCreate fills the slots and guiDestroy empties them; in
 * between, guiTick drives the editor from the host's timer or the window's own. Sizes are kept in
 * logical units and multiplied by the window's scale only towards the host.
 */
#include "editor/win32/GuiHandlers.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <utility>

#include "ask/AskState.h"
#include "ask/LinkServe.h"
#include "ask/LinkWindows.h"
#include "ask/UpdateState.h"
#include "editor/theme/BuiltinThemes.h"
#include "editor/controls/CanvasGeometry.h"
#include "editor/display/DisplayFlags.h"
#include "editor/Editor.h"
#include "editor/win32/GuiDestroy.h"
#include "editor/win32/WindowFactory.h"
#include "engine/ParamTable.h"
#include "plugin/Plugin.h"
#include "plugin/state/SettingsWriter.h"

// Room for exactly two 8-byte function pointers: another member, or a build with 4-byte pointers,
// stops compiling here.
static_assert(sizeof(plimb_plugin_preview_t) == 16);

namespace editor {
namespace {

using plugin::GuiSlots;
using plugin::Plugin;

// The window's scale, 1 without a window.
double windowScale(const GuiSlots& gui) { return gui.window ? gui.window->scale() : 1.0; }

// The logical size, or the default size where a side is not positive.
double shownWidth(const GuiSlots& gui) {
  return gui.logicalWidth > 0.0 ? gui.logicalWidth : kDefaultLogicalWidth;
}
double shownHeight(const GuiSlots& gui) {
  return gui.logicalHeight > 0.0 ? gui.logicalHeight : kDefaultLogicalHeight;
}

// A side in host pixels: rounded, halves away from zero.
std::uint32_t hostSide(double side) {
  const double rounded = std::round(side);
  // Zero, negative and NaN sides all fail this comparison and become 0, which avoids an invalid
  // conversion to unsigned.
  return rounded > 0.0 ? static_cast<std::uint32_t>(rounded) : 0;
}

// ---- clap_plugin_gui --------------------------------------------------------------------------

bool isWin32Api(const char* api, bool floating) {
  // Only an embedded Win32 window is accepted; a null api or a floating window is refused.
  // guiCreate applies the same test.
  return api && !floating && std::strcmp(api, CLAP_WINDOW_API_WIN32) == 0;
}

bool guiIsApiSupported(const clap_plugin_t*, const char* api, bool floating) {
  return isWin32Api(api, floating);
}

bool guiGetPreferredApi(const clap_plugin_t*, const char** api, bool* floating) {
  if (!api || !floating) return false;
  *api = CLAP_WINDOW_API_WIN32;
  *floating = false;
  return true;
}

bool guiCreateEntry(const clap_plugin_t* clap, const char* api, bool floating) {
  Plugin* p = Plugin::from(clap);
  if (!p) return false;
  try {
    return guiCreate(*p, api, floating);
  } catch (...) {
    // Out of memory on the way: nothing half-made stays behind, and nothing reaches the host.
    guiDestroy(*p);
    return false;
  }
}

void guiDestroyEntry(const clap_plugin_t* clap) {
  if (Plugin* p = Plugin::from(clap)) guiDestroy(*p);
}

bool guiSetScale(const clap_plugin_t* clap, double scale) {
  Plugin* p = Plugin::from(clap);
  // Fails without a window, as the scale lives in the window and not in the slots.
  return p && p->gui().window && p->gui().window->setScale(scale);
}

// Reports the logical size in host pixels: 706 x 830 at scale 1.5 gives 1059 x 1245. It answers
// without a window too, at scale 1.
bool guiGetSize(const clap_plugin_t* clap, std::uint32_t* width, std::uint32_t* height) {
  Plugin* p = Plugin::from(clap);
  if (!p || !width || !height) return false;
  const GuiSlots& gui = p->gui();
  const double scale = windowScale(gui);
  *width = hostSide(shownWidth(gui) * scale);
  *height = hostSide(shownHeight(gui) * scale);
  return true;
}

bool guiCanResize(const clap_plugin_t*) { return true; }

// Both sides may be resized, with the canvas proportions 706:830 to be preserved.
bool guiGetResizeHints(const clap_plugin_t*, clap_gui_resize_hints_t* hints) {
  if (!hints) return false;
  *hints = {true, true, true, 706, 830};
  return true;
}

// Turns the host's proposal into logical units, snaps it against a reference size and writes it
// back in host pixels. Nothing is resized here; guiSetSize does that.
bool guiAdjustSize(const clap_plugin_t* clap, std::uint32_t* width, std::uint32_t* height) {
  Plugin* p = Plugin::from(clap);
  if (!p || !width || !height) return false;
  GuiSlots& gui = p->gui();
  const double scale = windowScale(gui);
  float referenceWidth = static_cast<float>(shownWidth(gui));
  float referenceHeight = static_cast<float>(shownHeight(gui));
  // During a live drag every proposal is measured against the size the drag began at.
  if (gui.window && gui.window->mouseButtonHeld()) {
    // The first proposal of a drag freezes the reference. guiSetSize changes the logical size as
    // the drag goes on, so reading it afresh would let the reference move with each step.
    if (!gui.resizeDragActive) {
      gui.resizeDragSize = {referenceWidth, referenceHeight};
      gui.resizeDragActive = true;
    }
    referenceWidth = gui.resizeDragSize.width;
    referenceHeight = gui.resizeDragSize.height;
  } else {
    // With the button up, the current size is the reference again, and the next drag records its
    // own.
    gui.resizeDragActive = false;
  }
  const WindowSize size =
      snapWindowSize(static_cast<float>(*width / scale), static_cast<float>(*height / scale),
                     referenceWidth, referenceHeight);
  *width = hostSide(size.width * scale);
  *height = hostSide(size.height * scale);
  return true;
}

// Takes host pixels and keeps logical units: 1059 x 1245 at scale 1.5 is stored as 706 x 830.
// Without a window the size waits in the slots, and applyStoredSettings then uses it instead of
// the stored one.
bool guiSetSize(const clap_plugin_t* clap, std::uint32_t width, std::uint32_t height) {
  Plugin* p = Plugin::from(clap);
  if (!p || width == 0 || height == 0) return false;
  GuiSlots& gui = p->gui();
  const double scale = windowScale(gui);
  gui.logicalWidth = width / scale;
  gui.logicalHeight = height / scale;
  if (gui.window) gui.window->setSize(gui.logicalWidth, gui.logicalHeight);
  return true;
}

bool guiSetParent(const clap_plugin_t* clap, const clap_window_t* parent) {
  Plugin* p = Plugin::from(clap);
  if (!p || !parent || !p->gui().window) return false;
  GuiSlots& gui = p->gui();
  // Must be read before attach, which may change the scale.
  const double before = gui.window->scale();
  if (!gui.window->attach(parent->ptr)) return false;
  // The window took the parent's DPI scale: the host learns the new size.
  const double after = gui.window->scale();
  const clap_host_gui_t* hostGui = p->hostExtensions().gui;
  // The logical size stays; only its host pixels change. Going from scale 1 to 1.5 turns 706 x 830
  // into a request for 1059 x 1245. The host's answer does not affect the result.
  if (after != before && hostGui && hostGui->request_resize) {
    hostGui->request_resize(p->clapHost(), hostSide(shownWidth(gui) * after),
                            hostSide(shownHeight(gui) * after));
  }
  return true;
}

// A transient parent concerns floating windows, which isWin32Api refuses.
bool guiSetTransient(const clap_plugin_t*, const clap_window_t*) { return false; }

void guiSuggestTitle(const clap_plugin_t*, const char*) {}

bool guiShow(const clap_plugin_t* clap) {
  Plugin* p = Plugin::from(clap);
  if (!p || !p->gui().window) return false;
  p->gui().window->setVisible(true);
  p->gui().window->requestRedraw();
  plugin::addLinkWindow(p);
  return true;
}

// Keeps the window and the editor alive for a later guiShow, but leaves the link's list and stores
// the scale as guiDestroy does.
bool guiHide(const clap_plugin_t* clap) {
  Plugin* p = Plugin::from(clap);
  if (!p || !p->gui().window) return false;
  p->gui().window->setVisible(false);
  plugin::removeLinkWindow(p);
  p->storeEditorScale();
  return true;
}

// The initialisers are positional, so they must follow the member order of clap_plugin_gui_t.
constexpr clap_plugin_gui_t kGuiExtension = {
    guiIsApiSupported, guiGetPreferredApi, guiCreateEntry,    guiDestroyEntry, guiSetScale,
    guiGetSize,        guiCanResize,       guiGetResizeHints, guiAdjustSize,   guiSetSize,
    guiSetParent,      guiSetTransient,    guiSuggestTitle,   guiShow,         guiHide,
};

// ---- timer and fd support ---------------------------------------------------------------------

void timerOnTimer(const clap_plugin_t* clap, clap_id timerId) {
  Plugin* p = Plugin::from(clap);
  // Ticks only for the timer that guiCreate registered; other ids, and calls after the editor is
  // gone, are ignored.
  if (p && p->gui().editor && timerId == p->gui().guiTimerId) p->guiTick();
}

void fdOnFd(const clap_plugin_t* clap, int fd, clap_posix_fd_flags_t flags) {
  Plugin* p = Plugin::from(clap);
  if (p && p->gui().window) p->gui().window->onFdEvent(fd, flags);
}

constexpr clap_plugin_timer_support_t kTimerSupport = {timerOnTimer};
constexpr clap_plugin_posix_fd_support_t kPosixFdSupport = {fdOnFd};

// ---- clap_plugin_context_menu -----------------------------------------------------------------

// The kParams row of a parameter target, -1 for any other target.
int menuTargetRow(const clap_context_menu_target_t* target) {
  // The bound check comes before the lookup below, because the id is supplied by the host and
  // indexes the table directly.
  if (!target || target->kind != CLAP_CONTEXT_MENU_TARGET_KIND_PARAM ||
      target->id >= formant::kParamRowById.size()) {
    return -1;
  }
  return formant::kParamRowById[target->id];
}

bool addMenuEntry(const clap_context_menu_builder_t* builder, const char* label, clap_id action) {
  const clap_context_menu_entry_t entry{label, true, action};
  return builder->add_item(builder, CLAP_CONTEXT_MENU_ITEM_ENTRY, &entry);
}

bool contextMenuPopulate(const clap_plugin_t* clap, const clap_context_menu_target_t* target,
                         const clap_context_menu_builder_t* builder) {
  Plugin* p = Plugin::from(clap);
  const int row = menuTargetRow(target);
  if (!p || row < 0) return false;  // no parameter of ours: refused, as perform refuses it
  // The target is valid but there is nothing to add entries to, so this still counts as handled.
  if (!builder || !builder->add_item) return true;
  // Typing a value needs an open editor, as contextMenuPerform passes the action to it. Resetting
  // works without one.
  if (p->gui().editor && canTypeValue(row)) {
    addMenuEntry(builder, "Type Value\u2026", kTypeValueAction);
  }
  addMenuEntry(builder, "Reset to Default", kResetToDefaultAction);
  return true;
}

bool contextMenuPerform(const clap_plugin_t* clap, const clap_context_menu_target_t* target,
                        clap_id action) {
  Plugin* p = Plugin::from(clap);
  const int row = menuTargetRow(target);
  if (!p || row < 0) return false;
  switch (action) {
    case kTypeValueAction:
      return p->gui().editor && p->gui().editor->openTypeValue(row);
    case kResetToDefaultAction:
      // The change is bracketed by begin and end, so the reset forms one complete edit; leaving
      // out endEdit would leave the edit open.
      p->beginEdit(row);
      p->performEdit(row, formant::kParams[static_cast<std::size_t>(row)].defaultValue);
      p->endEdit(row);
      return true;
    default:
      return false;
  }
}

constexpr clap_plugin_context_menu_t kContextMenu = {contextMenuPopulate, contextMenuPerform};

// ---- the preview extension --------------------------------------------------------------------

void previewSetInspector(const clap_plugin* clap, bool on) {
  Plugin* p = Plugin::from(clap);
  if (!p) return;
  GuiSlots& gui = p->gui();
  // Kept in the slots even without an editor: guiCreate hands it to the next one.
  gui.layoutInspector = on;
  if (gui.editor) {
    gui.editor->setLayoutInspector(on);
    if (gui.window) gui.window->requestRedraw();
  }
}

bool previewCapture(const clap_plugin* clap, void* context,
                    plimb_preview_frame_callback_t callback) {
  Plugin* p = Plugin::from(clap);
  if (!p || !p->gui().window || !callback) return false;
  // The pixels belong to the lambda's parameter and are freed when it returns, so the callback
  // must copy what it wants to keep.
  return p->gui().window->capture([context, callback](std::uint32_t width, std::uint32_t height,
                                                      std::vector<std::uint8_t> rgba) {
    callback(context, rgba.data(), width, height);
  });
}

constexpr plimb_plugin_preview_t kPreview = {previewSetInspector, previewCapture};

// ---- create -----------------------------------------------------------------------------------

// Applies the stored theme, flags and (on the first create) size to a new editor and window,
// changes still queued for Settings.txt included.
void applyStoredSettings(GuiSlots& gui) {
  // Needs gui.window already set, as the settings folder comes from it.
  const formant::state::Settings settings =
      formant::state::SettingsWriter::instance().read(gui.window->settingsFolder());
  int theme = findTheme(settings.theme);
  // A stored theme name that is not found gives a negative index and falls back to the default
  // theme.
  if (theme < 0) theme = defaultThemeIndex();
  if (theme != currentThemeIndex()) applyTheme(theme);
  setHintsShown(settings.hintsShown);
  setRobotDisplay(settings.robotDisplay);
  setLedMouth(settings.ledMouth);
  // Positive sides come from an earlier create or from guiSetSize and are kept; otherwise the
  // stored scale decides.
  if (!(gui.logicalWidth > 0.0) || !(gui.logicalHeight > 0.0)) {
    gui.storedEditorScale = settings.editorSize;
    // A stored size of 0 or less counts as 1, which gives kDefaultEditorScale unchanged.
    const float scale = settings.editorSize > 0.0 ? static_cast<float>(settings.editorSize) : 1.0f;
    const WindowSize size = windowSizeForScale(scale * kDefaultEditorScale);
    gui.logicalWidth = size.width;
    gui.logicalHeight = size.height;
  }
  gui.window->setSize(gui.logicalWidth, gui.logicalHeight);
}

}  // namespace

const clap_plugin_gui_t& guiExtension() { return kGuiExtension; }
const clap_plugin_timer_support_t& timerSupportExtension() { return kTimerSupport; }
const clap_plugin_posix_fd_support_t& posixFdSupportExtension() { return kPosixFdSupport; }
const clap_plugin_context_menu_t& contextMenuExtension() { return kContextMenu; }
const plimb_plugin_preview_t& previewExtension() { return kPreview; }

// Builds the editor and window, applies the settings, then registers the descriptor and a timer.
// Fails without side effects on the slots' pointers if the api is wrong, an editor is already open
// or no window can be made.
bool guiCreate(Plugin& plugin, const char* api, bool floating) {
  GuiSlots& gui = plugin.gui();
  if (!isWin32Api(api, floating) || gui.editor) return false;
  gui.resizeDragActive = false;

  // Both objects stay in unique_ptrs until the window exists, so an early return frees the editor
  // and leaves no pointer in the slots.
  auto newEditor = std::make_unique<Editor>(plugin);
  newEditor->setLayoutInspector(gui.layoutInspector);
  std::unique_ptr<Window> newWindow = makeWindow(*newEditor);
  if (!newWindow) return false;
  delete gui.window;
  gui.window = newWindow.release();
  gui.editor = newEditor.release();

  applyStoredSettings(gui);
  plugin::startUpdateCheck(plugin);

  const clap_host_t* host = plugin.clapHost();
  const clap_host_posix_fd_support_t* fds = plugin.hostExtensions().posixFdSupport;
  const int fd = gui.window->eventFd();
  // Remembered so that the failure path below unregisters the descriptor only if the host really
  // took it.
  const bool fdRegistered =
      fd >= 0 && fds && fds->register_fd && fds->register_fd(host, fd, CLAP_POSIX_FD_READ);

  const clap_host_timer_support_t* timers = plugin.hostExtensions().timerSupport;
  clap_id timerId = CLAP_INVALID_ID;
  if (timers && timers->register_timer && timers->register_timer(host, kGuiTickMs, &timerId)) {
    gui.guiTimerId = timerId;
  } else {
    gui.guiTimerId = CLAP_INVALID_ID;
    // Without a host timer the window runs its own. The lambda refers to the plugin, which must
    // therefore outlive the window.
    if (!gui.window->startTimer([&plugin] { plugin.guiTick(); })) {
      // Nothing would drive the editor, so the create is undone by hand: descriptor, then window,
      // then the editor it refers to.
      if (fdRegistered && fds->unregister_fd) fds->unregister_fd(host, fd);
      delete gui.window;
      gui.window = nullptr;
      delete gui.editor;
      gui.editor = nullptr;
      return false;
    }
  }

  gui.editor->needsRedraw();  // the first sync
  plugin::addLinkWindow(&plugin);
  return true;
}

}  // namespace editor

namespace plugin {

// One step of the editor, from either timer: pending tasks and the link first, so that their
// changes can show in the frame rendered at the end.
void Plugin::guiTick() {
  editor::Window* window = gui_.window;
  editor::Editor* editor = gui_.editor;
  if (!window || !editor) return;
  // Ends the drag even if the host sends no further proposal; otherwise the next drag would be
  // measured against the old size.
  if (gui_.resizeDragActive && !window->mouseButtonHeld()) gui_.resizeDragActive = false;
  ask_->runTasks();
  linkTickStep(*this, editor::steadyClockNs());
  if (editor->needsRedraw()) window->requestRedraw();
  editor->setAnimationPaused(window->animationPaused(editor->isAnimating()));
  // Comes last, after this tick's redraw request and pause state have been set.
  window->renderFrame();
}

}  // namespace plugin
