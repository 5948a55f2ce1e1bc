#include "ask/HttpsTestSite.h"

#include <unistd.h>

#include <memory>

#include "ask/HttpsGet.h"
#include "ask/support/HttpsTestServer.h"

namespace plimbtest {
namespace {

// The servers and their certificates, which live in a folder of this process's own.
struct LocalSite {
  std::filesystem::path folder =
      std::filesystem::path(PLIMB_TEST_CERT_FOLDER) / std::to_string(getpid());
  std::unique_ptr<HttpsTestServer> server;
  std::unique_ptr<HttpsTestServer> stranger;
  HttpsTestSite site;
  bool ready = false;

  LocalSite() {
    const auto certificates = makeTestCertificates(folder);
    if (!certificates) return;
    server = std::make_unique<HttpsTestServer>(certificates->localhostCert, certificates->localhostKey);
    stranger = std::make_unique<HttpsTestServer>(certificates->strangerCert, certificates->strangerKey);
    site = {server->port(), stranger->port()};
    plugin::trustExtraCertificateAuthority(certificates->caCert);
    ready = site.port != 0 && site.strangerPort != 0;
  }
  ~LocalSite() {
    server.reset();
    stranger.reset();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }
};

}  // namespace

const HttpsTestSite* httpsTestSite() {
  static LocalSite local;
  return local.ready ? &local.site : nullptr;
}

}  // namespace plimbtest
