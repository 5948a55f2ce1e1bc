// A caller that warms the shader cache and then unloads plimb.clap: the module stays mapped,
// since GPU worker threads may still call into it.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "tools/plimb-render/ClapModule.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace {

bool stillMapped(const std::string& path) {
#ifdef _WIN32
  (void)path;
  return GetModuleHandleW(L"plimb.clap") != nullptr;
#else
  void* handle = dlopen(path.c_str(), RTLD_LAZY | RTLD_NOLOAD);
  if (handle) dlclose(handle);
  return handle != nullptr;
#endif
}

TEST(ModulePin, TheModuleStaysMappedAfterWarmingAndUnloading) {
  const std::string path = PLIMB_CLAP_PATH;
  std::string error;
  // Without the warm-up, unloading unmaps the module.
  auto module = render::ClapModule::open(path, error);
  ASSERT_TRUE(module) << error;
  module.reset();
  ASSERT_FALSE(stillMapped(path));

  module = render::ClapModule::open(path, error);
  ASSERT_TRUE(module) << error;
  auto* warm = reinterpret_cast<void (*)()>(module->symbol("WarmShaderCache"));
  ASSERT_NE(warm, nullptr);
  warm();
  module.reset();
  // The pipeline cache may still be storing from GPU worker threads.
  std::this_thread::sleep_for(std::chrono::seconds(2));
  EXPECT_TRUE(stillMapped(path));
}

}  // namespace
