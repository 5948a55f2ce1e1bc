// The platform services the ask feature reaches: one HTTPS POST and a secret store. A platform
// layer fills the table once; this build has neither service, so its table holds placeholders
// and says the feature is unavailable.
//
// Every hook may be empty: an empty hook answers false or no value; without `post` no line is
// accepted. Hooks are called from the ask worker and the key-read thread (copies of the two
// secret readers), and `hasSecret` also from the main thread.
#pragma once

#include <atomic>
#include <functional>
#include <optional>
#include <string>

#include "ask/AskRequest.h"

namespace plugin {

// The one secret the feature uses.
inline constexpr const char* kApiKeySecret = "anthropic-api-key";

struct AskHooks {
  using Post = std::function<formant::ask::Response(const formant::ask::Request&,
                                                    const std::atomic<bool>& cancel)>;
  bool available = false;
  // One POST; status 0 when no answer came. Should return early once cancel is set.
  Post post;
  std::function<bool(const char* name)> hasSecret;
  std::function<std::optional<std::string>(const char* name)> readSecret;
  std::function<bool(const char* name, const std::string& value)> writeSecret;
  std::function<bool(const char* name)> deleteSecret;

  // This build's table: unavailable, with the placeholders below.
  AskHooks();
};

// The placeholders of a build without the services.
formant::ask::Response postUnavailable(const formant::ask::Request&, const std::atomic<bool>&);
std::optional<std::string> readSecretUnavailable(const char* name);

}  // namespace plugin
