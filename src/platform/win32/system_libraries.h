// Where the process loads DLLs from, and COM for the shell's functions.
#pragma once

namespace morvane {

// From now on, DLLs loaded by name (by this program or by the system's own
// DLLs on its behalf) come from the system folder only, never from the
// program's folder, the current folder (the user's project folder) or PATH,
// where anyone could put a DLL of a system DLL's name. SetDefaultDllDirectories
// is looked up at run time (Windows 8, and Windows 7 and Vista with update
// KB2533623); without it, at least the current folder leaves the search
// (SetDllDirectoryW). Call first thing at start.
void loadLibrariesFromSystemFolderOnly();

// COM initialised on the calling thread for as long as this lives, as the
// shell's functions (SHGetFileInfoW, the drive and folder icons) require.
class ComApartment {
  public:
    ComApartment();
    ~ComApartment();
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;

  private:
    bool initialised_ = false;
};

}  // namespace morvane
