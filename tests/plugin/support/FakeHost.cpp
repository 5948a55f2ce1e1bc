#include "plugin/support/FakeHost.h"

#include <algorithm>
#include <cstring>

namespace plimbtest {

namespace {

std::string textOf(const char* s) { return s ? std::string(s) : std::string("(null)"); }

std::string joined(std::initializer_list<const char*> texts) {
  std::string out;
  for (const char* t : texts) {
    if (!out.empty()) out += '|';
    out += textOf(t);
  }
  return out;
}

std::vector<int64_t> targetArgs(const clap_context_menu_target_t* target) {
  if (!target) return {};
  return {target->kind, target->id};
}

}  // namespace

// The host's extension tables, each function a trampoline into the FakeHost behind host_data.
struct HostTables {
  static constexpr clap_host_params_t params = {
      [](const clap_host_t* h, clap_param_rescan_flags flags) {
        FakeHost::of(h).record("params.rescan", {flags});
      },
      [](const clap_host_t* h, clap_id id, clap_param_clear_flags flags) {
        FakeHost::of(h).record("params.clear", {id, flags});
      },
      [](const clap_host_t* h) { FakeHost::of(h).record("params.request_flush"); },
  };

  static constexpr clap_host_state_t state = {
      [](const clap_host_t* h) { FakeHost::of(h).record("state.mark_dirty"); },
  };

  static constexpr clap_host_latency_t latency = {
      [](const clap_host_t* h) { FakeHost::of(h).record("latency.changed"); },
  };

  static constexpr clap_host_timer_support_t timers = {
      [](const clap_host_t* h, uint32_t periodMs, clap_id* timerId) {
        FakeHost& host = FakeHost::of(h);
        bool accepted = false;
        clap_id id = CLAP_INVALID_ID;
        {
          std::lock_guard lock(host.mutex_);
          accepted = host.acceptTimer && timerId;
          if (accepted) {
            id = host.nextTimerId_++;
            host.timers_.insert(id);
            *timerId = id;
          }
        }
        host.record("timer.register", {periodMs, accepted ? int64_t(id) : -1});
        return accepted;
      },
      [](const clap_host_t* h, clap_id timerId) {
        FakeHost& host = FakeHost::of(h);
        bool known = false;
        {
          std::lock_guard lock(host.mutex_);
          known = host.timers_.erase(timerId) == 1;
        }
        host.record("timer.unregister", {timerId});
        return known;
      },
  };

  static constexpr clap_host_posix_fd_support_t fds = {
      [](const clap_host_t* h, int fd, clap_posix_fd_flags_t flags) {
        FakeHost& host = FakeHost::of(h);
        bool accepted = false;
        {
          std::lock_guard lock(host.mutex_);
          accepted = host.acceptFd && host.fds_.insert(fd).second;
        }
        host.record("posix_fd.register", {fd, flags});
        return accepted;
      },
      [](const clap_host_t* h, int fd, clap_posix_fd_flags_t flags) {
        FakeHost& host = FakeHost::of(h);
        bool accepted = false;
        {
          std::lock_guard lock(host.mutex_);
          accepted = host.acceptFd && host.fds_.count(fd) == 1;
        }
        host.record("posix_fd.modify", {fd, flags});
        return accepted;
      },
      [](const clap_host_t* h, int fd) {
        FakeHost& host = FakeHost::of(h);
        bool known = false;
        {
          std::lock_guard lock(host.mutex_);
          known = host.fds_.erase(fd) == 1;
        }
        host.record("posix_fd.unregister", {fd});
        return known;
      },
  };

  static constexpr clap_host_gui_t gui = {
      [](const clap_host_t* h) { FakeHost::of(h).record("gui.resize_hints_changed"); },
      [](const clap_host_t* h, uint32_t width, uint32_t height) {
        FakeHost::of(h).record("gui.request_resize", {width, height});
        return FakeHost::of(h).acceptResize.load();
      },
      [](const clap_host_t* h) {
        FakeHost::of(h).record("gui.request_show");
        return FakeHost::of(h).acceptShowHide.load();
      },
      [](const clap_host_t* h) {
        FakeHost::of(h).record("gui.request_hide");
        return FakeHost::of(h).acceptShowHide.load();
      },
      [](const clap_host_t* h, bool wasDestroyed) {
        FakeHost::of(h).record("gui.closed", {wasDestroyed ? 1 : 0});
      },
  };

  static constexpr clap_host_context_menu_t contextMenu = {
      [](const clap_host_t* h, const clap_context_menu_target_t* target,
         const clap_context_menu_builder_t*) {
        FakeHost::of(h).record("context_menu.populate", targetArgs(target));
        return FakeHost::of(h).acceptMenu.load();
      },
      [](const clap_host_t* h, const clap_context_menu_target_t* target, clap_id actionId) {
        std::vector<int64_t> args = targetArgs(target);
        args.push_back(actionId);
        FakeHost::of(h).record("context_menu.perform", std::move(args));
        return FakeHost::of(h).acceptMenu.load();
      },
      [](const clap_host_t* h) {
        FakeHost::of(h).record("context_menu.can_popup");
        return FakeHost::of(h).menuCanPopup.load();
      },
      [](const clap_host_t* h, const clap_context_menu_target_t* target, int32_t screen, int32_t x,
         int32_t y) {
        std::vector<int64_t> args = targetArgs(target);
        args.insert(args.end(), {screen, x, y});
        FakeHost::of(h).record("context_menu.popup", std::move(args));
        return FakeHost::of(h).acceptMenu.load();
      },
  };

  static constexpr clap_host_preset_load_t presetLoad = {
      [](const clap_host_t* h, uint32_t kind, const char* location, const char* key, int32_t osError,
         const char* message) {
        FakeHost::of(h).record("preset_load.on_error", {kind, osError},
                               joined({location, key, message}));
      },
      [](const clap_host_t* h, uint32_t kind, const char* location, const char* key) {
        FakeHost::of(h).record("preset_load.loaded", {kind}, joined({location, key}));
      },
  };

  static constexpr clap_host_log_t log = {
      [](const clap_host_t* h, clap_log_severity severity, const char* message) {
        FakeHost::of(h).record("log.log", {severity}, textOf(message));
      },
  };

  static constexpr clap_host_thread_check_t threadCheck = {
      [](const clap_host_t* h) { return std::this_thread::get_id() == FakeHost::of(h).mainThread_; },
      [](const clap_host_t* h) {
        FakeHost& host = FakeHost::of(h);
        std::lock_guard lock(host.mutex_);
        return std::this_thread::get_id() == host.audioThread_;
      },
  };
};

FakeHost::FakeHost(clap_version_t version, const char* name)
    : host_{version,
            this,
            name,
            "Plimb tests",
            "https://example.invalid",
            "1.0",
            getExtension,
            [](const clap_host_t* h) { of(h).record("host.request_restart"); },
            [](const clap_host_t* h) { of(h).record("host.request_process"); },
            [](const clap_host_t* h) { of(h).record("host.request_callback"); }},
      mainThread_(std::this_thread::get_id()) {}

FakeHost& FakeHost::of(const clap_host_t* host) { return *static_cast<FakeHost*>(host->host_data); }

const void* FakeHost::getExtension(const clap_host_t* h, const char* id) {
  FakeHost& host = of(h);
  {
    std::lock_guard lock(host.mutex_);
    host.queries_.push_back(textOf(id));
    if (!id || host.withheld_.count(std::string_view(id))) return nullptr;
  }
  struct Offer {
    const char* id;
    const void* table;
  };
  static constexpr Offer kOffers[] = {
      {CLAP_EXT_PARAMS, &HostTables::params},
      {CLAP_EXT_STATE, &HostTables::state},
      {CLAP_EXT_LATENCY, &HostTables::latency},
      {CLAP_EXT_TIMER_SUPPORT, &HostTables::timers},
      {CLAP_EXT_POSIX_FD_SUPPORT, &HostTables::fds},
      {CLAP_EXT_GUI, &HostTables::gui},
      {CLAP_EXT_CONTEXT_MENU, &HostTables::contextMenu},
      {CLAP_EXT_CONTEXT_MENU_COMPAT, &HostTables::contextMenu},
      {CLAP_EXT_PRESET_LOAD, &HostTables::presetLoad},
      {CLAP_EXT_PRESET_LOAD_COMPAT, &HostTables::presetLoad},
      {CLAP_EXT_LOG, &HostTables::log},
      {CLAP_EXT_THREAD_CHECK, &HostTables::threadCheck},
  };
  for (const Offer& offer : kOffers) {
    if (std::strcmp(offer.id, id) == 0) return offer.table;
  }
  return nullptr;
}

void FakeHost::withhold(std::string_view extensionId) {
  std::lock_guard lock(mutex_);
  withheld_.emplace(extensionId);
}

void FakeHost::setAudioThread(std::thread::id id) {
  std::lock_guard lock(mutex_);
  audioThread_ = id;
}

void FakeHost::record(std::string name, std::vector<int64_t> args, std::string text) {
  std::lock_guard lock(mutex_);
  calls_.push_back({std::move(name), std::move(args), std::move(text)});
}

std::vector<HostCall> FakeHost::calls() const {
  std::lock_guard lock(mutex_);
  return calls_;
}

std::vector<HostCall> FakeHost::callsNamed(std::string_view name) const {
  std::lock_guard lock(mutex_);
  std::vector<HostCall> out;
  std::copy_if(calls_.begin(), calls_.end(), std::back_inserter(out),
               [&](const HostCall& c) { return c.name == name; });
  return out;
}

size_t FakeHost::count(std::string_view name) const {
  std::lock_guard lock(mutex_);
  return std::count_if(calls_.begin(), calls_.end(),
                       [&](const HostCall& c) { return c.name == name; });
}

std::vector<std::string> FakeHost::extensionQueries() const {
  std::lock_guard lock(mutex_);
  return queries_;
}

std::vector<clap_id> FakeHost::liveTimers() const {
  std::lock_guard lock(mutex_);
  return {timers_.begin(), timers_.end()};
}

std::vector<int> FakeHost::liveFds() const {
  std::lock_guard lock(mutex_);
  return {fds_.begin(), fds_.end()};
}

void FakeHost::clearCalls() {
  std::lock_guard lock(mutex_);
  calls_.clear();
  queries_.clear();
}

}  // namespace plimbtest
