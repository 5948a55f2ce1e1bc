// Fuzzes the model reader: any bytes end either as a Model that keeps every guarantee of a
// reader-made Model, or as one of the reader's messages; keeping images encoded changes neither.
#include "dorv/model/ModelReader.h"
#include "dorv/model/ModelInvariants.h"
#include "dorv/model/ModelMessages.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>

namespace {

[[noreturn]] void fault(const std::string& what) {
  std::fprintf(stderr, "parse_model fuzz: %s\n", what.c_str());
  std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> file(data, size);
  std::string error = "stale";
  const auto model = dorv::parseModel(file, &error);
  std::string keptError;
  const auto kept = dorv::parseModel(file, &keptError, true);
  if (!model) {
    if (!model_messages::known(error)) {
      fault("a refused file gave an unknown message: \"" + error + "\"");
    }
    if (kept || keptError != error) {
      fault("keeping images encoded changed the outcome: \"" + keptError + "\"");
    }
    return 0;
  }
  if (!error.empty()) {
    fault("a read model left a message: " + error);
  }
  const std::string problem = model_invariants::problem(*model);
  if (!problem.empty()) {
    fault(problem);
  }
  if (!kept) {
    fault("keeping images encoded refused a model: " + keptError);
  }
  return 0;
}
