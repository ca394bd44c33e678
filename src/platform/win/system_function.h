// A function of a later Windows, found at run time in a system DLL that the
// process has loaded already: an exe that imports a function its Windows
// lacks does not start at all, so such functions are looked up instead.
#pragma once

#include <windows.h>

namespace morvane {

// The function `name` of the loaded `module` as a `Function`, or nullptr
// where this Windows has none.
template <typename Function>
Function systemFunction(const wchar_t* module, const char* name) {
    HMODULE loaded = ::GetModuleHandleW(module);
    if (loaded == nullptr) return nullptr;
    return reinterpret_cast<Function>(reinterpret_cast<void*>(::GetProcAddress(loaded, name)));
}

}  // namespace morvane
