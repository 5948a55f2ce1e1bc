#include "ask/HttpsTestSite.h"

#include <windows.h>
#include <wincrypt.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

namespace plimbtest {
namespace {

int envNumber(const char* name) {
  const char* text = std::getenv(name);
  return text ? std::atoi(text) : 0;
}

// A Unix path from the lane names a file on Wine's drive Z:.
std::string windowsPath(std::string path) {
  if (!path.empty() && path[0] == '/') path = "Z:" + path;
  return path;
}

// Adds the PEM certificate to the current user's root store, which the chain check trusts.
bool trustAuthority(const std::string& pemFile) {
  std::ifstream file(windowsPath(pemFile), std::ios::binary);
  const std::string pem{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  DWORD size = 0;
  if (pem.empty() || !CryptStringToBinaryA(pem.c_str(), 0, CRYPT_STRING_BASE64HEADER, nullptr,
                                           &size, nullptr, nullptr)) {
    return false;
  }
  std::vector<BYTE> der(size);
  if (!CryptStringToBinaryA(pem.c_str(), 0, CRYPT_STRING_BASE64HEADER, der.data(), &size, nullptr,
                            nullptr)) {
    return false;
  }
  HCERTSTORE store = CertOpenStore(CERT_STORE_PROV_SYSTEM_W, 0, 0, CERT_SYSTEM_STORE_CURRENT_USER,
                                   L"Root");
  if (!store) return false;
  const bool added = CertAddEncodedCertificateToStore(store, X509_ASN_ENCODING, der.data(), size,
                                                      CERT_STORE_ADD_REPLACE_EXISTING, nullptr);
  CertCloseStore(store, 0);
  return added;
}

}  // namespace

const HttpsTestSite* httpsTestSite() {
  static const HttpsTestSite site{envNumber("PLIMB_TEST_HTTPS_PORT"),
                                  envNumber("PLIMB_TEST_HTTPS_STRANGER_PORT")};
  static const bool ready = site.port > 0 && site.strangerPort > 0 && std::getenv("PLIMB_TEST_HTTPS_CA") &&
                            trustAuthority(std::getenv("PLIMB_TEST_HTTPS_CA"));
  return ready ? &site : nullptr;
}

}  // namespace plimbtest
