// The ask bar's per-instance state: the worker that turns a typed line into a conversation with
// the model, its cancel flag and its last result.
//
// This build has no network transport or secret store, so the feature is unavailable: status
// answers 0, nothing starts a worker, and no thread ever runs. Main thread only.
#pragma once

#include <atomic>
#include <string>

#include "plugin/core/AskStatus.h"

namespace plugin {

class Plugin;

class AskState {
public:
  // Starts no thread; fails only when memory runs out.
  explicit AskState(Plugin* plugin);
  // Cancels and joins a running worker (none in this build).
  ~AskState();
  AskState(const AskState&) = delete;
  AskState& operator=(const AskState&) = delete;

  AskStatus status(bool alsoAskSecretStore);
  // Stores the key, or forgets it when empty; false while the feature is unavailable.
  bool setApiKey(const std::string& key);
  // Starts an ask when the feature is available and none runs; otherwise nothing.
  void ask(const std::string& line);
  // Asks a running worker and its waiting tool tasks to give up.
  void cancel();

  bool cancelRequested() const { return cancel_.load(std::memory_order_acquire); }

private:
  Plugin* plugin_;
  std::atomic<bool> cancel_{false};
};

}  // namespace plugin
