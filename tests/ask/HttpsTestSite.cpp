#include "ask/HttpsTestSite.h"

#include <charconv>

#include "ask/HttpsGet.h"

namespace plimbtest {

int HttpsTestSite::accepted() const {
  const auto body = plugin::httpsGet(url("/accepted"), 64);
  int count = -1;
  if (body) std::from_chars(body->data(), body->data() + body->size(), count);
  return count;
}

}  // namespace plimbtest
