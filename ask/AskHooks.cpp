#include "ask/AskHooks.h"

namespace plugin {

formant::ask::Response postUnavailable(const formant::ask::Request&, const std::atomic<bool>&) {
  return formant::ask::Response{0, {}};
}

std::optional<std::string> readSecretUnavailable(const char*) { return std::nullopt; }

AskHooks::AskHooks()
    : available(false),
      post(postUnavailable),
      hasSecret([](const char*) { return false; }),
      readSecret(readSecretUnavailable),
      writeSecret([](const char*, const std::string&) { return false; }),
      deleteSecret([](const char*) { return false; }) {}

}  // namespace plugin
