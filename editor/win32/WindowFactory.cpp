/*
 * Keeps one replaceable factory in a function-local static, made on first use; makeWindow consults
 * it each time and falls back while it is empty.
 */
#include "editor/win32/WindowFactory.h"

#include <utility>

namespace editor {
namespace {

WindowFactory& installedFactory() {
  static WindowFactory factory;
  return factory;
}

}  // namespace

void setWindowFactory(WindowFactory factory) { installedFactory() = std::move(factory); }

std::unique_ptr<Window> makeWindow(Editor& editor) {
  const WindowFactory& factory = installedFactory();
  return factory ? factory(editor) : createWindow(editor);
}

}  // namespace editor
