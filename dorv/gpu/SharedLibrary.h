// Opening a shared library by its full path, and finding the folder of the module (plug-in,
// library or executable) that holds this code. One version per platform.
#pragma once

#include <filesystem>
#include <string>

namespace dorv {

// The folder of the module this code was linked into; empty when the system does not say.
std::filesystem::path ownModuleFolder();

// Opens the library at `file` with its symbols kept local to it, null with `reason` set (the
// system's words) on failure.
void* openSharedLibrary(const std::filesystem::path& file, std::string& reason);
// The address of an exported function, null when the library lacks it.
void* findSharedFunction(void* library, const char* name);
void closeSharedLibrary(void* library);

// The platform's file name of a library: "libNAME.so" or "NAME.dll".
std::string sharedLibraryFile(const char* name);
// A path as UTF-8 text, for messages.
std::string pathText(const std::filesystem::path& path);

}  // namespace dorv
