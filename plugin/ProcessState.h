// The process-wide life of the library: how often the entry is initialised, how many instances
// live, the mutex that guards both, and the release of what all instances share (the queued
// Settings.txt changes, which are written out, the editor's kept GPU view, the shared WebGPU
// instance and the editor fonts) once nothing needs it.
//
// Hosts may call the entry's init and deinit more than once, nested or in turn; shared objects are
// released by the last instance to go, and by the deinit that brings the init count back to 0 while
// no instance lives. Every function here is thread-safe; none calls back into the host.
#pragma once

#include "plugin/clap/ClapCore.h"

namespace plugin {

// The entry's init: counts one more user of the library.
void enterLibrary();

// The entry's deinit: counts one user less (a deinit without an init is ignored); when the count
// reaches 0 and no instance lives, releases the shared objects.
void leaveLibrary();

// Under the process-wide mutex, calls make(host) and counts the instance it returns (null: nothing
// counted). An exception from make leaves here with the mutex released and nothing counted.
const clap_plugin_t* createCountedInstance(const clap_host_t* host,
                                           const clap_plugin_t* (*make)(const clap_host_t*));

// Called by an instance's destroy after the object is gone: counts it out; the last instance stops
// the update check and releases the shared objects.
void instanceDestroyed();

// Diagnostics for tests and logs.
int liveInstanceCount();
int libraryInitCount();
// How many times the shared objects were released since the process started.
unsigned sharedReleaseCount();

}  // namespace plugin
