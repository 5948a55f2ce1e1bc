// The pipeline cache's folder on Windows: %LOCALAPPDATA%\Plimb\ShaderCache; a missing, empty or
// relative LOCALAPPDATA means no disk cache.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "editor/scene/GpuView.h"

namespace {

TEST(ShaderCacheFolder, UnderTheLocalApplicationData) {
  const wchar_t* old = _wgetenv(L"LOCALAPPDATA");
  const std::wstring saved = old ? old : L"";
  const struct {
    const wchar_t* assignment;  // for _wputenv; "NAME=" removes the variable
    std::wstring expected;
  } cases[] = {
      {L"LOCALAPPDATA=C:\\Users\\me\\AppData\\Local", L"C:\\Users\\me\\AppData\\Local\\Plimb\\ShaderCache"},
      {L"LOCALAPPDATA=", L""},
      {L"LOCALAPPDATA=relative\\folder", L""},
  };
  for (const auto& c : cases) {
    _wputenv(c.assignment);
    EXPECT_EQ(editor::shaderCacheFolder().wstring(), c.expected) << editor::shaderCacheFolder().string();
  }
  _wputenv((L"LOCALAPPDATA=" + saved).c_str());
}

}  // namespace
