/*
 * Narrows the folders that DLLs load from at start, and keeps a single-threaded COM apartment open
 * on the calling thread for as long as a ComApartment lives.
 */
#include "platform/win32/system_libraries.h"

#include <objbase.h>
#include <windows.h>

#include "platform/win/system_function.h"

namespace morvane {

void loadLibrariesFromSystemFolderOnly() {
    using SetDefaultDirectories = BOOL(WINAPI*)(DWORD);
    const auto setDefault =
        systemFunction<SetDefaultDirectories>(L"kernel32.dll", "SetDefaultDllDirectories");
    if (setDefault != nullptr && setDefault(LOAD_LIBRARY_SEARCH_SYSTEM32)) return;
    ::SetDllDirectoryW(L"");
}

ComApartment::ComApartment() {
    // The shell's functions expect a single-threaded apartment on the
    // window's thread.
    const HRESULT result =
        ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    // Success includes S_FALSE, where the thread already had this apartment, so each success is
    // balanced by one CoUninitialize in the destructor; a thread already in another apartment mode
    // fails and is left alone.
    initialised_ = SUCCEEDED(result);
}

ComApartment::~ComApartment() {
    if (initialised_) ::CoUninitialize();
}

}  // namespace morvane
