// Loads a DLL by name as a program does, after restricting where DLLs are
// loaded from as morvane.exe does at start (--restricted), or without.
//   dll_search_probe [--restricted] NAME
// Prints the path it was loaded from, and exits with 0 when it was not
// loaded, 3 when it came from the system folder, 4 when from elsewhere.
#include <windows.h>

#include <cstdio>
#include <cwchar>

#include "platform/win32/system_libraries.h"

int wmain(int argc, wchar_t** argv) {
    bool restricted = false;
    const wchar_t* name = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::wcscmp(argv[i], L"--restricted") == 0) {
            restricted = true;
        } else {
            name = argv[i];
        }
    }
    if (name == nullptr) return 2;
    if (restricted) morvane::loadLibrariesFromSystemFolderOnly();
    HMODULE loaded = ::LoadLibraryW(name);
    if (loaded == nullptr) return 0;
    wchar_t path[MAX_PATH] = {};
    ::GetModuleFileNameW(loaded, path, MAX_PATH);
    std::wprintf(L"%ls\n", path);
    wchar_t system[MAX_PATH] = {};
    const UINT length = ::GetSystemDirectoryW(system, MAX_PATH);
    const bool inSystem = ::CompareStringOrdinal(path, static_cast<int>(length), system,
                                                 static_cast<int>(length), TRUE) == CSTR_EQUAL &&
                          path[length] == L'\\';
    return inSystem ? 3 : 4;
}
