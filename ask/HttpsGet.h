// Small HTTPS downloads with one hard time limit for the whole exchange, and the per-user
// settings folder: the update check's platform services.
// Any thread; each call keeps its own connection state; never throws.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace plugin {

// The time limit over the whole exchange: connection, TLS, request, headers and every read.
inline constexpr int kHttpsTimeLimitMs = 6000;

// The body of url (UTF-8, https only) when the server answers 200, cut to maxBytes; nothing on
// any failure (bad or non-https URL, refused connection, certificate or host-name mismatch,
// redirect to a non-https URL, non-200 status, time limit). Redirects to https are followed.
// Blocks for at most the time limit plus the connection's tear-down.
std::optional<std::string> httpsGet(const std::string& url, std::size_t maxBytes);

// Tests only: also trust the certificate authority in this PEM file (empty: none). Where the
// system's own certificate store is the only one (Windows), the test adds its authority there
// and this does nothing.
void trustExtraCertificateAuthority(const std::filesystem::path& pemFile);

// The per-user settings folder ("Plimb" in the roaming application data on Windows, in
// $XDG_CONFIG_HOME or ~/.config elsewhere); empty when it cannot be had. Not created here.
std::filesystem::path appDataFolder();

}  // namespace plugin
