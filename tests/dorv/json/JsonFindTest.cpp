#include "dorv/json/JsonFind.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using dorv::findJsonNumber;

TEST(JsonFind, FindsTheLastNumberUnderTheKey) {
  struct Case {
    std::string text;
    std::optional<double> value;
  };
  const Case cases[] = {
      {R"({"radius": 2})", 2},
      {R"(  { "a" : [1, {"radius": 9}], "radius" : -1.5e1 } trailing junk)", -15},
      {R"({"radius": 1, "radius": 3})", 3},                 // the last one wins
      {R"({"radius": 1, "radius": "x"})", std::nullopt},    // ... even when not a number
      {R"({"rad\u0069us": 4})", 4},                         // keys compare decoded
      {"{\"a\": \"ctl\x01 \\q\", \"radius\": 5}", 5},       // lenient strings
      {R"({"radius": 1e-400})", 0},
      {R"({"radius": "2"})", std::nullopt},
      {R"({"radius": [2]})", std::nullopt},
      {R"({"radius": {"radius": 2}})", std::nullopt},
      {R"({"other": 2})", std::nullopt},
      {R"({})", std::nullopt},
      {R"([{"radius": 2}])", std::nullopt},
      {"", std::nullopt},
      {R"({"radius": 2)", std::nullopt},
      {R"({"radius": 2,})", std::nullopt},
      {R"({"radius" 2})", std::nullopt},
      {R"({"radius": 2 "b": 1})", std::nullopt},
      {R"({"radius": 1e400})", std::nullopt},
      {R"({"a": "\ud83d", "radius": 2})", std::nullopt},    // lone surrogate
      {R"({"a": "\u12x4", "radius": 2})", std::nullopt},    // bad hex digit
      {R"({"a": [1 2], "radius": 2})", std::nullopt},
      {"{\"radius\": 2, \"a\": " + std::string(65, '[') + std::string(65, ']') + "}", 2},
      {"{\"radius\": 2, \"a\": " + std::string(66, '[') + std::string(66, ']') + "}",
       std::nullopt},
      {"{\"a\": " + std::string(1'000'000, '['), std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(findJsonNumber(c.text, "radius"), c.value) << c.text.substr(0, 80);
  }
}
