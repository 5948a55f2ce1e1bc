// The loopback HTTPS test server as a program of its own, for tests that run elsewhere (the
// Windows build under Wine): makes the certificates in <folder>, serves the localhost
// certificate and the stranger on two free ports, writes "<port> <stranger port>" to
// <folder>/ports.txt, and ends after <seconds>.
//
//   plimb-https-server <folder> <seconds>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "ask/support/HttpsTestServer.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: plimb-https-server <folder> <seconds>\n");
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  const int seconds = std::atoi(argv[2]);
  const auto certificates = plimbtest::makeTestCertificates(folder);
  if (!certificates || seconds <= 0) {
    std::fprintf(stderr, "plimb-https-server: no certificates in %s\n", folder.c_str());
    return 1;
  }
  plimbtest::HttpsTestServer server(certificates->localhostCert, certificates->localhostKey);
  plimbtest::HttpsTestServer stranger(certificates->strangerCert, certificates->strangerKey);
  if (server.port() == 0 || stranger.port() == 0) return 1;
  {
    std::ofstream(folder / "ports.tmp") << server.port() << " " << stranger.port() << "\n";
  }
  std::filesystem::rename(folder / "ports.tmp", folder / "ports.txt");
  std::this_thread::sleep_for(std::chrono::seconds(seconds));
  return 0;
}
