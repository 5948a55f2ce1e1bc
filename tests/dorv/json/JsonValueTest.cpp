#include "dorv/json/JsonValue.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

using dorv::JsonValue;

namespace {

JsonValue sampleObject() {
  JsonValue v = JsonValue::makeObject();
  v.set("name", "knob");
  v.set("on", JsonValue::makeBool(true));
  v.set("level", JsonValue::makeNumber(0.5));
  v.members.push_back({"name", "second"}); // a duplicate key, as a parsed text may hold
  return v;
}

} // namespace

TEST(JsonValue, DefaultIsNullAndStringsConstructFromBothForms) {
  EXPECT_EQ(JsonValue().kind, JsonValue::kNull);
  const std::string owned = "abc";
  for (const JsonValue& v : {JsonValue("abc"), JsonValue(std::string("abc")), JsonValue(owned)}) {
    EXPECT_EQ(v.kind, JsonValue::kString);
    EXPECT_EQ(v.text, "abc");
  }
  EXPECT_EQ(JsonValue(static_cast<const char*>(nullptr)).text, "");
  EXPECT_EQ(JsonValue::makeObject().kind, JsonValue::kObject);
  EXPECT_TRUE(JsonValue::makeObject().members.empty());
  EXPECT_EQ(JsonValue::makeArray().kind, JsonValue::kArray);
}

TEST(JsonValue, LookupsTakeTheFirstMemberOfMatchingKind) {
  const JsonValue v = sampleObject();
  ASSERT_NE(v.find("name"), nullptr);
  EXPECT_EQ(v.find("name")->text, "knob");
  EXPECT_EQ(v.find("missing"), nullptr);
  EXPECT_EQ(v.find("nam"), nullptr);
  EXPECT_EQ(v.getString("name", "x"), "knob");
  EXPECT_EQ(v.getString("on", "x"), "x");       // present but not a string
  EXPECT_EQ(v.getString("missing", "x"), "x");
  EXPECT_TRUE(v.getBool("on", false));
  EXPECT_FALSE(v.getBool("level", false));      // present but not a bool
  EXPECT_TRUE(v.getBool("missing", true));
  EXPECT_EQ(JsonValue("text").find("name"), nullptr); // not an object
  EXPECT_EQ(JsonValue("text").getString("name", "fb"), "fb");
}

TEST(JsonValue, SetReplacesTheFirstMemberOrAppendsInOrder) {
  JsonValue v = sampleObject();
  v.set("name", "replaced");
  JsonValue& added = v.set("zeta", JsonValue::makeNumber(1));
  added.number = 2; // the returned reference is the stored member
  ASSERT_EQ(v.members.size(), 5u);
  EXPECT_EQ(v.members[0].key, "name");
  EXPECT_EQ(v.members[0].value.text, "replaced");
  EXPECT_EQ(v.members[3].value.text, "second");
  EXPECT_EQ(v.members[4].key, "zeta");
  EXPECT_EQ(v.members[4].value.number, 2);
}

TEST(JsonValue, PushAndSetSwitchTheKindWithoutClearingOtherFields) {
  JsonValue v("keep");
  v.push(JsonValue::makeNumber(1)).number = 7;
  EXPECT_EQ(v.kind, JsonValue::kArray);
  EXPECT_EQ(v.items.at(0).number, 7);
  EXPECT_EQ(v.text, "keep");
  v.set("k", JsonValue());
  EXPECT_EQ(v.kind, JsonValue::kObject);
  EXPECT_EQ(v.items.size(), 1u);
}

TEST(JsonValue, CopyIsDeepAndMoveLeavesTheSourceNull) {
  JsonValue original = JsonValue::makeArray();
  original.push(sampleObject());
  JsonValue copy = original;
  copy.items[0].set("name", "changed");
  EXPECT_EQ(original.items[0].getString("name", ""), "knob");

  JsonValue moved = std::move(original);
  EXPECT_EQ(moved.items.size(), 1u);
  EXPECT_EQ(original.kind, JsonValue::kNull); // NOLINT(bugprone-use-after-move)
  EXPECT_TRUE(original.items.empty());

  JsonValue assigned("old");
  assigned = std::move(moved);
  EXPECT_EQ(assigned.kind, JsonValue::kArray);
  EXPECT_EQ(moved.kind, JsonValue::kNull); // NOLINT(bugprone-use-after-move)
}

TEST(JsonValue, AssigningAPartOfItselfKeepsThePart) {
  JsonValue tree = JsonValue::makeArray();
  tree.push(sampleObject());
  tree = tree.items[0]; // copy from inside
  EXPECT_EQ(tree.getString("name", ""), "knob");

  JsonValue nested = JsonValue::makeObject();
  nested.set("inner", sampleObject());
  nested = std::move(nested.members[0].value); // move from inside
  EXPECT_EQ(nested.getString("name", ""), "knob");
  EXPECT_EQ(nested.members.size(), 4u);
}
