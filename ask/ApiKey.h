// The shape of an API key for the Messages API and the vendor's page where a user gets one. The
// ask state checks keys before it stores them, and the editor's ask panel checks a key it finds
// on the clipboard before offering it. Pure functions and constants: any thread.
#pragma once

#include <string>

namespace plugin {

// The vendor's page where a user makes and copies an API key.
inline constexpr const char* kApiKeyPageUrl = "https://console.anthropic.com/settings/keys";

// The blanks a key never holds and that a typed or pasted key is cleaned of: space, tab, CR, LF.
bool isApiKeyBlank(char c);

// The key format: longer than 20 characters, the vendor's prefix "sk-ant-" first, and no space,
// tab, CR or LF.
bool looksLikeApiKey(const std::string& text);

}  // namespace plugin
