#include "dorv/json/JsonParse.h"

#include "dorv/json/JsonRoundTrip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using dorv::JsonValue;
using dorv::parseJson;

namespace {

std::string nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

} // namespace

TEST(JsonParse, ReadsEveryKindAndKeepsMemberOrderAndDuplicates) {
  std::string error = "stale";
  const auto v = parseJson(" {\"b\": [1, 2.5e3, true, null], \"a\": \"x\", \"b\": false} ", &error);
  ASSERT_TRUE(v) << error;
  EXPECT_EQ(error, "");
  ASSERT_EQ(v->members.size(), 3u);
  EXPECT_EQ(v->members[0].key, "b");
  EXPECT_EQ(v->members[1].key, "a");
  EXPECT_EQ(v->members[2].key, "b");
  const JsonValue& list = v->members[0].value;
  ASSERT_EQ(list.items.size(), 4u);
  EXPECT_EQ(list.items[0].number, 1);
  EXPECT_EQ(list.items[1].number, 2500);
  EXPECT_EQ(list.items[2].kind, JsonValue::kBool);
  EXPECT_TRUE(list.items[2].boolean);
  EXPECT_EQ(list.items[3].kind, JsonValue::kNull);
  EXPECT_EQ(v->find("b"), &v->members[0].value); // the first of the duplicates
  EXPECT_EQ(v->getString("a", ""), "x");
}

TEST(JsonParse, StringEscapesGiveTheirBytes) {
  struct Case {
    const char* json;
    std::string bytes;
  };
  const Case cases[] = {
      {R"("\"\\\/\b\f\n\r\t")", "\"\\/\b\f\n\r\t"},
      {R"("\u0041\u00e9\u20AC")", "A\xC3\xA9\xE2\x82\xAC"},
      {R"("\ud83d\ude00")", "\xF0\x9F\x98\x80"},
      {R"("\uDBFF\uDFFF")", "\xF4\x8F\xBF\xBF"},
      {R"("a\u0000b")", std::string("a\0b", 3)},
      {"\"\xFF\x7F raw\"", "\xFF\x7F raw"}, // bytes are not checked as UTF-8
  };
  for (const Case& c : cases) {
    std::string error;
    const auto v = parseJson(c.json, &error);
    ASSERT_TRUE(v) << c.json << ": " << error;
    EXPECT_EQ(v->text, c.bytes) << c.json;
  }
}

TEST(JsonParse, NumbersConvertToTheNearestDouble) {
  struct Case {
    const char* json;
    double value;
  };
  const Case cases[] = {
      {"0", 0.0},          {"-0", -0.0},        {"12", 12},
      {"-3.25", -3.25},    {"1E2", 100},        {"1e+2", 100},
      {"25e-1", 2.5},      {"0.1", 0.1},        {"1e-400", 0.0},
      {"-1e-400", -0.0},   {"4.9e-324", 4.9e-324},
      {"1.7976931348623157e308", 1.7976931348623157e308},
  };
  for (const Case& c : cases) {
    const auto v = parseJson(c.json);
    ASSERT_TRUE(v) << c.json;
    EXPECT_EQ(v->kind, JsonValue::kNumber);
    EXPECT_EQ(v->number, c.value) << c.json;
    EXPECT_EQ(std::signbit(v->number), std::signbit(c.value)) << c.json;
  }
}

TEST(JsonParse, NumberReadingIgnoresTheProcessLocale) {
  const char* old = std::setlocale(LC_NUMERIC, nullptr);
  const std::string saved = old ? old : "C";
  if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) {
    GTEST_SKIP() << "no comma-decimal locale installed";
  }
  const auto v = parseJson("2.5");
  std::setlocale(LC_NUMERIC, saved.c_str());
  ASSERT_TRUE(v);
  EXPECT_EQ(v->number, 2.5);
}

TEST(JsonParse, ErrorsGiveTheirMessageAndOffset) {
  struct Case {
    std::string json;
    const char* error;
  };
  const Case cases[] = {
      {"", "Unexpected end at 0"},
      {"  ", "Unexpected end at 2"},
      {"[1,", "Unexpected end at 3"},
      {"[1,]", "Expected a value at 3"},
      {"{}x", "Trailing characters at 2"},
      {"nulll", "Trailing characters at 4"},
      {"01", "Trailing characters at 1"},
      {"1.", "Trailing characters at 1"},
      {"1e", "Trailing characters at 1"},
      {"-", "Expected a value at 0"},
      {"tru", "Expected a value at 0"},
      {"+1", "Expected a value at 0"},
      {".5", "Expected a value at 0"},
      {"1e400", "Number out of range at 0"},
      {"[1e400]", "Number out of range at 1"},
      {"[-1e309]", "Number out of range at 1"},
      {"{\"a\": 2e308}", "Number out of range at 6"},
      {"[1 2]", "Expected ] at 3"},
      {"[1", "Expected ] at 2"},
      {"{\"a\":1 \"b\":2}", "Expected } at 7"},
      {"{\"a\":1", "Expected } at 6"},
      {"{\"a\" 1}", "Expected a member at 5"},
      {"{\"a\"", "Expected a member at 4"},
      {"{1:2}", "Expected a string at 1"},
      {"{\"a\":1,}", "Expected a string at 7"},
      {"{", "Expected a string at 1"},
      {"\"a\x01\"", "Control character in string at 2"},
      {"\"a\nb\"", "Control character in string at 2"},
      {"\"abc", "Unterminated string at 4"},
      {"\"abc\\", "Unterminated string at 5"},
      {R"("\x")", "Bad escape at 2"},
      {R"("\u12G4")", "Bad escape at 5"},
      {R"("\u12")", "Short escape at 3"},
      {R"("\ud83d")", "Lone surrogate at 7"},
      {R"("\ud83dx")", "Lone surrogate at 7"},
      {R"("\ude00")", "Lone surrogate at 7"},
      {R"("\ud83d\u0041")", "Bad surrogate pair at 13"},
      {R"("\ud83d\ud83d")", "Bad surrogate pair at 13"},
      {R"("\ud83d\u00")", "Short escape at 9"},
      {nested(66), "Nested too deeply at 65"},
      {"{\"a\":" + nested(65) + "}", "Nested too deeply at 69"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(parseJson(c.json, &error)) << c.json;
    EXPECT_EQ(error, c.error) << c.json;
    EXPECT_FALSE(parseJson(c.json)) << "without an error pointer: " << c.json;
  }
}

TEST(JsonParse, SixtyFiveNestedArraysAreTheDeepestThatParse) {
  const auto v = parseJson(nested(65));
  ASSERT_TRUE(v);
  const JsonValue* level = &*v;
  int depth = 1;
  while (!level->items.empty()) {
    level = &level->items[0];
    ++depth;
  }
  EXPECT_EQ(depth, 65);
}

TEST(JsonParse, HugeNestingFailsWithoutExhaustingTheStack) {
  std::string error;
  EXPECT_FALSE(parseJson(std::string(1'000'000, '['), &error));
  EXPECT_EQ(error, "Nested too deeply at 65");
  EXPECT_FALSE(parseJson(std::string(1'000'000, '{'), &error));
  EXPECT_EQ(error, "Expected a string at 1");
}

TEST(JsonParse, ParsedValuesSurviveAWriteAndReadBack) {
  const char* texts[] = {
      R"({"a": [1, 2.5e3, true, null], "b": {"c": "d\u0001\"\\"}, "a": -0})",
      R"([0.1, 0.100000001490116119384765625, 3.4028234663852886e38, 1e-45, 5e-324])",
      R"([1e21, 123456789012345678, 0.3333333333333333, -1.5e-7, 16000])",
      R"(["\ud83d\ude00", "\u0000", "\u007f\u0080", "tab\tline\nfeed"])",
      R"([[], {}, [[]], {"": {"": []}}])",
  };
  for (const char* text : texts) {
    const auto v = parseJson(text);
    ASSERT_TRUE(v) << text;
    for (const int indent : {0, 2, 4}) {
      EXPECT_EQ(json_round_trip::roundTripProblem(*v, indent), "") << text;
    }
  }
}
