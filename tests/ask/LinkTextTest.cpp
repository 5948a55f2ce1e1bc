// The file link's texts: request and answer lines both ways, ids, and the entry names.
#include <gtest/gtest.h>

#include <cstdint>
#include <regex>
#include <set>
#include <string>

#include "ask/LinkText.h"

namespace {

using formant::link::Answer;
using formant::link::LinkRequest;

TEST(LinkText, LineValues) {
  struct Case {
    const char* line;
    const char* keyword;
    const char* value;  // null: not that keyword
  };
  const Case cases[] = {
      {"read", "read", ""},        {"read ", "read", ""},     {"load a b", "load", "a b"},
      {"loader x", "load", nullptr}, {"in", "id", nullptr},   {" id x", "id", nullptr},
      {"id  x", "id", " x"},
  };
  for (const Case& c : cases) {
    const auto value = formant::link::linkLineValue(c.line, c.keyword);
    EXPECT_EQ(value.has_value(), c.value != nullptr) << c.line;
    if (value && c.value) EXPECT_EQ(*value, c.value) << c.line;
  }
}

TEST(LinkText, RequestsParse) {
  struct Case {
    const char* text;
    bool valid;
    bool read;
    const char* name;
    long long sent;
  };
  const Case cases[] = {
      {"id abc123\nsent 17\nread\n", true, true, "", 17},
      {"id abc123\r\nsent 17\r\nread\r\n", true, true, "", 17},             // CR LF
      {"id abc123\nsent  -5\nread", true, true, "", -5},                     // no last LF
      {"id abc123\nsent +5\nread\n", true, true, "", 5},
      {"id abc123\nsent 5 \nread\n", false, true, "", 0},                    // trailing blank
      {"id abc123\nsent \nread\n", false, true, "", 0},
      {"id abc123\nsent 0x10\nread\n", false, true, "", 0},
      {"id abc123\nsent -9223372036854775808\nread\n", true, true, "", INT64_MIN},
      {"id abc123\nsent 9223372036854775807\nread\n", true, true, "", INT64_MAX},
      {"id abc123\nsent 9223372036854775808\nread\n", false, true, "", 0},   // out of range
      {"id abc123\nsent 12345678901234567890\nread\n", false, true, "", 0},  // 20 digits
      {"id abc123\nsent 1\nsent x\nread\n", false, true, "", 0},             // the later counts
      {"id abc123\nsent 1\nload \n", false, false, "", 1},                   // empty name
      {"id abc123\nsent 1\nload Pad\nload \n", false, false, "", 1},
      {"id abc123\nsent 1\nread\nload Pad\n", true, false, "Pad", 1},
      {"id abc123\nsent 1\nload Pad\nread\n", true, true, "Pad", 1},
      {"id abc123\nsent 1\n", false, true, "", 1},                           // no action
      {"id 0123456789abcdef0123456789ABCDEF\nsent 1\nread\n", true, true, "", 1},
      {"id 0123456789abcdef0123456789ABCDEF0\nsent 1\nread\n", false, true, "", 1},  // 33
      {"id abc-123\nsent 1\nread\n", false, true, "", 1},
      {"id \nsent 1\nread\n", false, true, "", 1},
      {"sent 1\nread\nid x1\n", true, true, "", 1},
  };
  for (const Case& c : cases) {
    const auto request = formant::link::parseLinkRequest(c.text);
    ASSERT_EQ(request.has_value(), c.valid) << c.text;
    if (!request) continue;
    EXPECT_EQ(request->read, c.read) << c.text;
    EXPECT_EQ(request->name, c.name) << c.text;
    EXPECT_EQ(request->sent, c.sent) << c.text;
  }
}

TEST(LinkText, RequestsRoundTripWithLineBreaksAsSpaces) {
  const LinkRequest load{"f00d", 1700000000, false, "Pad\r\nTwo", "/home/z\nx/Presets"};
  EXPECT_EQ(formant::link::linkRequestText(load),
            "id f00d\nsent 1700000000\nload Pad  Two\nin /home/z x/Presets\n");
  const auto parsed = formant::link::parseLinkRequest(formant::link::linkRequestText(load));
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->folder, "/home/z x/Presets");
  EXPECT_EQ(formant::link::linkRequestText({"f00d", -3, false, "Pad", ""}), "id f00d\nsent -3\nload Pad\n");
  EXPECT_EQ(formant::link::linkRequestText({"f00d", 3, true, "ignored", "ignored"}), "id f00d\nsent 3\nread\n");
}

TEST(LinkText, AnswersBothWays) {
  EXPECT_EQ(formant::link::linkAnswerText({true, "", "Pad", "/p"}), "done\npreset Pad\nfolder /p\n");
  EXPECT_EQ(formant::link::linkAnswerText({false, "no\rway", "", ""}), "failed no way\n");
  struct Case {
    const char* text;
    bool exists;
    bool ok;
    const char* reason;
    const char* preset;
  };
  const Case cases[] = {
      {"done\npreset Pad\nfolder /p\n", true, true, "", "Pad"},
      {"preset Pad\r\nfailed it broke\r\n", true, false, "it broke", "Pad"},
      {"failed x\ndone\n", true, true, "x", ""},
      {"preset Pad\nfolder /p\n", false, false, "", ""},  // neither done nor failed
      {"", false, false, "", ""},
      {"doneish\n", false, false, "", ""},
  };
  for (const Case& c : cases) {
    const auto answer = formant::link::parseLinkAnswer(c.text);
    ASSERT_EQ(answer.has_value(), c.exists) << c.text;
    if (!answer) continue;
    EXPECT_EQ(answer->ok, c.ok) << c.text;
    EXPECT_EQ(answer->reason, c.reason) << c.text;
    EXPECT_EQ(answer->preset, c.preset) << c.text;
  }
}

TEST(LinkText, IdsAndEntryNames) {
  std::set<std::string> ids;
  for (int i = 0; i < 200; ++i) {
    const std::string id = formant::link::newLinkId();
    EXPECT_TRUE(std::regex_match(id, std::regex("[0-9a-f]{16}"))) << id;
    EXPECT_TRUE(formant::link::isLinkId(id));
    ids.insert(id);
  }
  EXPECT_EQ(ids.size(), 200u);
  const std::filesystem::path folder = "Mcp";
  EXPECT_EQ(formant::link::linkRequestPath(folder, "ab12"), folder / "ab12.request");
  EXPECT_EQ(formant::link::linkAnswerPath(folder, "ab12"), folder / "ab12.answer");
  EXPECT_EQ(formant::link::linkClaimPath(folder, "ab12"), folder / "ab12.claim");
}

}  // namespace
