#include "ask/HttpsGet.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

#ifdef _WIN32

TEST(AppDataFolder, IsAnAbsoluteFolderNamedPlimb) {
  const std::filesystem::path folder = plugin::appDataFolder();
  EXPECT_TRUE(folder.is_absolute()) << folder;
  EXPECT_EQ(folder.filename(), "Plimb");
}

#else

// Sets an environment variable (nothing: unsets it) and restores it afterwards.
class ScopedEnv {
public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    value ? setenv(name, value, 1) : unsetenv(name);
  }
  ~ScopedEnv() { old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_); }

private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(AppDataFolder, FollowsTheConfigHomeOrTheHomeFolder) {
  struct Case {
    const char* configHome;
    const char* home;
    const char* folder;
  };
  const Case cases[] = {
      {"/cfg", "/home/u", "/cfg/Plimb"},
      {nullptr, "/home/u", "/home/u/.config/Plimb"},
      {"relative/cfg", "/home/u", "/home/u/.config/Plimb"},
      {"", "/home/u", "/home/u/.config/Plimb"},
      {nullptr, nullptr, ""},
      {"relative", "also-relative", ""},
  };
  for (const Case& c : cases) {
    ScopedEnv config("XDG_CONFIG_HOME", c.configHome);
    ScopedEnv home("HOME", c.home);
    EXPECT_EQ(plugin::appDataFolder(), std::filesystem::path(c.folder))
        << (c.configHome ? c.configHome : "(unset)") << " " << (c.home ? c.home : "(unset)");
  }
}

#endif

}  // namespace
