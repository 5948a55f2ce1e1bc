#include "ask/support/HttpsTestServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <openssl/err.h>
#include <openssl/ssl.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>

namespace plimbtest {
namespace {

constexpr int kIoTimeoutSeconds = 10;
constexpr int kSlowHeadersMs = 5000;
constexpr int kSlowBodyMs = 7000;

bool run(const std::string& command) {
  const int status = std::system((command + " >/dev/null 2>&1").c_str());
  return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string quoted(const std::filesystem::path& path) { return "'" + path.string() + "'"; }

std::string response(int code, const std::string& reason, const std::string& body,
                     const std::string& extraHeaders = {}) {
  return "HTTP/1.1 " + std::to_string(code) + " " + reason + "\r\nContent-Length: " +
         std::to_string(body.size()) + "\r\nConnection: close\r\n" + extraHeaders + "\r\n" + body;
}

bool writeAll(SSL* ssl, const std::string& bytes) {
  return bytes.empty() || SSL_write(ssl, bytes.data(), static_cast<int>(bytes.size())) > 0;
}

// Sleeps until ms after start, or less when the server stops.
void sleepUntil(std::chrono::steady_clock::time_point start, int ms, const std::atomic<bool>& stopping) {
  while (!stopping.load() && std::chrono::steady_clock::now() < start + std::chrono::milliseconds(ms)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

}  // namespace

std::optional<TestCertificates> makeTestCertificates(const std::filesystem::path& folder) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  TestCertificates c{folder / "test-ca.pem", folder / "localhost.pem", folder / "localhost.key",
                     folder / "stranger.pem", folder / "stranger.key"};
  const std::filesystem::path caKey = folder / "test-ca.key";
  const std::filesystem::path request = folder / "localhost.csr";
  const std::filesystem::path extensions = folder / "localhost.ext";
  std::ofstream(extensions) << "subjectAltName=DNS:localhost\nbasicConstraints=CA:FALSE\n"
                               "keyUsage=critical,digitalSignature,keyEncipherment\n"
                               "extendedKeyUsage=serverAuth\n";
  const std::string key = " -newkey rsa:2048 -nodes -days 30 ";
  const bool ok =
      run("openssl req -x509" + key + "-keyout " + quoted(caKey) + " -out " + quoted(c.caCert) +
          " -subj '/CN=Plimb Test CA' -addext basicConstraints=critical,CA:TRUE"
          " -addext keyUsage=critical,keyCertSign,cRLSign") &&
      run("openssl req" + key + "-keyout " + quoted(c.localhostKey) + " -out " + quoted(request) +
          " -subj /CN=localhost") &&
      run("openssl x509 -req -days 30 -in " + quoted(request) + " -CA " + quoted(c.caCert) +
          " -CAkey " + quoted(caKey) + " -set_serial 2 -out " + quoted(c.localhostCert) +
          " -extfile " + quoted(extensions)) &&
      run("openssl req -x509" + key + "-keyout " + quoted(c.strangerKey) + " -out " +
          quoted(c.strangerCert) + " -subj /CN=localhost -addext subjectAltName=DNS:localhost");
  if (!ok) return std::nullopt;
  return c;
}

HttpsTestServer::HttpsTestServer(const std::filesystem::path& cert, const std::filesystem::path& key) {
  signal(SIGPIPE, SIG_IGN);  // a client that hangs up must not end the process
  SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
  if (!ctx) return;
  context_ = ctx;
  if (SSL_CTX_use_certificate_chain_file(ctx, cert.c_str()) != 1 ||
      SSL_CTX_use_PrivateKey_file(ctx, key.c_str(), SSL_FILETYPE_PEM) != 1) {
    return;
  }
  listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listener_ < 0) return;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;
  socklen_t size = sizeof(address);
  if (bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
      listen(listener_, 16) != 0 ||
      getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    return;
  }
  port_ = ntohs(address.sin_port);
  acceptThread_ = std::thread(&HttpsTestServer::acceptLoop, this);
}

HttpsTestServer::~HttpsTestServer() {
  stopping_.store(true);
  if (acceptThread_.joinable()) acceptThread_.join();
  for (std::thread& t : connections_) t.join();
  if (listener_ >= 0) close(listener_);
  SSL_CTX_free(static_cast<SSL_CTX*>(context_));
}

void HttpsTestServer::acceptLoop() {
  while (!stopping_.load()) {
    pollfd entry{listener_, POLLIN, 0};
    if (poll(&entry, 1, 50) <= 0) continue;
    const int socket = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (socket < 0) continue;
    timeval timeout{kIoTimeoutSeconds, 0};
    setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
    setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof(timeout));
    std::lock_guard lock(connectionsMutex_);
    connections_.emplace_back(&HttpsTestServer::serve, this, socket);
  }
}

// Paths: "/plimb-version.txt" a version file with a byte-order mark and CRLF; "/big" 10,000
// bytes; "/empty" an empty 200; "/to-https" and "/to-http" redirects to the version file;
// "/slow" headers after 5 s and the body after 7 s; "/plain-requests" how many requests came
// without TLS; else 404.
void HttpsTestServer::serve(int socket) {
  const auto start = std::chrono::steady_clock::now();
  // A plain-text request starts with a letter where a TLS hello starts with 0x16.
  char first = 0;
  if (recv(socket, &first, 1, MSG_PEEK) == 1 && first == 'G') {
    plainRequests_.fetch_add(1);
    close(socket);
    return;
  }
  SSL* ssl = SSL_new(static_cast<SSL_CTX*>(context_));
  std::string request;
  if (ssl && SSL_set_fd(ssl, socket) == 1 && SSL_accept(ssl) == 1) {
    char buffer[1024];
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < 16384) {
      const int n = SSL_read(ssl, buffer, sizeof(buffer));
      if (n <= 0) break;
      request.append(buffer, static_cast<std::size_t>(n));
    }
  }
  if (request.find("\r\n\r\n") != std::string::npos) {
    const std::size_t pathStart = request.find(' ') + 1;
    const std::string path = request.substr(pathStart, request.find(' ', pathStart) - pathStart);
    const std::string here = "https://localhost:" + std::to_string(port_);
    std::string big(10000, '\0');
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>('a' + i % 26);
    if (path == "/plimb-version.txt") {
      writeAll(ssl, response(200, "OK", "\xEF\xBB\xBFv1.0.13\r\nA newer version\r\n"));
    } else if (path == "/big") {
      writeAll(ssl, response(200, "OK", big));
    } else if (path == "/empty") {
      writeAll(ssl, response(200, "OK", ""));
    } else if (path == "/to-https") {
      writeAll(ssl, response(302, "Found", "", "Location: " + here + "/plimb-version.txt\r\n"));
    } else if (path == "/to-http") {
      writeAll(ssl, response(302, "Found", "",
                             "Location: http://localhost:" + std::to_string(port_) + "/plimb-version.txt\r\n"));
    } else if (path == "/slow") {
      const std::string body = "late\n";
      sleepUntil(start, kSlowHeadersMs, stopping_);
      if (writeAll(ssl, "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) +
                            "\r\nConnection: close\r\n\r\n")) {
        sleepUntil(start, kSlowBodyMs, stopping_);
        writeAll(ssl, body);
      }
    } else if (path == "/plain-requests") {
      writeAll(ssl, response(200, "OK", std::to_string(plainRequests_.load())));
    } else {
      writeAll(ssl, response(404, "Not Found", "no such file\n"));
    }
    SSL_shutdown(ssl);
  }
  SSL_free(ssl);
  close(socket);
}

}  // namespace plimbtest
