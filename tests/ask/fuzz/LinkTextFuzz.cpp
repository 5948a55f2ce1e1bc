// Fuzzes the file link's readers with the same bytes as a request and as an answer: a request
// that parses is valid and reads back from its own text as written (a CR inside a value becomes a
// space); so does an answer.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "ask/LinkText.h"

namespace {

[[noreturn]] void fault(const char* what) {
  std::fprintf(stderr, "link text fuzz: %s\n", what);
  std::abort();
}

// A value as it comes back through its text: a CR inside it is written as a space.
std::string written(std::string value) {
  for (char& c : value) {
    if (c == '\r') c = ' ';
  }
  return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (const auto request = formant::link::parseLinkRequest(text)) {
    if (!formant::link::isLinkId(request->id)) fault("a request with a bad id was taken");
    if (!request->read && request->name.empty()) fault("a load without a name was taken");
    const auto again = formant::link::parseLinkRequest(formant::link::linkRequestText(*request));
    if (!again || again->id != request->id || again->sent != request->sent || again->read != request->read) {
      fault("a request changed through its text");
    }
    if (!request->read && (again->name != written(request->name) || again->folder != written(request->folder))) {
      fault("a load changed through its text");
    }
  }
  if (const auto answer = formant::link::parseLinkAnswer(text)) {
    for (const std::string* value : {&answer->reason, &answer->preset, &answer->folder}) {
      if (value->find('\n') != std::string::npos) fault("an answer value holds a line feed");
    }
    const auto again = formant::link::parseLinkAnswer(formant::link::linkAnswerText(*answer));
    if (!again || again->ok != answer->ok || again->preset != written(answer->preset) ||
        again->folder != written(answer->folder) || (!answer->ok && again->reason != written(answer->reason))) {
      fault("an answer changed through its text");
    }
  }
  return 0;
}
