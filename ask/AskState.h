// The ask bar's per-instance state: a typed line becomes one conversation with the model on a
// worker thread, after a key-read thread has fetched the API key from the secret store. What the
// sound tools must do to the plug-in itself runs as a Task on the host's main thread, from the
// editor's tick (runTasks), so the tools reach the plug-in only while its editor is open.
//
// Threads: status, setApiKey, ask, runTasks, construction and destruction on the main thread;
// cancel from any thread; one worker per accepted line. resultMutex guards the result, taskMutex
// the tasks, their flags and the pending preset names; no two locks are held together.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ask/ApiKey.h"
#include "ask/AskHooks.h"
#include "plugin/core/AskStatus.h"

namespace formant::ask {
class SoundTools;
}

namespace plugin {

class Plugin;

class AskState {
public:
  // Work handed from the worker to the main thread. Flags under taskMutex.
  struct Task {
    std::function<void()> work;
    bool started = false;
    bool done = false;
    bool abandoned = false;
  };

  // This build's hooks (the feature is unavailable).
  explicit AskState(Plugin* owner);
  // The given platform hooks; tests script them.
  AskState(Plugin* owner, AskHooks hooks);
  // Cancels, wakes waiting tasks and joins the worker.
  ~AskState();
  AskState(const AskState&) = delete;
  AskState& operator=(const AskState&) = delete;

  AskStatus status(bool checkKey);
  // Stores the key (blanks and line breaks removed), or forgets it when empty; false for a
  // malformed key, a missing hook, a refusing store, while asking or while unavailable.
  bool setApiKey(const std::string& text);
  // Starts a worker for the line (trimmed) when the feature is available, a post hook is set,
  // nothing runs, the line is not empty and the plug-in has an editor window; otherwise nothing.
  void ask(const std::string& line);
  // Asks a running worker and its waiting tool tasks to give up. Any thread.
  void cancel();
  bool cancelRequested() const { return cancel_.load(); }
  // Joins the worker when joinable (from the worker itself: a resource-deadlock error).
  void joinWorker();
  // Main thread, every editor tick: re-reads preset files whose load could not run in time,
  // then runs the queued tasks that are neither abandoned nor cancelled.
  void runTasks();
  // Worker side: runs the function on the main thread (through runTasks) and waits; true when
  // it ran to its end. A task not started within taskLimit, or cancelled first, is abandoned.
  bool runOnPluginThread(std::function<void()> work);

  // How long a queued task may wait to start: 4 s; tests shorten it.
  std::chrono::milliseconds taskLimit{4000};

private:
  void setResult(int code, std::string text);
  void runWorker(std::string line, std::string model);
  void work(const std::string& line, const std::string& model);

  Plugin* owner_;
  AskHooks hooks_;
  std::unique_ptr<formant::ask::SoundTools> tools_;
  std::thread worker_;
  std::atomic<bool> cancel_{false};
  std::atomic<bool> busy_{false};

  std::mutex taskMutex_;
  std::condition_variable taskSignal_;
  std::vector<std::shared_ptr<Task>> tasks_;
  bool runningTasks_ = false;
  std::vector<std::string> pendingPresetNames_;

  std::mutex resultMutex_;
  int resultCode_ = 0;
  std::string resultText_;
  bool keyStored_ = false;       // main thread
  bool keyStoredKnown_ = false;  // main thread
};

}  // namespace plugin
