// The wgpu* functions of webgpu.h, each a jump through its slot of the table the loader fills.
// A jump keeps every argument and the return value as the caller passed them, whatever the
// signature, so the list names functions only. Slots start at a stub that returns zero.
// x86-64 only (System V on Linux, Microsoft x64 on Windows: both return zero in rax).
#include <cstdint>

#include "dorv/gpu/WebGpuSlots.h"
#include "dorv/gpu/webgpu.h"

#if !defined(__x86_64__)
#error "The WebGPU forwarding jumps are written for x86-64"
#endif

extern "C" {

uint64_t plimb_webgpu_absent() { return 0; }

// One slot per function, named for the jumps below (hidden on ELF by the build's default
// visibility, so the jumps reach them directly).
#define PLIMB_WEBGPU_SLOT(name) void* plimb_webgpu_##name = reinterpret_cast<void*>(&plimb_webgpu_absent);
#define PLIMB_WEBGPU_FUNCTION(name) PLIMB_WEBGPU_SLOT(name)
#define PLIMB_WEBGPU_ENTRY(name) PLIMB_WEBGPU_SLOT(name)
#include "dorv/gpu/WebGpuFunctions.inc"
#undef PLIMB_WEBGPU_FUNCTION
#undef PLIMB_WEBGPU_ENTRY

}  // extern "C"

// COFF has no section stack: the jumps switch to .text, where the compiler places its own code
// right after them (top-level asm comes first in its output).
#if defined(_WIN32)
#define PLIMB_WEBGPU_BEGIN(name) ".text\n.globl " name "\n.def " name "; .scl 2; .type 32; .endef\n"
#define PLIMB_WEBGPU_END(name) ""
#else
// Hidden: the library calls some of its own exports by name and must never bind to these.
#define PLIMB_WEBGPU_BEGIN(name) \
  ".pushsection .text\n.globl " name "\n.hidden " name "\n.type " name ", @function\n"
#define PLIMB_WEBGPU_END(name) ".size " name ", . - " name "\n.popsection\n"
#endif

// Each listed name must be declared in webgpu.h (the decltype fails to compile otherwise).
#define PLIMB_WEBGPU_FUNCTION(name)                                                     \
  using plimb_webgpu_declared_##name = decltype(&::name);                               \
  asm(PLIMB_WEBGPU_BEGIN(#name) ".p2align 4\n" #name ":\n"                              \
      "  jmp *plimb_webgpu_" #name "(%rip)\n" PLIMB_WEBGPU_END(#name));
// Entries are defined in WebGpuLibrary.cpp: they load the library first.
#define PLIMB_WEBGPU_ENTRY(name) using plimb_webgpu_declared_##name = decltype(&::name);
#include "dorv/gpu/WebGpuFunctions.inc"
