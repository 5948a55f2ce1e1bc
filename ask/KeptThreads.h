// Short-lived threads that may outlive whoever started them (the API-key read, which can block
// in the secret store after its ask was cancelled). They are never detached: the process keeps
// them, joins the finished ones whenever another starts, and joins the rest before the module
// is unloaded, so no thread runs the plug-in's code after the host lets it go.
#pragma once

#include <functional>

namespace plugin {

// Starts a kept thread running work; throws std::system_error when it cannot be started.
// Any thread.
void startKeptThread(std::function<void()> work);

// Joins every kept thread, waiting for the running ones. The entry's last deinit calls it.
void joinKeptThreads();

}  // namespace plugin
