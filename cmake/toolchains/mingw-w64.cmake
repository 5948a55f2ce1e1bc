# Windows x86-64 with Debian's mingw-w64 compilers, posix-threads variant (the win32 variant has
# no std::thread or std::mutex). Executables and libraries link statically, so they need no
# mingw runtime DLLs beside them. Test executables run under Wine through wine-run.sh.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(plimb_mingw x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${plimb_mingw}-gcc-posix)
set(CMAKE_CXX_COMPILER ${plimb_mingw}-g++-posix)
set(CMAKE_RC_COMPILER ${plimb_mingw}-windres)
set(CMAKE_AR ${plimb_mingw}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${plimb_mingw}-gcc-ranlib-posix CACHE FILEPATH "")

set(CMAKE_FIND_ROOT_PATH /usr/${plimb_mingw})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Big translation units (many templates, many tests) overflow COFF's 32767 sections without -mbig-obj.
set(CMAKE_C_FLAGS_INIT "-Wa,-mbig-obj")
set(CMAKE_CXX_FLAGS_INIT "-Wa,-mbig-obj")
foreach(kind EXE SHARED MODULE)
  set(CMAKE_${kind}_LINKER_FLAGS_INIT "-static")
endforeach()

set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-run.sh)
