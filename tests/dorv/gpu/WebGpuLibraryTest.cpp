// The WebGPU library loaded beside its module: the function table matches the header and the
// real library, and a missing, foreign or incomplete file leaves the GPU off with one message
// naming the file and what failed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "dorv/gpu/SharedLibrary.h"
#include "dorv/gpu/WebGpuLibrary.h"
#include "plugin/support/ChildProcess.h"

namespace dorv {
namespace {

namespace fs = std::filesystem;

std::string readText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeText(const fs::path& file, const std::string& text) {
  std::ofstream(file, std::ios::binary) << text;
}

// The functions webgpu.h declares: the names called in its extern "C" block.
std::set<std::string> declaredFunctions() {
  std::string header = readText(PLIMB_WEBGPU_HEADER);
  size_t begin = header.find("extern \"C\" {");
  size_t end = header.find("}  // extern \"C\"", begin);
  EXPECT_NE(end, std::string::npos) << "no extern \"C\" block in " << PLIMB_WEBGPU_HEADER;
  std::string block = header.substr(begin, end - begin);
  std::set<std::string> names;
  std::regex call(R"((wgpu[A-Z][A-Za-z0-9]*)\()");
  for (auto it = std::sregex_iterator(block.begin(), block.end(), call); it != std::sregex_iterator(); ++it) {
    names.insert((*it)[1]);
  }
  return names;
}

TEST(WebGpuLibrary, TheTableHoldsExactlyTheDeclaredFunctionsAndTheLibraryExportsThemAll) {
  std::set<std::string> declared = declaredFunctions();
  std::set<std::string> table(webGpuFunctionNames().begin(), webGpuFunctionNames().end());
  EXPECT_EQ(table.size(), webGpuFunctionNames().size()) << "a function is listed twice";
  for (const std::string& name : declared) EXPECT_TRUE(table.count(name)) << name << " is not in WebGpuFunctions.inc";
  for (const std::string& name : table) EXPECT_TRUE(declared.count(name)) << name << " is not declared in webgpu.h";

  // Installed first, so the second opening below only counts a reference.
  ASSERT_TRUE(loadWebGpu()) << webGpuLoadError();
  WebGpuLibrary library;
  std::string error;
  ASSERT_TRUE(openWebGpuLibrary(webGpuLibraryPath(), library, error)) << error;
  EXPECT_EQ(library.functions.size(), table.size());
  closeSharedLibrary(library.handle);
}

// A copy of the real library with one exported name changed (its last letter, which keeps the
// export table sorted), so that one function is missing and nothing else. The function must be
// one the library does not call through its own export, or the copy would not load at all.
std::string libraryLacking(const std::string& function) {
  std::string bytes = readText(webGpuLibraryPath());
  std::string name = function + '\0';
  std::string renamed = name;
  renamed[renamed.size() - 2] += 1;
  size_t count = 0;
  for (size_t at = bytes.find(name); at != std::string::npos; at = bytes.find(name, at + 1)) {
    bytes.replace(at, name.size(), renamed);
    ++count;
  }
  EXPECT_GT(count, 0u) << function << " is not named in the library";
  return bytes;
}

TEST(WebGpuLibrary, AProgramWithABrokenLibraryBesideItGetsNoInstanceAndOneMessageNamingTheFile) {
  struct Case {
    const char* name;
    bool present;
    std::string contents;
    const char* expected;
  };
  const Case cases[] = {
      {"missing", false, "", "could not be loaded: "},
      {"text", true, "not a library\n", "could not be loaded: "},
      {"empty", true, "", "could not be loaded: "},
      {"lacking", true, libraryLacking("wgpuBufferGetMapState"), "lacks the function wgpuBufferGetMapState"},
  };
  const fs::path probe = PLIMB_GPU_CACHE_PROBE;
  const std::string libraryName = webGpuLibraryPath().filename().string();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::path folder = fs::path(PLIMB_TEST_TMP) / (std::string("broken-library-") + c.name);
    fs::remove_all(folder);
    fs::create_directories(folder);
    fs::copy_file(probe, folder / probe.filename());
    if (c.present) writeText(folder / libraryName, c.contents);

    fs::path report = folder / "report.txt";
    EXPECT_EQ(plimbtest::runProcess(folder / probe.filename(), {(folder / "cache").string(), report.string()}), 1);
    std::string message = readText(report);
    EXPECT_EQ(message.rfind("error: no instance: The WebGPU library ", 0), 0u) << message;
    // The file as the program names it (a drive path under Windows): its folder and name.
    EXPECT_NE(message.find(folder.filename().string()), std::string::npos) << message;
    EXPECT_NE(message.find(libraryName), std::string::npos) << message;
    EXPECT_NE(message.find(c.expected), std::string::npos) << message;
  }
}

}  // namespace
}  // namespace dorv
