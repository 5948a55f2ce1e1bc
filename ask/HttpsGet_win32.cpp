#include "ask/HttpsGet.h"

#include <windows.h>
#include <winhttp.h>
#include <shlobj.h>

#include <algorithm>
#include <atomic>
#include <cstdint>

namespace plugin {
namespace {

constexpr DWORD kReadChunk = 4096;

// One exchange; also the context WinHTTP hands to the status callback. It lives on the calling
// thread's stack with its read buffer, which WinHTTP writes from its own threads: close waits
// for the session's unload event, so no callback can reach it once it is gone.
struct WinHttpExchange {
  std::uint64_t deadline = 0;
  HANDLE signal = nullptr;       // auto-reset: set on every reported status
  HANDLE unloadEvent = nullptr;  // manual-reset: set by WinHTTP when the session is gone
  HINTERNET session = nullptr;
  HINTERNET connection = nullptr;
  HINTERNET request = nullptr;
  bool unloadNotifySet = false;
  std::atomic<DWORD> lastStatus{0};
  std::atomic<DWORD> lastLength{0};

  ~WinHttpExchange() { close(); }

  void close() {
    if (request) WinHttpCloseHandle(request);
    if (connection) WinHttpCloseHandle(connection);
    if (session) WinHttpCloseHandle(session);
    request = connection = session = nullptr;
    if (unloadNotifySet) WaitForSingleObject(unloadEvent, INFINITE);
    unloadNotifySet = false;
    if (unloadEvent) CloseHandle(unloadEvent);
    if (signal) CloseHandle(signal);
    unloadEvent = signal = nullptr;
  }

  // Waits until WinHTTP reports the status, within the deadline.
  bool waitFor(DWORD status) {
    const std::uint64_t now = GetTickCount64();
    if (now >= deadline) return false;
    if (WaitForSingleObject(signal, static_cast<DWORD>(deadline - now)) != WAIT_OBJECT_0) return false;
    if (lastStatus != status) return false;
    return GetTickCount64() < deadline;
  }
};

void CALLBACK onWinHttpStatus(HINTERNET, DWORD_PTR context, DWORD status, LPVOID, DWORD length) {
  auto* exchange = reinterpret_cast<WinHttpExchange*>(context);
  if (!exchange) return;
  exchange->lastLength = length;
  exchange->lastStatus = status;
  SetEvent(exchange->signal);
}

std::optional<std::string> exchangeBody(WinHttpExchange& x, const std::string& url,
                                        std::size_t maxBytes, char* buffer) {
  const int wideLength = MultiByteToWideChar(CP_UTF8, 0, url.data(), static_cast<int>(url.size()),
                                             nullptr, 0);
  if (wideLength <= 0) return std::nullopt;
  std::wstring wide(static_cast<std::size_t>(wideLength), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, url.data(), static_cast<int>(url.size()), wide.data(), wideLength);

  wchar_t host[256] = {};
  wchar_t path[1024] = {};
  URL_COMPONENTS parts{};
  parts.dwStructSize = sizeof(parts);
  parts.lpszHostName = host;
  parts.dwHostNameLength = 256;
  parts.lpszUrlPath = path;
  parts.dwUrlPathLength = 1024;
  if (!WinHttpCrackUrl(wide.c_str(), static_cast<DWORD>(wide.size()), 0, &parts)) return std::nullopt;
  if (parts.nScheme != INTERNET_SCHEME_HTTPS) return std::nullopt;

  x.deadline = GetTickCount64() + kHttpsTimeLimitMs;
  x.signal = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  x.unloadEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  x.session = WinHttpOpen(L"plimb", WINHTTP_ACCESS_TYPE_AUTOMATIC_PROXY, WINHTTP_NO_PROXY_NAME,
                          WINHTTP_NO_PROXY_BYPASS, WINHTTP_FLAG_ASYNC);
  if (!x.signal || !x.unloadEvent || !x.session) return std::nullopt;
  HANDLE unload = x.unloadEvent;
  if (!WinHttpSetOption(x.session, WINHTTP_OPTION_UNLOAD_NOTIFY_EVENT, &unload, sizeof(unload))) {
    return std::nullopt;
  }
  x.unloadNotifySet = true;

  x.connection = WinHttpConnect(x.session, host, parts.nPort, 0);
  if (!x.connection) return std::nullopt;
  x.request = WinHttpOpenRequest(x.connection, L"GET", path, nullptr, WINHTTP_NO_REFERER,
                                 WINHTTP_DEFAULT_ACCEPT_TYPES, WINHTTP_FLAG_SECURE);
  if (!x.request) return std::nullopt;

  DWORD disabled = WINHTTP_DISABLE_COOKIES | WINHTTP_DISABLE_AUTHENTICATION;
  if (!WinHttpSetOption(x.request, WINHTTP_OPTION_DISABLE_FEATURE, &disabled, sizeof(disabled))) {
    return std::nullopt;
  }
  const DWORD notifications = WINHTTP_CALLBACK_FLAG_SENDREQUEST_COMPLETE |
                              WINHTTP_CALLBACK_FLAG_REQUEST_ERROR |
                              WINHTTP_CALLBACK_FLAG_READ_COMPLETE |
                              WINHTTP_CALLBACK_FLAG_HEADERS_AVAILABLE;
  if (WinHttpSetStatusCallback(x.request, onWinHttpStatus, notifications, 0) ==
      WINHTTP_INVALID_STATUS_CALLBACK) {
    return std::nullopt;
  }

  if (!WinHttpSendRequest(x.request, WINHTTP_NO_ADDITIONAL_HEADERS, 0, WINHTTP_NO_REQUEST_DATA, 0,
                          0, reinterpret_cast<DWORD_PTR>(&x)) ||
      !x.waitFor(WINHTTP_CALLBACK_STATUS_SENDREQUEST_COMPLETE)) {
    return std::nullopt;
  }
  if (!WinHttpReceiveResponse(x.request, nullptr) ||
      !x.waitFor(WINHTTP_CALLBACK_STATUS_HEADERS_AVAILABLE)) {
    return std::nullopt;
  }
  DWORD status = 0;
  DWORD statusSize = sizeof(status);
  if (!WinHttpQueryHeaders(x.request, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                           WINHTTP_HEADER_NAME_BY_INDEX, &status, &statusSize,
                           WINHTTP_NO_HEADER_INDEX) ||
      status != 200) {
    return std::nullopt;
  }

  std::string body;
  while (body.size() < maxBytes) {
    const DWORD want = static_cast<DWORD>(std::min<std::size_t>(kReadChunk, maxBytes - body.size()));
    if (!WinHttpReadData(x.request, buffer, want, nullptr) ||
        !x.waitFor(WINHTTP_CALLBACK_STATUS_READ_COMPLETE)) {
      return std::nullopt;
    }
    const DWORD n = std::min<DWORD>(x.lastLength.load(), want);
    if (n == 0) break;
    body.append(buffer, n);
  }
  return body;
}

}  // namespace

std::optional<std::string> httpsGet(const std::string& url, std::size_t maxBytes) {
  // The buffer sits beside the exchange, declared first so that it outlives the tear-down.
  char buffer[kReadChunk];
  WinHttpExchange exchange;
  try {
    std::optional<std::string> body = exchangeBody(exchange, url, maxBytes, buffer);
    exchange.close();
    return body;
  } catch (...) {
    exchange.close();
    return std::nullopt;
  }
}

void trustExtraCertificateAuthority(const std::filesystem::path&) {}

std::filesystem::path appDataFolder() {
  PWSTR folder = nullptr;
  std::filesystem::path result;
  if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &folder)) && folder) {
    result = std::filesystem::path(folder) / L"Plimb";
  }
  CoTaskMemFree(folder);
  return result;
}

}  // namespace plugin
