// Fuzzes the JSON reader: any bytes either fail with a message or give a value that survives a
// write and a read back (compact and indented); the lenient number lookup must not crash either.
#include "dorv/json/JsonFind.h"
#include "dorv/json/JsonParse.h"
#include "dorv/json/JsonRoundTrip.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

[[noreturn]] void fault(const std::string& what) {
  std::fprintf(stderr, "parse_json fuzz: %s\n", what.c_str());
  std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  (void)dorv::findJsonNumber(text, "a");

  std::string error;
  const auto value = dorv::parseJson(text, &error);
  if (!value) {
    if (error.find(" at ") == std::string::npos) {
      fault("a failed parse gave no message: \"" + error + "\"");
    }
    return 0;
  }
  if (!error.empty()) {
    fault("a successful parse left a message: " + error);
  }
  for (const int indent : {0, 2}) {
    const std::string problem = json_round_trip::roundTripProblem(*value, indent);
    if (!problem.empty()) {
      fault(problem);
    }
  }
  return 0;
}
