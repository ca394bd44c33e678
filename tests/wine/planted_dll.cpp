// A DLL that someone could leave in a project folder or on PATH under a
// system DLL's name. It does nothing: whether it was loaded is all a test
// asks.
#include <windows.h>

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) {
    return TRUE;
}
