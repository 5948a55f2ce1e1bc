// The core's user preset operations over the presets folder: load, save, save as new, save
// over, import, rename, delete and listing, and the bookkeeping that keeps the undo and redo
// records and the current sound tied to the right file as files are written, renamed or
// deleted. The folder, the file dialog and the recycle bin come from the window's hooks.
//
// Writes, renames and deletes hold the folder's PresetFolderLock; reads notice a concurrent
// change by comparing the file's identity before and after. The sound and the records change
// only after the file operation succeeded.
#include "plugin/core/Core.h"

#include <cstdio>
#include <map>
#include <system_error>

#include "engine/ParamIds.h"
#include "plugin/files/AtomicFile.h"
#include "plugin/files/FileIdentity.h"
#include "plugin/files/FileOps.h"
#include "plugin/files/PlainFile.h"
#include "plugin/state/PresetFolder.h"
#include "plugin/files/PresetFolderLock.h"
#include "plugin/state/PresetNames.h"
#include "plugin/state/SoundFile.h"
#include "plugin/state/SoundFormat.h"
#include "plugin/files/Utf8Path.h"

namespace core {

namespace {

namespace fs = std::filesystem;
using formant::state::FileIdentity;

// Numbering a new preset's name stops after this many candidates.
constexpr int kMaxNumberedNames = 1000;

constexpr char kNewPresetName[] = "New Preset";
constexpr char kImportedName[] = "Imported";

// A name that already names a preset: exactly as normalizePresetName leaves it, so it cannot
// reach outside the folder or mean two different files after trimming.
bool isPresetName(const std::string& name) {
  return !name.empty() && formant::state::normalizePresetName(name) == name;
}

// The two paths name one file: the same spelling, or the same file on disk.
bool namesSameFile(const fs::path& a, const fs::path& b) {
  if (a.empty() || b.empty()) return false;
  if (a.native() == b.native()) return true;
  const std::optional<FileIdentity> ia = formant::state::fileIdentity(a);
  const std::optional<FileIdentity> ib = formant::state::fileIdentity(b);
  return ia && ib && formant::state::isSameFile(*ia, *ib);
}

// Equal in every row a preset sets (all but Bypass and Oversampling).
bool samePresetValues(const formant::Sound& a, const formant::Sound& b) {
  const RowSelection rows = presetRows();
  for (std::size_t r = 0; r < formant::kParamCount; ++r)
    if (rows.test(r) && !(a[r] == b[r])) return false;
  return true;
}

bool sameValues(const formant::Sound& a, const formant::Sound& b) {
  for (std::size_t r = 0; r < formant::kParamCount; ++r)
    if (!(a[r] == b[r])) return false;
  return true;
}

// The path names nothing yet (as opposed to something that cannot be examined).
bool isMissing(const fs::file_status& status, const std::error_code& error) {
  return status.type() == fs::file_type::not_found ||
         error == std::errc::no_such_file_or_directory || error == std::errc::not_a_directory;
}

bool createFolder(const fs::path& folder) {
  std::error_code error;
  fs::create_directories(folder, error);
  return !error;
}

// Renames a file to a spelling that names the same file (another letter case) by way of a
// temporary name: some file systems take a direct rename onto the same file as done already.
int renameThroughTemporary(const fs::path& from, const fs::path& to) {
  const fs::path temporary = formant::state::tempFileName(from);
  if (const int error = formant::state::moveFileNoReplace(from, temporary); error != 0) return error;
  const int error = formant::state::moveFileNoReplace(temporary, to);
  if (error != 0) formant::state::moveFileNoReplace(temporary, from);
  return error;
}

void reportNotSaved(const std::string& what) {
  std::fprintf(stderr, "Plimb: couldn't save %s\n", what.c_str());
}

void reportNotImported(const std::string& what) {
  std::fprintf(stderr, "Plimb: couldn't import %s\n", what.c_str());
}

void reportNotPreset(const std::string& what) {
  std::fprintf(stderr, "Plimb: %s isn't a preset file\n", what.c_str());
}

}  // namespace

// ---- Bookkeeping ----------------------------------------------------------------------------

std::vector<PresetState*> Core::recordsForFile(const fs::path& path) {
  std::vector<PresetState*> found;
  if (path.empty()) return found;
  const std::optional<FileIdentity> target = formant::state::fileIdentity(path);
  // Records share a few spellings: examine each on disk once.
  std::map<fs::path::string_type, bool> sameFileBySpelling;
  const auto tiedToFile = [&](const PresetState& state) {
    if (state.presetFilePath.empty()) return false;
    if (state.presetFilePath.native() == path.native()) return true;
    if (!target) return false;
    auto [it, fresh] = sameFileBySpelling.try_emplace(state.presetFilePath.native(), false);
    if (fresh) {
      const std::optional<FileIdentity> identity = formant::state::fileIdentity(state.presetFilePath);
      it->second = identity && formant::state::isSameFile(*identity, *target);
    }
    return it->second;
  };
  for (std::vector<UndoRecord>* stack : {&undoStack_, &redoStack_}) {
    for (UndoRecord& record : *stack) {
      if (tiedToFile(record.before)) found.push_back(&record.before);
      if (tiedToFile(record.after)) found.push_back(&record.after);
    }
  }
  if (changeDepth_ > 0 && tiedToFile(openSnapshot_)) found.push_back(&openSnapshot_);
  return found;
}

bool Core::refreshPresetFile(const fs::path& path, const formant::Sound& values,
                             const FileIdentity& identity) {
  for (PresetState* state : recordsForFile(path)) {
    if (!state->loadedPreset) continue;
    state->loadedPreset->values = values;
    state->identity = identity;
  }
  if (!loadedPreset_ || presetFilePath_.empty()) return false;
  if (!namesSameFile(presetFilePath_, path)) return false;
  if (sameValues(loadedPreset_->values, values) && presetFileIdentity_ == identity) return false;
  loadedPreset_->values = values;
  presetFileIdentity_ = identity;
  return true;
}

void Core::adoptLoadedPreset(const fs::path& path, const formant::Sound& values,
                             const FileIdentity& identity) {
  refreshPresetFile(path, values, identity);
  beginChange(true);
  factoryIndex_ = -1;
  loadedPreset_ = formant::state::PresetFile{formant::state::presetNameOf(path), values};
  presetFilePath_ = path;
  presetFileIdentity_ = identity;
  applySound(values, presetRows());
  endChange();
}

void Core::adoptSavedPreset(const fs::path& path, const formant::Sound& values,
                            const FileIdentity& identity) {
  factoryIndex_ = -1;
  loadedPreset_ = formant::state::PresetFile{formant::state::presetNameOf(path), values};
  presetFilePath_ = path;
  presetFileIdentity_ = identity;
  stateChanged();
}

void Core::presetFileChanged(const std::string& name) {
  const fs::path folder = presetsFolder();
  if (folder.empty() || !isPresetName(name)) return;
  const fs::path path = formant::state::userPresetPath(folder, name);
  const std::optional<FileIdentity> identity = formant::state::fileIdentity(path);
  const std::optional<formant::Sound> values = formant::state::readPresetFile(path);
  if (!identity || !values || formant::state::fileIdentity(path) != identity) return;
  if (refreshPresetFile(path, *values, *identity)) stateChanged();
}

// ---- Loading --------------------------------------------------------------------------------

bool Core::openPresetFile(const fs::path& path) {
  const std::optional<FileIdentity> identity = formant::state::fileIdentity(path);
  const std::optional<formant::Sound> values = formant::state::readPresetFile(path);
  if (identity && values && formant::state::fileIdentity(path) == identity) {
    adoptLoadedPreset(path, *values, *identity);
    return true;
  }
  reportNotPreset(formant::state::pathToUtf8(path));
  return false;
}

void Core::loadPresetFile() {
  runFileDialog(false, {}, [this](const std::string& chosen) {
    openPresetFile(formant::state::utf8ToPath(chosen));
  });
}

bool Core::loadUserPreset(const std::string& name) {
  const fs::path folder = presetsFolder();
  if (folder.empty() || !isPresetName(name)) return false;
  return openPresetFile(formant::state::userPresetPath(folder, name));
}

// ---- Saving ---------------------------------------------------------------------------------

void Core::savePresetFile(const std::string& suggestedName) {
  runFileDialog(true, suggestedName,
                [this](const std::string& chosen) { writePresetFileTo(chosen); });
}

void Core::writePresetFileTo(const std::string& chosen) {
  fs::path path = formant::state::utf8ToPath(chosen);
  if (!path.empty() && path.extension() != formant::state::kPresetExtension)
    path += formant::state::kPresetExtension;
  const formant::Sound values = currentSound();
  const std::vector<PresetState*> records = recordsForFile(path);

  std::optional<FileIdentity> identity;
  if (!path.empty()) {
    const formant::state::PresetFolderLock lock(path.parent_path());
    if (lock.held() && formant::state::writeFileAtomically(path, formant::state::writeSound(values)))
      identity = formant::state::fileIdentity(path);
  }
  if (!identity) {
    reportNotSaved(chosen);
    return;
  }
  for (PresetState* state : records) {
    if (!state->loadedPreset) continue;
    state->identity = identity;
    state->loadedPreset->values = values;
  }
  adoptSavedPreset(path, values, *identity);
}

std::string Core::saveNewPreset(const std::string& name) {
  const fs::path folder = presetsFolder();
  if (folder.empty() || !createFolder(folder)) return {};
  std::string base = formant::state::normalizePresetName(name);
  if (base.empty()) base = kNewPresetName;
  // Saving the current preset's name again as new makes a copy beside it.
  const int first =
      formant::state::userPresetPath(folder, base).native() == presetFilePath_.native() ? 2 : 1;
  const formant::Sound values = currentSound();

  std::string savedName;
  fs::path savedPath;
  FileIdentity identity;
  {
    const formant::state::PresetFolderLock lock(folder);
    if (!lock.held()) return {};
    for (int n = first; n <= kMaxNumberedNames && savedName.empty(); ++n) {
      const std::string candidate = formant::state::numberedName(base, n);
      const fs::path target = formant::state::userPresetPath(folder, candidate);
      const formant::state::CreatedFile created = formant::state::createPresetFile(target, values);
      if (created.error == formant::state::kFileExistsError) continue;
      if (created.error != 0) return {};
      savedName = candidate;
      savedPath = target;
      identity = created.identity;
    }
  }
  if (savedName.empty()) return {};
  adoptSavedPreset(savedPath, values, identity);
  return savedName;
}

bool Core::presetFileIsCurrent() {
  if (!loadedPreset_ || presetFilePath_.empty() || !presetFileIdentity_) return false;
  return formant::state::fileIdentity(presetFilePath_) == presetFileIdentity_;
}

std::optional<FileIdentity> Core::writeUserPresetFile(const fs::path& path,
                                                      const formant::Sound& values,
                                                      bool onlyIfUnchanged) {
  const formant::state::PresetFolderLock lock(path.parent_path());
  if (!lock.held()) return std::nullopt;
  if (onlyIfUnchanged) {
    // Another instance or process may have written the file since this sound read it.
    if (!presetFileIsCurrent()) return std::nullopt;
    const std::optional<formant::Sound> onDisk = formant::state::readPresetFile(path);
    if (!onDisk || !sameValues(*onDisk, loadedPreset_->values)) return std::nullopt;
  }
  if (!formant::state::writeFileAtomically(path, formant::state::writeSound(values)))
    return std::nullopt;
  return formant::state::fileIdentity(path);
}

bool Core::saveOverPreset() {
  if (!presetFileIsCurrent()) return false;
  const formant::Sound values = currentSound();
  const fs::path path = presetFilePath_;
  const std::optional<FileIdentity> oldIdentity = presetFileIdentity_;
  const std::vector<PresetState*> records = recordsForFile(path);
  const std::optional<FileIdentity> identity = writeUserPresetFile(path, values, true);
  if (!identity) {
    reportNotSaved(formant::state::pathToUtf8(path));
    return false;
  }
  // Records of older versions of the file keep the values those versions held.
  for (PresetState* state : records) {
    if (!state->loadedPreset || state->identity != oldIdentity) continue;
    state->identity = identity;
    state->loadedPreset->values = values;
  }
  loadedPreset_->values = values;
  presetFileIdentity_ = identity;
  stateChanged();
  return true;
}

// ---- Import ---------------------------------------------------------------------------------

void Core::importPresetFile() {
  runFileDialog(false, {}, [this](const std::string& chosen) {
    if (!importFile(formant::state::utf8ToPath(chosen))) reportNotImported(chosen);
  });
}

bool Core::importFile(const fs::path& path) {
  const fs::path folder = presetsFolder();
  if (folder.empty()) return false;
  const std::optional<formant::Sound> values = formant::state::readPresetFile(path);
  if (!values) return false;
  std::string base = formant::state::normalizePresetName(formant::state::presetNameOf(path));
  if (base.empty()) base = kImportedName;
  if (!createFolder(folder)) return false;

  // The file to load: a new copy, or the same preset found already in the folder.
  fs::path adopted;
  formant::Sound adoptedValues{};
  FileIdentity adoptedIdentity;
  {
    const formant::state::PresetFolderLock lock(folder);
    if (!lock.held()) return false;
    for (int n = 1; n <= kMaxNumberedNames && adopted.empty(); ++n) {
      const fs::path target =
          formant::state::userPresetPath(folder, formant::state::numberedName(base, n));
      if (target.empty()) return false;
      // A file made meanwhile by another writer is looked at once more.
      for (int look = 0; look < 2 && adopted.empty(); ++look) {
        std::error_code error;
        const fs::file_status status = fs::status(target, error);
        if (isMissing(status, error)) {
          const formant::state::CreatedFile created = formant::state::createPresetFile(target, *values);
          if (created.error == formant::state::kFileExistsError) continue;
          if (created.error != 0) return false;
          adopted = target;
          adoptedValues = *values;
          adoptedIdentity = created.identity;
          break;
        }
        if (error) return false;
        if (status.type() == fs::file_type::regular) {
          const std::optional<FileIdentity> identity = formant::state::fileIdentity(target);
          const std::optional<formant::Sound> existing = formant::state::readPresetFile(target);
          if (identity && existing && samePresetValues(*existing, *values)) {
            const fs::path onDisk = formant::state::onDiskPresetPath(target);
            if (!onDisk.empty() && formant::state::fileIdentity(onDisk) == identity) {
              adopted = onDisk;
              adoptedValues = *existing;
              adoptedIdentity = *identity;
            }
          }
        }
        break;  // taken by something else: the next number
      }
    }
  }
  if (adopted.empty()) return false;
  adoptLoadedPreset(adopted, adoptedValues, adoptedIdentity);
  return true;
}

// ---- The folder's presets -------------------------------------------------------------------

std::vector<std::string> Core::userPresetNames() {
  const fs::path folder = presetsFolder();
  if (folder.empty()) return {};
  return formant::state::listPresetNames(folder);
}

std::string Core::currentUserPreset() {
  if (!loadedPreset_ || presetFilePath_.empty()) return {};
  const fs::path folder = presetsFolder();
  if (folder.empty() || !isPresetName(loadedPreset_->name)) return {};
  const fs::path expected = formant::state::userPresetPath(folder, loadedPreset_->name);
  if (namesSameFile(presetFilePath_, expected) && presetFileIsCurrent()) return loadedPreset_->name;
  return {};
}

bool Core::renameUserPreset(const std::string& from, const std::string& to) {
  const std::string newName = formant::state::normalizePresetName(to);
  const fs::path folder = presetsFolder();
  if (newName.empty() || folder.empty() || !isPresetName(from)) return false;
  const fs::path oldPath = formant::state::userPresetPath(folder, from);
  const fs::path newPath = formant::state::userPresetPath(folder, newName);

  bool isCurrent = false;
  std::vector<PresetState*> records;
  {
    const formant::state::PresetFolderLock lock(folder);
    if (!lock.held() || !formant::state::isPlainFile(oldPath)) return false;
    isCurrent = loadedPreset_ && namesSameFile(presetFilePath_, oldPath);
    records = recordsForFile(oldPath);
    int error = 0;
    if (namesSameFile(oldPath, newPath)) {
      // One file under both names: a change of letter case on a volume that ignores case.
      // Two links to one file are not renamed onto each other.
      const fs::path entry = formant::state::onDiskPresetPath(oldPath);
      if (entry.empty() || entry != formant::state::onDiskPresetPath(newPath)) return false;
      if (oldPath.native() != newPath.native()) error = renameThroughTemporary(oldPath, newPath);
    } else {
      error = formant::state::moveFileNoReplace(oldPath, newPath);
    }
    if (error != 0) return false;
  }
  for (PresetState* state : records) {
    state->presetFilePath = newPath;
    if (state->loadedPreset) state->loadedPreset->name = newName;
  }
  if (isCurrent) {
    presetFilePath_ = newPath;
    loadedPreset_->name = newName;
    stateChanged();
  }
  return true;
}

bool Core::deleteUserPreset(const std::string& name) {
  const fs::path folder = presetsFolder();
  if (folder.empty() || !isPresetName(name)) return false;
  const fs::path path = formant::state::userPresetPath(folder, name);

  bool isCurrent = false;
  std::vector<PresetState*> records;
  {
    const formant::state::PresetFolderLock lock(folder);
    if (!lock.held() || !formant::state::isPlainFile(path)) return false;
    isCurrent = namesSameFile(presetFilePath_, path);
    records = recordsForFile(path);
    if (!moveToRecycleBin(path)) {
      std::error_code error;
      if (!fs::remove(path, error)) return false;
    }
  }
  for (PresetState* state : records) state->presetFilePath.clear();
  // The sound keeps its preset's name and values, no longer tied to a file.
  if (isCurrent) {
    presetFilePath_.clear();
    presetFileIdentity_.reset();
  }
  return true;
}

}  // namespace core
