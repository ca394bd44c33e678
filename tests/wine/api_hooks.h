// Faults and a record of the Windows file calls that this test program makes,
// injected at the calls themselves: the program's import table entries for
// FlushFileBuffers, MoveFileExW and GetVolumeInformationW lead to wrappers
// that record each call, fail, change or hold it where a fault is armed, and
// otherwise call Windows. Every call of the program's own code goes through
// that table.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace morvane::testing::winapi {

// Starts a new record of the calls that succeed: "flush Ventas.NVO" for a
// file, "flush Proyectos\" for a folder, "rename Ventas.vbp -> Ventas.OLD".
// Names are the last component of the path.
void startLog();
std::vector<std::string> log();

// Flushes of a handle open on an entry with this last name ("Proyectos\" for
// a folder, as in the record) fail with the error, `times` of them, once
// `after` of them have gone through.
void failFlush(const std::string& name, DWORD error, int times = 1, int after = 0);

// GetVolumeInformationW reports this file system for every volume; an empty
// name gives the volume's own again.
void reportFileSystem(const std::wstring& name);

// GetVolumeInformationW reports this label for every volume; an empty one
// gives the volume's own again.
void reportVolumeLabel(const std::wstring& label);
// Calls of GetVolumeInformationW, on any thread, wait until released, as
// they do for a network drive whose server has gone.
void holdVolumeInformation();
void releaseVolumeInformation();
// How many calls of GetVolumeInformationW have started since the last reset.
int volumeInformationCalls();

// Disarms every fault, releases held calls and stops the record.
void reset();

}  // namespace morvane::testing::winapi
