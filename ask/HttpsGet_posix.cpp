#include "ask/HttpsGet.h"

#include <curl/curl.h>

#include <cstdlib>
#include <mutex>
#include <string_view>

namespace plugin {
namespace {

std::mutex caMutex;
std::string extraCaFile;  // guarded by caMutex

std::string extraCa() {
  std::lock_guard lock(caMutex);
  return extraCaFile;
}

bool curlReady() {
  static std::once_flag once;
  static bool ready = false;
  std::call_once(once, [] { ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; });
  return ready;
}

bool startsWithHttps(std::string_view url) {
  constexpr std::string_view scheme = "https://";
  if (url.size() < scheme.size()) return false;
  for (std::size_t i = 0; i < scheme.size(); ++i) {
    char c = url[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != scheme[i]) return false;
  }
  return true;
}

struct Body {
  std::string bytes;
  std::size_t maxBytes = 0;
  bool full = false;  // the limit was reached: the transfer was ended on purpose
};

std::size_t onBodyBytes(char* data, std::size_t size, std::size_t count, void* user) {
  auto* body = static_cast<Body*>(user);
  const std::size_t n = size * count;
  const std::size_t room = body->maxBytes - body->bytes.size();
  if (n < room) {
    body->bytes.append(data, n);
    return n;
  }
  body->bytes.append(data, room);
  body->full = true;
  return n == room ? n : 0;  // returning fewer bytes than given ends the transfer
}

struct Handle {
  CURL* curl = curl_easy_init();
  ~Handle() {
    if (curl) curl_easy_cleanup(curl);
  }
};

}  // namespace

void trustExtraCertificateAuthority(const std::filesystem::path& pemFile) {
  std::lock_guard lock(caMutex);
  extraCaFile = pemFile.string();
}

std::optional<std::string> httpsGet(const std::string& url, std::size_t maxBytes) {
  if (!startsWithHttps(url) || !curlReady()) return std::nullopt;
  Handle h;
  if (!h.curl) return std::nullopt;
  Body body;
  body.maxBytes = maxBytes;
  const std::string ca = extraCa();
  CURL* c = h.curl;
  bool ok = curl_easy_setopt(c, CURLOPT_URL, url.c_str()) == CURLE_OK &&
            curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "https") == CURLE_OK &&
            curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "https") == CURLE_OK &&
            curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L) == CURLE_OK &&
            curl_easy_setopt(c, CURLOPT_MAXREDIRS, 10L) == CURLE_OK &&
            curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L) == CURLE_OK &&
            curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L) == CURLE_OK &&
            curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(kHttpsTimeLimitMs)) == CURLE_OK &&
            curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L) == CURLE_OK &&
            curl_easy_setopt(c, CURLOPT_NOPROGRESS, 1L) == CURLE_OK &&
            curl_easy_setopt(c, CURLOPT_USERAGENT, "plimb") == CURLE_OK &&
            curl_easy_setopt(c, CURLOPT_HTTPAUTH, CURLAUTH_NONE) == CURLE_OK &&
            curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, onBodyBytes) == CURLE_OK &&
            curl_easy_setopt(c, CURLOPT_WRITEDATA, &body) == CURLE_OK;
  if (ok && !ca.empty()) ok = curl_easy_setopt(c, CURLOPT_CAINFO, ca.c_str()) == CURLE_OK;
  if (!ok) return std::nullopt;

  const CURLcode result = curl_easy_perform(c);
  long status = 0;
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
  if (status != 200) return std::nullopt;
  if (result != CURLE_OK && !(result == CURLE_WRITE_ERROR && body.full)) return std::nullopt;
  return std::move(body.bytes);
}

std::filesystem::path appDataFolder() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  if (config && config[0] == '/') return std::filesystem::path(config) / "Plimb";
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return std::filesystem::path(home) / ".config" / "Plimb";
  return {};
}

}  // namespace plugin
