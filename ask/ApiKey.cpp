#include "ask/ApiKey.h"

namespace plugin {
namespace {

constexpr const char* kApiKeyPrefix = "sk-ant-";

}  // namespace

bool isApiKeyBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool looksLikeApiKey(const std::string& text) {
  if (text.size() <= 20 || text.rfind(kApiKeyPrefix, 0) != 0) return false;
  for (const char c : text) {
    if (isApiKeyBlank(c)) return false;
  }
  return true;
}

}  // namespace plugin
