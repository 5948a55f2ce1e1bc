// The file link's test set-up: plug-in instances with fake windows over one test settings folder,
// request files written as a client would, and back-dating of entries.
#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "ask/LinkText.h"
#include "ask/LinkWindows.h"
#include "editor/win32/FakeWindow.h"
#include "plugin/PluginHarness.h"
#include "plugin/TempFolder.h"

#ifdef _WIN32
#include <windows.h>
// windows.h defines near and far as empty words; the files after this one in a unity batch use
// them as names.
#undef near
#undef far
#endif

namespace plimbtest {

// One plug-in with an open fake window; the link folder is "Mcp" in the settings folder.
struct LinkPlugin {
  LinkPlugin(FakeHost& host, const std::filesystem::path& settings, const std::filesystem::path& presets)
      : instance(host) {
    window = new FakeWindow(settings, presets);
    instance.plugin->gui().window = window;  // the instance deletes it
    plugin::addLinkWindow(instance.plugin);
  }
  plugin::Plugin& operator*() { return *instance.plugin; }
  plugin::Plugin* operator->() { return instance.plugin; }

  Instance instance;
  FakeWindow* window = nullptr;
};

// A request file as a client writes it.
inline void writeRequest(const std::filesystem::path& folder, const formant::link::LinkRequest& request) {
  std::filesystem::create_directories(folder);
  writeText(formant::link::linkRequestPath(folder, request.id), formant::link::linkRequestText(request));
}

// A read request sent `age` seconds ago, and a load request sent now.
inline formant::link::LinkRequest readRequest(const std::string& id, std::int64_t age = 0) {
  return {id, formant::link::unixSeconds() - age, true, "", ""};
}

inline formant::link::LinkRequest loadRequest(const std::string& id, const std::string& name,
                                              const std::string& folder = {}) {
  return {id, formant::link::unixSeconds(), false, name, folder};
}

// Sets an entry's last write the given number of seconds into the past (folders too).
inline void backDate(const std::filesystem::path& path, int seconds) {
#ifdef _WIN32
  const HANDLE handle = CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return;
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  ULARGE_INTEGER t{{now.dwLowDateTime, now.dwHighDateTime}};
  t.QuadPart -= static_cast<unsigned long long>(seconds) * 10000000ull;
  const FILETIME then{t.LowPart, t.HighPart};
  SetFileTime(handle, nullptr, nullptr, &then);
  CloseHandle(handle);
#else
  std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now() -
                                             std::chrono::seconds(seconds));
#endif
}

}  // namespace plimbtest

#include <atomic>
#include <functional>
#include <optional>
#include <set>
#include <thread>

#include "plugin/files/AtomicFile.h"

namespace plimbtest {

// A stand-in for a window in another process: a thread that watches the link folder every
// millisecond and, when `respond` gives an answer for a new request, claims it and writes the
// answer after `delay` (nothing: the request is left alone).
class LinkResponder {
public:
  using Respond = std::function<std::optional<formant::link::Answer>(const formant::link::LinkRequest&)>;

  LinkResponder(std::filesystem::path folder, Respond respond, std::chrono::milliseconds delay = {})
      : folder_(std::move(folder)), respond_(std::move(respond)), delay_(delay), thread_([this] { run(); }) {}
  ~LinkResponder() {
    stop_ = true;
    thread_.join();
  }
  int seen() const { return seen_; }

private:
  void run() {
    std::set<std::string> handled;
    while (!stop_) {
      std::error_code error;
      for (std::filesystem::directory_iterator it(folder_, error), end; !error && it != end; it.increment(error)) {
        if (it->path().extension() != ".request") continue;
        // Read until it reads whole once, then never again: an open file cannot be removed on
        // Windows. A read can fail while the writer still holds the file (under Wine, on a busy
        // machine): the next pass tries again.
        const std::string stem = it->path().stem().string();
        if (handled.count(stem) != 0) continue;
        const auto request = formant::link::parseLinkRequest(readText(it->path()));
        if (!request) continue;
        handled.insert(stem);
        ++seen_;
        const auto answer = respond_(*request);
        if (!answer) continue;
        formant::link::claimLink(formant::link::linkClaimPath(folder_, request->id));
        std::this_thread::sleep_for(delay_);
        formant::state::writeFileAtomically(formant::link::linkAnswerPath(folder_, request->id),
                                            formant::link::linkAnswerText(*answer));
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

  std::filesystem::path folder_;
  Respond respond_;
  std::chrono::milliseconds delay_;
  std::atomic<bool> stop_{false};
  std::atomic<int> seen_{0};
  std::thread thread_;
};

}  // namespace plimbtest
