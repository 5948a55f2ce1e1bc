/*
 * Turns a value tree into JSON text by appending to a single string that the writer owns. Dispatch
 * on the kind sends scalars to free functions and containers to two methods that call back into
 * the dispatcher one level deeper. The separator, line break or indentation before a nested value
 * is written by its container, so the value starts right where its parent stopped. The level
 * counts the containers around a value and matters just for indentation.
 */
#include "dorv/json/JsonWrite.h"

#include "dorv/json/JsonText.h"

#include <charconv>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <string_view>
#include <utility>

namespace dorv {

namespace {

// printf's %.<precision>g in the "C" locale, whatever the process locale is.
std::string_view formatGeneral(char (&buf)[40], double value, int precision) {
  // to_chars writes no terminating zero, so the length comes from the returned pointer.
  const auto result =
      std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, precision);
  return std::string_view(buf, static_cast<std::size_t>(result.ptr - buf));
}

void writeNumber(std::string& out, double value) {
  if (!std::isfinite(value)) {
    out += "null";
    return;
  }
  char buf[40]; // "-1.7976931348623157e+308" needs 24
  // The range test comes first because converting a double beyond the float range is undefined.
  const bool floatExact =
      std::fabs(value) <= FLT_MAX && static_cast<double>(static_cast<float>(value)) == value;
  if (floatExact && value != std::trunc(value)) {
    out += formatGeneral(buf, value, 9); // 9 digits identify any float
    return;
  }
  // Whole numbers come here even when a float holds them: 1073741824 gives 1.07374182e+09 at 9
  // digits, which reads back as 1073741820, and then matches at 10. An empty conversion result
  // compares unequal, so a text rounded beyond the largest double is passed over.
  for (int precision = 9; precision <= 16; ++precision) {
    const std::string_view text = formatGeneral(buf, value, precision);
    if (json_text::convertNumber(text) == value) {
      out += text;
      return;
    }
  }
  out += formatGeneral(buf, value, 17); // 17 digits identify any double
}

void writeString(std::string& out, const std::string& text) {
  out += '"';
  for (const char c : text) {
    switch (c) {
    case '\t': out += "\\t"; break;
    case '\n': out += "\\n"; break;
    case '\r': out += "\\r"; break;
    case '"': out += "\\\""; break;
    case '\\': out += "\\\\"; break;
    default:
      // Without the unsigned cast, UTF-8 bytes from 0x80 up would be negative where char is signed
      // and would be escaped too.
      if (static_cast<unsigned char>(c) < 0x20) {
        char escape[8];
        std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
        out += escape;
      } else {
        out += c;
      }
    }
  }
  out += '"';
}

bool isScalar(const JsonValue& v) {
  return v.kind == JsonValue::kNull || v.kind == JsonValue::kBool || v.kind == JsonValue::kNumber;
}

class Writer {
public:
  explicit Writer(int indent) : indent_(indent > 0 ? indent : 0) {}

  void write(const JsonValue& value, int level) {
    switch (value.kind) {
    case JsonValue::kBool: out += value.boolean ? "true" : "false"; return;
    case JsonValue::kNumber: writeNumber(out, value.number); return;
    case JsonValue::kString: writeString(out, value.text); return;
    case JsonValue::kArray: writeArray(value, level); return;
    case JsonValue::kObject: writeObject(value, level); return;
    default: out += "null"; return;
    }
  }

  std::string out;

private:
  void writeArray(const JsonValue& value, int level) {
    if (value.items.empty()) {
      out += "[]";
      return;
    }
    bool oneLine = indent_ == 0;
    if (!oneLine) {
      // A string or a nested container, even an empty one, puts each element on its own line.
      oneLine = true;
      for (const JsonValue& item : value.items) {
        oneLine = oneLine && isScalar(item);
      }
    }
    const char* separator = indent_ == 0 ? "," : ", ";
    out += '[';
    for (std::size_t i = 0; i < value.items.size(); ++i) {
      if (oneLine) {
        if (i > 0) {
          out += separator;
        }
      } else {
        out += i > 0 ? ",\n" : "\n";
        out.append(static_cast<std::size_t>(indent_) * (level + 1), ' ');
      }
      write(value.items[i], level + 1);
    }
    if (!oneLine) {
      out += '\n';
      out.append(static_cast<std::size_t>(indent_) * level, ' ');
    }
    out += ']';
  }

  void writeObject(const JsonValue& value, int level) {
    if (value.members.empty()) {
      out += "{}";
      return;
    }
    out += '{';
    for (std::size_t i = 0; i < value.members.size(); ++i) {
      if (indent_ == 0) {
        if (i > 0) {
          out += ',';
        }
      } else {
        out += i > 0 ? ",\n" : "\n";
        out.append(static_cast<std::size_t>(indent_) * (level + 1), ' ');
      }
      writeString(out, value.members[i].key);
      out += indent_ == 0 ? ":" : ": ";
      write(value.members[i].value, level + 1);
    }
    if (indent_ != 0) {
      out += '\n';
      out.append(static_cast<std::size_t>(indent_) * level, ' ');
    }
    out += '}';
  }

  int indent_;
};

} // namespace

std::string writeJson(const JsonValue& value, int indent) {
  Writer writer(indent);
  writer.write(value, 0);
  // A member of a local is not moved implicitly on return; without the move the whole text would
  // be copied.
  return std::move(writer.out);
}

} // namespace dorv
