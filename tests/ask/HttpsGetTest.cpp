#include "ask/HttpsGet.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <thread>

#include "ask/HttpsTestSite.h"
#include "ask/UpdateState.h"
#include "plugin/TempFolder.h"

namespace {

using plimbtest::HttpsTestSite;

const std::string kVersionFile = "\xEF\xBB\xBFv1.0.13\r\nA newer version\r\n";

std::string bigBody(std::size_t size) {
  std::string body(size, '\0');
  for (std::size_t i = 0; i < size; ++i) body[i] = static_cast<char>('a' + i % 26);
  return body;
}

class HttpsGet : public testing::Test {
protected:
  void SetUp() override {
    site = plimbtest::httpsTestSite();
    if (!site) GTEST_SKIP() << "no loopback HTTPS test server";
  }
  const HttpsTestSite* site = nullptr;
};

TEST_F(HttpsGet, AnswersOnlyA200FromAVerifiedHttpsServerCutToTheLimit) {
  struct Case {
    const char* what;
    std::string url;
    std::size_t maxBytes;
    std::optional<std::string> body;
  };
  const Case cases[] = {
      {"version file", site->url("/plimb-version.txt"), 4096, kVersionFile},
      {"cut at the limit", site->url("/big"), 4096, bigBody(4096)},
      {"whole under the limit", site->url("/big"), 100000, bigBody(10000)},
      {"no bytes wanted", site->url("/plimb-version.txt"), 0, std::string()},
      {"empty 200", site->url("/empty"), 4096, std::string()},
      {"redirect to https", site->url("/to-https"), 4096, kVersionFile},
      {"404", site->url("/missing"), 4096, std::nullopt},
      {"redirect to http", site->url("/to-http"), 4096, std::nullopt},
      {"stranger certificate", site->strangerUrl("/plimb-version.txt"), 4096, std::nullopt},
      {"name not in certificate",
       "https://127.0.0.1:" + std::to_string(site->port) + "/plimb-version.txt", 4096, std::nullopt},
      {"closed port", "https://localhost:1/plimb-version.txt", 4096, std::nullopt},
      {"not a URL", "https://", 4096, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(plugin::httpsGet(c.url, c.maxBytes), c.body) << c.what;
  }
}

TEST_F(HttpsGet, PlainHttpGivesNothingWithoutConnecting) {
  const int before = site->plainRequests();
  ASSERT_GE(before, 0);
  EXPECT_EQ(plugin::httpsGet("http://localhost:" + std::to_string(site->port) + "/plimb-version.txt", 4096),
            std::nullopt);
  EXPECT_EQ(site->plainRequests(), before);
}

TEST_F(HttpsGet, OneTimeLimitCoversTheWholeExchange) {
  const auto start = std::chrono::steady_clock::now();
  const auto body = plugin::httpsGet(site->url("/slow"), 4096);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("slow server: the call took %.2f s\n", seconds);
  EXPECT_EQ(body, std::nullopt);
#ifndef _WIN32
  EXPECT_LT(seconds, 7.0);  // ended before the body was due
#endif
}

TEST_F(HttpsGet, AnUpdateCheckAgainstTheServerRecordsItsVersion) {
  plimbtest::TempFolder folder;
  plugin::UpdateState state(folder.path(), plugin::httpsGet, [] { return std::int64_t{1000}; },
                            site->url("/plimb-version.txt"));
  state.start(true);
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (state.running() && std::chrono::steady_clock::now() < giveUp) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  state.stop();
  EXPECT_EQ(plimbtest::readText(folder / "Update.txt"), "latest 1.0.13\nnext-check 87400\n");
  EXPECT_EQ(state.newerVersion(), "1.0.13");
}

}  // namespace
