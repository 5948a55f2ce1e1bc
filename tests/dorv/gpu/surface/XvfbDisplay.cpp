#include "XvfbDisplay.h"

#include <gtest/gtest.h>

#include <cstdio>
// After GoogleTest: Xlib defines macros such as None and Bool.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace dorv::test {

namespace {

struct Server {
  pid_t pid = -1;
  Display* display = nullptr;
  std::string error;
};

Server& server() {
  static Server s;
  return s;
}

bool startServer(Server& s) {
  int fds[2];
  if (pipe(fds) != 0) return s.error = "no pipe", false;
  s.pid = fork();
  if (s.pid < 0) return s.error = "no fork", false;
  if (s.pid == 0) {
    // The server ends with this process, however the tests end.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    close(fds[0]);
    std::string fd = std::to_string(fds[1]);
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten",
           "tcp", "-noreset", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  std::string number;
  char c;
  while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  close(fds[0]);
  if (number.empty()) return s.error = "Xvfb did not report a display (is xvfb installed?)", false;
  std::string name = ":" + number;
  setenv("DISPLAY", name.c_str(), 1);
  s.display = XOpenDisplay(name.c_str());
  if (!s.display) return s.error = "cannot open display " + name, false;
  // Xlib's default handler ends the process; a driver's late present to a window a test has
  // already closed is reported instead.
  XSetErrorHandler([](Display*, XErrorEvent* event) {
    std::fprintf(stderr, "X error %d (request %d) ignored\n", event->error_code, event->request_code);
    return 0;
  });
  return true;
}

// Stops the server after the last test of the process.
class XvfbEnvironment : public ::testing::Environment {
public:
  void TearDown() override { XvfbDisplay::stop(); }
};
[[maybe_unused]] auto* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new XvfbEnvironment);

}  // namespace

void* XvfbDisplay::display() {
  Server& s = server();
  if (!s.display && s.error.empty()) startServer(s);
  return s.display;
}

const std::string& XvfbDisplay::error() { return server().error; }

void XvfbDisplay::stop() {
  Server& s = server();
  if (s.display) XCloseDisplay(s.display);
  s.display = nullptr;
  if (s.pid > 0) {
    kill(s.pid, SIGTERM);
    waitpid(s.pid, nullptr, 0);
  }
  s.pid = -1;
}

TestWindow::TestWindow(uint32_t width, uint32_t height) {
  auto display = static_cast<Display*>(XvfbDisplay::display());
  if (!display) return;
  int screen = DefaultScreen(display);
  window = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, width, height, 0,
                               BlackPixel(display, screen), BlackPixel(display, screen));
  XMapWindow(display, window);
  XSync(display, False);
}

TestWindow::~TestWindow() {
  if (auto display = static_cast<Display*>(XvfbDisplay::display()); display && window) {
    XDestroyWindow(display, window);
    XSync(display, False);
  }
}

WGPUSurface TestWindow::createSurface(WGPUInstance instance) const {
  WGPUSurfaceSourceXlibWindow source{};
  source.display = XvfbDisplay::display();
  source.window = window;
  WGPUSurfaceDescriptor desc{};
  desc.nextInChain = &source.chain;
  return wgpuInstanceCreateSurface(instance, &desc);
}

unsigned long TestWindow::pixel(int x, int y) const {
  auto display = static_cast<Display*>(XvfbDisplay::display());
  XImage* image = XGetImage(display, window, x, y, 1, 1, AllPlanes, ZPixmap);
  if (!image) return ~0ul;
  unsigned long value = XGetPixel(image, 0, 0) & 0xFFFFFF;
  XDestroyImage(image);
  return value;
}

}  // namespace dorv::test
