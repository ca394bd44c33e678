// Which file a name stands for where a folder can hold names that differ only
// in letter case.
//
// Windows matches names without regard to case, so such "twins" cannot be
// made in an ordinary folder. They exist where a folder tells case apart: on
// NTFS since Windows 10 (1803) a folder can be made case-sensitive
// (`fsutil file setCaseSensitiveInfo`), and Windows then finds only the exact
// spelling there; and under Wine a Linux folder keeps both names, while a
// name that is not spelled as stored reaches whichever of them Wine meets
// first. Here a name reaches its own spelling first, else the only entry
// that matches it without regard to case, and never one twin chosen among
// several.
#pragma once

#include <windows.h>

#include <filesystem>
#include <string>

namespace morvane {

// GetFileInformationByHandleEx, which Windows before Vista lacks.
using FileInformationQuery = BOOL(WINAPI*)(HANDLE, FILE_INFO_BY_HANDLE_CLASS, LPVOID, DWORD);

// Whether the folder was made case-sensitive. False where this Windows cannot
// tell (no such call, or no such information before Windows 10 1803, as under
// Wine), where the file system has no such setting, and where the folder
// cannot be opened: the operation on the name then meets that failure itself.
bool isCaseSensitiveFolder(const std::filesystem::path& folder);
// The same through the query given (none where the call does not exist).
bool isCaseSensitiveFolder(const std::filesystem::path& folder, FileInformationQuery query);

// The path of the entry that `file` stands for: the entry spelled exactly so,
// else the only one that matches it without regard to letter case, else (no
// entry) `file` as given. Where several match and none is spelled so, no
// choice is made: failure 58 names them. `programName` is the name as the
// program gave it, whose folder the message names them in.
std::filesystem::path entrySpelling(const std::filesystem::path& file,
                                    const std::string& programName);

// Failure 58 naming every spelling of the existing `file` when there is more
// than one.
void refuseTwins(const std::filesystem::path& file, const std::string& programName);

// Whether an entry exists under the name in any letter case.
bool existsInAnySpelling(const std::filesystem::path& file);

}  // namespace morvane
