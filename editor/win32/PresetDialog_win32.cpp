// The preset file dialogs: asked for by the editor, run later from the window's message loop,
// so that no caller sees a dialog run inside its own call.
#include <windows.h>
#include <shobjidl.h>

#include <system_error>

#include "editor/win32/Win32DorvWindow.h"
#include "plugin/files/Utf8Path.h"

namespace editor {

namespace {

// The file system path the dialog chose, as UTF-8; empty when there is none.
std::string chosenPath(IFileDialog* dialog) {
  IShellItem* item = nullptr;
  if (FAILED(dialog->GetResult(&item)) || !item) return {};
  PWSTR name = nullptr;
  std::string path;
  if (SUCCEEDED(item->GetDisplayName(SIGDN_FILESYSPATH, &name)) && name) {
    path = formant::state::pathToUtf8(std::filesystem::path(name));
  }
  CoTaskMemFree(name);
  item->Release();
  return path;
}

// Starts the dialog in the user's preset folder, made when missing.
void setPresetFolder(IFileDialog* dialog) {
  std::filesystem::path folder = documentsPresetFolder();
  if (folder.empty()) return;
  std::error_code ignored;
  std::filesystem::create_directories(folder, ignored);
  IShellItem* item = nullptr;
  if (SUCCEEDED(SHCreateItemFromParsingName(folder.c_str(), nullptr, IID_PPV_ARGS(&item))) && item) {
    dialog->SetFolder(item);
    item->Release();
  }
}

}  // namespace

bool Win32DorvWindow::presetFileDialog(bool save, const std::string& defaultName, TextCallback callback) {
  if (!hwnd || pendingDialog) return false;
  auto request = std::make_unique<PresetDialogRequest>();
  request->save = save;
  request->defaultName = defaultName;
  request->onChosen = std::move(callback);
  request->alive = alive;
  pendingDialog = std::move(request);
  if (!PostMessageW(hwnd, kRunDialogMessage, 0, 0)) {
    pendingDialog.reset();
    return false;
  }
  return true;
}

void runPresetFileDialog(HWND owner, std::unique_ptr<PresetDialogRequest> request) {
  bool comStarted = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE));
  IFileDialog* dialog = nullptr;
  HRESULT made = request->save
                     ? CoCreateInstance(CLSID_FileSaveDialog, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&dialog))
                     : CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&dialog));
  if (FAILED(made) || !dialog) {
    if (comStarted) CoUninitialize();
    return;
  }
  const COMDLG_FILTERSPEC types[] = {{L"plimb presets", L"*.ffpreset"}};
  dialog->SetFileTypes(1, types);
  dialog->SetDefaultExtension(L"ffpreset");
  dialog->SetTitle(request->save ? L"Save Preset" : L"Load Preset");
  setPresetFolder(dialog);
  if (request->save) dialog->SetFileName(formant::state::utf8ToPath(request->defaultName).c_str());
  std::string path;
  if (*request->alive && SUCCEEDED(dialog->Show(owner))) path = chosenPath(dialog);
  dialog->Release();
  if (comStarted) CoUninitialize();
  if (*request->alive && !path.empty() && request->onChosen) request->onChosen(path);
}

}  // namespace editor
