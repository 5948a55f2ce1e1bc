// Per-thread working storage, made on a thread's first use and never destroyed. A thread_local
// object with a destructor registers that destructor for the thread's exit, and on Windows the
// registration keeps the module loaded until the thread ends: a host could then never unload a
// plug-in that drew text on its main thread.
#pragma once

namespace dorv::ui {

template <typename Scratch>
Scratch& threadScratch() {
  thread_local Scratch* scratch = nullptr;
  if (!scratch) scratch = new Scratch();
  return *scratch;
}

}  // namespace dorv::ui
