#pragma once
// A loopback HTTPS server for the HTTPS GET tests: on 127.0.0.1 and a free port, one thread per
// connection, answering by path (see HttpsTestServer.cpp), every response ended within 10 s.
// Its certificates come from the openssl command. Linux only.

#include <atomic>
#include <filesystem>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace plimbtest {

struct TestCertificates {
  std::filesystem::path caCert;        // the test certificate authority
  std::filesystem::path localhostCert; // "localhost", signed by the test authority
  std::filesystem::path localhostKey;
  std::filesystem::path strangerCert;  // "localhost", self-signed
  std::filesystem::path strangerKey;
};

// Makes the three certificates in folder (created) with the openssl command; nothing when a
// step fails.
std::optional<TestCertificates> makeTestCertificates(const std::filesystem::path& folder);

class HttpsTestServer {
public:
  // Listens at once; port() is 0 when that failed.
  HttpsTestServer(const std::filesystem::path& cert, const std::filesystem::path& key);
  // Stops accepting and waits for the open connections, each ending within 10 s.
  ~HttpsTestServer();
  HttpsTestServer(const HttpsTestServer&) = delete;
  HttpsTestServer& operator=(const HttpsTestServer&) = delete;

  int port() const { return port_; }

private:
  void acceptLoop();
  void serve(int socket);

  void* context_ = nullptr;  // SSL_CTX
  int listener_ = -1;
  int port_ = 0;
  std::atomic<int> plainRequests_{0};
  std::atomic<bool> stopping_{false};
  std::mutex connectionsMutex_;
  std::vector<std::thread> connections_;
  std::thread acceptThread_;
};

}  // namespace plimbtest
