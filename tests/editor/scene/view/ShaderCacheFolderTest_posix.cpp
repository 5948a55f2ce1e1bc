// The pipeline cache's folder on Linux: $XDG_CACHE_HOME, else ~/.cache, then Plimb/ShaderCache;
// a relative setting is ignored, and without an absolute home there is no disk cache.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "editor/scene/GpuView.h"

namespace {

// Sets (or, with nullopt, unsets) a variable for the test's lifetime.
class ScopedVariable {
public:
  ScopedVariable(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      setenv(name, value->c_str(), 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedVariable() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(ShaderCacheFolder, FollowsTheCacheVariableElseTheHome) {
  const struct {
    std::optional<std::string> cache, home;
    std::string expected;
  } cases[] = {
      {"/var/cache/me", "/home/me", "/var/cache/me/Plimb/ShaderCache"},
      {std::nullopt, "/home/me", "/home/me/.cache/Plimb/ShaderCache"},
      {"", "/home/me", "/home/me/.cache/Plimb/ShaderCache"},
      {"relative/cache", "/home/me", "/home/me/.cache/Plimb/ShaderCache"},
      {std::nullopt, "relative/home", ""},
      {std::nullopt, std::nullopt, ""},
  };
  for (const auto& c : cases) {
    ScopedVariable cache("XDG_CACHE_HOME", c.cache);
    ScopedVariable home("HOME", c.home);
    EXPECT_EQ(editor::shaderCacheFolder().string(), c.expected)
        << c.cache.value_or("(unset)") << ", " << c.home.value_or("(unset)");
    EXPECT_EQ(editor::editorRendererOptions().cacheFolder.string(), c.expected);
  }
}

}  // namespace
