#include "ask/HttpsTestSite.h"

#include <charconv>

#include "ask/HttpsGet.h"

namespace plimbtest {

int HttpsTestSite::plainRequests() const {
  const auto body = plugin::httpsGet(url("/plain-requests"), 64);
  int count = -1;
  if (body) std::from_chars(body->data(), body->data() + body->size(), count);
  return count;
}

}  // namespace plimbtest
