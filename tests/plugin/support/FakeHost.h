// A CLAP host for tests: a clap_host_t whose extensions (params, state, latency, timer support,
// POSIX fd support, GUI, context menu, preset load, log, thread check) record every call the
// plug-in makes, and answer as the test sets them up.
//
// Calls may come from any thread (records are mutex-guarded). The host must outlive every plug-in
// instance created with it.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "plugin/clap/Clap.h"

namespace plimbtest {

// One call of the plug-in into the host.
struct HostCall {
  // "<extension>.<function>": "host.request_callback", "params.rescan", "state.mark_dirty",
  // "latency.changed", "timer.register", "posix_fd.register", "gui.request_resize",
  // "context_menu.popup", "preset_load.on_error", "log.log", ...
  std::string name;
  // The integer arguments in call order (flags, ids, sizes, kinds, booleans as 0 or 1); a target
  // pointer gives its kind and id, or nothing when null.
  std::vector<int64_t> args;
  // The text arguments in call order, joined by '|'; a null text is written "(null)".
  std::string text;
};

class FakeHost {
 public:
  explicit FakeHost(clap_version_t version = CLAP_VERSION, const char* name = "Fake Host");
  FakeHost(const FakeHost&) = delete;
  FakeHost& operator=(const FakeHost&) = delete;

  const clap_host_t* host() const { return &host_; }

  // Hides an extension id from get_extension (set before the plug-in's init queries it).
  void withhold(std::string_view extensionId);

  // Answers of the host.
  std::atomic<bool> acceptTimer{true};     // timer.register
  std::atomic<bool> acceptFd{true};        // posix_fd.register and .modify
  std::atomic<bool> acceptResize{true};    // gui.request_resize
  std::atomic<bool> acceptShowHide{true};  // gui.request_show and .request_hide
  std::atomic<bool> menuCanPopup{true};    // context_menu.can_popup
  std::atomic<bool> acceptMenu{true};      // context_menu.populate, .perform and .popup

  // Thread check: the main thread is the one that built the host; the audio thread is unset until
  // the test names one.
  void setAudioThread(std::thread::id id);

  // Records.
  std::vector<HostCall> calls() const;
  std::vector<HostCall> callsNamed(std::string_view name) const;
  size_t count(std::string_view name) const;
  // Every id asked through get_extension, in order, withheld ones included.
  std::vector<std::string> extensionQueries() const;
  std::vector<clap_id> liveTimers() const;
  std::vector<int> liveFds() const;
  void clearCalls();

 private:
  static FakeHost& of(const clap_host_t* host);
  static const void* getExtension(const clap_host_t* host, const char* id);
  void record(std::string name, std::vector<int64_t> args = {}, std::string text = {});

  // The tables' functions reach the private parts through this.
  friend struct HostTables;

  clap_host_t host_;
  std::thread::id mainThread_;
  std::thread::id audioThread_;

  mutable std::mutex mutex_;
  std::set<std::string, std::less<>> withheld_;
  std::vector<HostCall> calls_;
  std::vector<std::string> queries_;
  std::set<clap_id> timers_;
  std::set<int> fds_;
  clap_id nextTimerId_ = 1;
};

}  // namespace plimbtest
