#include "dorv/json/JsonWrite.h"

#include "dorv/json/JsonParse.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>

using dorv::JsonValue;
using dorv::writeJson;

namespace {

std::string numberText(double value) { return writeJson(JsonValue::makeNumber(value), 0); }

} // namespace

TEST(JsonWrite, IndentedObjectKeepsScalarArraysOnOneLine) {
  const auto v = dorv::parseJson(R"(  {"a": [1, 2.5e3, true, null]}  )");
  ASSERT_TRUE(v);
  EXPECT_EQ(writeJson(*v, 2), "{\n  \"a\": [1, 2500, true, null]\n}");
}

TEST(JsonWrite, NestedContainersIndentPerLevel) {
  JsonValue v = JsonValue::makeObject();
  v.set("list", JsonValue::makeArray()).push(JsonValue::makeObject()).set("x", "y");
  v.set("empty", JsonValue::makeArray());
  v.set("none", JsonValue::makeObject());
  EXPECT_EQ(writeJson(v, 2),
            "{\n"
            "  \"list\": [\n"
            "    {\n"
            "      \"x\": \"y\"\n"
            "    }\n"
            "  ],\n"
            "  \"empty\": [],\n"
            "  \"none\": {}\n"
            "}");
  EXPECT_EQ(writeJson(v, 0), R"({"list":[{"x":"y"}],"empty":[],"none":{}})");
  EXPECT_EQ(writeJson(v, -3), writeJson(v, 0));
}

TEST(JsonWrite, MembersAreWrittenInInsertionOrderWithDuplicates) {
  JsonValue v = JsonValue::makeObject();
  v.set("zeta", JsonValue::makeNumber(1));
  v.set("alpha", JsonValue::makeBool(false));
  v.set("mid", JsonValue());
  v.members.push_back({"alpha", "again"});
  v.set("zeta", JsonValue::makeNumber(2)); // replaces in place
  EXPECT_EQ(writeJson(v), R"({"zeta":2,"alpha":false,"mid":null,"alpha":"again"})");
}

TEST(JsonWrite, NumbersUseTheShortestTextThatReadsBack) {
  struct Case {
    double value;
    const char* text;
  };
  const Case cases[] = {
      {3, "3"},
      {16000, "16000"},
      {0.1, "0.1"},
      {static_cast<double>(0.1f), "0.100000001"},
      {0.5, "0.5"},
      {1e21, "1e+21"},
      {-0.0, "-0"},
      {1e-5, "1e-05"},
      {2500, "2500"},
      {123456789012345678.0, "1.2345678901234568e+17"},
      {1.0 / 3.0, "0.3333333333333333"},
      {2.0 / 3.0, "0.6666666666666666"},
      {0.1 + 0.2, "0.30000000000000004"},
      {std::numeric_limits<double>::quiet_NaN(), "null"},
      {std::numeric_limits<double>::infinity(), "null"},
      {-std::numeric_limits<double>::infinity(), "null"},
      {1e300, "1e+300"},
      {3.4028234663852886e38, "3.4028234663852886e+38"}, // float-exact but whole: double path
  };
  for (const Case& c : cases) {
    EXPECT_EQ(numberText(c.value), c.text) << c.value;
  }
  // Whatever digit count is chosen, a double that is not float-exact reads back exactly.
  for (const double value : {1.0 / 3.0, M_PI, 1e-310, 5e-324, 1.7976931348623157e308}) {
    const auto back = dorv::parseJson(numberText(value));
    ASSERT_TRUE(back) << value;
    EXPECT_EQ(back->number, value) << numberText(value);
  }
}

TEST(JsonWrite, NumberTextIgnoresTheProcessLocale) {
  const char* old = std::setlocale(LC_NUMERIC, nullptr);
  const std::string saved = old ? old : "C";
  if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) {
    GTEST_SKIP() << "no comma-decimal locale installed";
  }
  const std::string text = numberText(2.5);
  std::setlocale(LC_NUMERIC, saved.c_str());
  EXPECT_EQ(text, "2.5");
}

TEST(JsonWrite, StringsEscapeOnlyQuotesBackslashesAndControlBytes) {
  struct Case {
    std::string bytes;
    const char* text;
  };
  const Case cases[] = {
      {"plain", R"("plain")"},
      {"\t\n\r\"\\", R"("\t\n\r\"\\")"},
      {"\x01", R"("\u0001")"},
      {std::string("\0", 1), R"("\u0000")"},
      {"\b\f\x1f", R"("\u0008\u000c\u001f")"},
      {"a/b\x7F\xC3\xA9\xFF", "\"a/b\x7F\xC3\xA9\xFF\""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(writeJson(JsonValue(c.bytes)), c.text);
    JsonValue object = JsonValue::makeObject();
    object.set(c.bytes, JsonValue());
    EXPECT_EQ(writeJson(object), std::string("{") + c.text + ":null}"); // keys alike
  }
}
