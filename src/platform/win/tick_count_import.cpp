// The 32-bit build's GetTickCount64 import, answered by tickCount64(): the
// threads library imports kernel32's GetTickCount64, which Windows XP lacks,
// and an exe that imports a function its Windows lacks does not start. The
// import's pointer defined here is linked before kernel32's import library
// is searched, so the exe never imports it.
#include <windows.h>

#include "platform/win/tick_count.h"

namespace {

ULONGLONG WINAPI tickCount64Import() {
    return morvane::tickCount64();
}

}  // namespace

extern "C" {
// The name the linker gives a stdcall function's import pointer on 32-bit Windows.
extern ULONGLONG(WINAPI* const tickCount64ImportPointer)() __asm__("__imp__GetTickCount64@0");
ULONGLONG(WINAPI* const tickCount64ImportPointer)() = tickCount64Import;
}
