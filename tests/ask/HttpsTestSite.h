#pragma once
// The loopback HTTPS test server as the HTTPS GET tests see it: on Linux started in this process
// with certificates made in the build folder; under Wine the native one that the Windows lane
// runs, whose ports and authority come in PLIMB_TEST_HTTPS_PORT, PLIMB_TEST_HTTPS_STRANGER_PORT
// and PLIMB_TEST_HTTPS_CA (the authority is added to the private prefix's root store).

#include <string>

namespace plimbtest {

struct HttpsTestSite {
  int port = 0;          // serves "localhost", signed by the test authority
  int strangerPort = 0;  // serves a self-signed "localhost"

  std::string url(const std::string& path) const {
    return "https://localhost:" + std::to_string(port) + path;
  }
  std::string strangerUrl(const std::string& path) const {
    return "https://localhost:" + std::to_string(strangerPort) + path;
  }
  // Requests the server was sent without TLS so far; -1 when it cannot say.
  int plainRequests() const;
};

// The site, its authority trusted; null when there is none (the tests then skip).
const HttpsTestSite* httpsTestSite();

}  // namespace plimbtest
