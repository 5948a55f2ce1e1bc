// The benchmarks run on the software Vulkan driver, unless the caller names another driver list.
#include <cstdlib>

namespace {

[[maybe_unused]] const bool kDriverChosen = [] {
  return setenv("VK_ICD_FILENAMES", PLIMB_LAVAPIPE_ICD, 0) == 0;
}();

}  // namespace
