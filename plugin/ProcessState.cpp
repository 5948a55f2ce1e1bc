#include "plugin/ProcessState.h"

#include <mutex>

#include "ask/UpdateState.h"
#include "editor/theme/EditorFonts.h"
#include "editor/win32/KeptDevice.h"
#include "plugin/state/SettingsWriter.h"

namespace plugin {
namespace {

struct Counts {
  std::mutex mutex;
  int instances = 0;    // live plug-in instances
  int initCalls = 0;    // entry inits not yet matched by a deinit
  unsigned releases = 0;
};

Counts& counts() {
  static Counts c;  // built on first use, so no static-initialisation order matters
  return c;
}

// Called with the mutex held: the Settings.txt changes still queued are written (waiting a
// bounded time for the settings folder's lock, then without it), then the editor's kept view with
// the shared WebGPU instance and the editor fonts are released; each step is harmless when there
// is nothing to do.
void releaseShared(Counts& c) {
  ++c.releases;
  formant::state::SettingsWriter::instance().finish();
  editor::releaseKeptDevice();
  editor::releaseEditorFonts();
}

// Called with the mutex held, for the last instance only.
void stopUpdateCheck() { UpdateState::instance().stop(); }

}  // namespace

void enterLibrary() {
  Counts& c = counts();
  std::lock_guard lock(c.mutex);
  ++c.initCalls;
}

void leaveLibrary() {
  Counts& c = counts();
  std::lock_guard lock(c.mutex);
  if (c.initCalls == 0) return;
  --c.initCalls;
  if (c.initCalls == 0 && c.instances == 0) releaseShared(c);
}

const clap_plugin_t* createCountedInstance(const clap_host_t* host,
                                           const clap_plugin_t* (*make)(const clap_host_t*)) {
  Counts& c = counts();
  std::lock_guard lock(c.mutex);
  const clap_plugin_t* instance = make(host);
  if (instance) ++c.instances;
  return instance;
}

void instanceDestroyed() {
  Counts& c = counts();
  std::lock_guard lock(c.mutex);
  if (c.instances <= 0) return;  // a destroy without a counted creation: nothing to count out
  --c.instances;
  if (c.instances == 0) {
    stopUpdateCheck();
    releaseShared(c);
  }
}

int liveInstanceCount() {
  Counts& c = counts();
  std::lock_guard lock(c.mutex);
  return c.instances;
}

int libraryInitCount() {
  Counts& c = counts();
  std::lock_guard lock(c.mutex);
  return c.initCalls;
}

unsigned sharedReleaseCount() {
  Counts& c = counts();
  std::lock_guard lock(c.mutex);
  return c.releases;
}

}  // namespace plugin
