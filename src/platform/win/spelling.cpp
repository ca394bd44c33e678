#include "platform/win/spelling.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "platform/failure.h"
#include "platform/win/handle.h"
#include "platform/win/listing.h"
#include "platform/win/long_path.h"
#include "platform/win/wide.h"

namespace fs = std::filesystem;

namespace morvane {
namespace {

// The information class and its flag came with Windows 10 1803; headers for
// older Windows leave them out or number the class otherwise. Windows that
// know the class give it this number.
const auto kCaseSensitiveInfo = static_cast<FILE_INFO_BY_HANDLE_CLASS>(23);
constexpr ULONG kCaseSensitiveDir = 0x1;

FileInformationQuery systemQuery() {
    const HMODULE kernel = ::GetModuleHandleW(L"kernel32.dll");
    const FARPROC proc =
        kernel != nullptr ? ::GetProcAddress(kernel, "GetFileInformationByHandleEx") : nullptr;
    return reinterpret_cast<FileInformationQuery>(reinterpret_cast<void*>(proc));
}

// Failure 58: "C:\P\Ventas.OLD y C:\P\ventas.old solo se distinguen ...",
// the entries named in the folder of the program's name.
Failure twinsFailure(const std::string& programName, const std::vector<std::string>& names) {
    const std::string folder = programName.substr(0, programName.find_last_of("\\/:") + 1);
    std::string list;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) list += i + 1 == names.size() ? " y " : ", ";
        list += folder + names[i];
    }
    return Failure(err::kFileExists, standardDescription(err::kFileExists) + ": " + list +
                                         " solo se distinguen por mayúsculas y minúsculas");
}

}  // namespace

bool isCaseSensitiveFolder(const fs::path& folder) {
    static const FileInformationQuery query = systemQuery();
    return isCaseSensitiveFolder(folder, query);
}

bool isCaseSensitiveFolder(const fs::path& folder, FileInformationQuery query) {
    if (query == nullptr) return false;
    const Handle h(::CreateFileW(apiPath(folder).c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr,
                                 OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!h.valid()) return false;
    ULONG flags = 0;
    // Windows that do not know the class, and file systems without the
    // setting, refuse the query: such a folder matches names as usual.
    if (!query(h.get(), kCaseSensitiveInfo, &flags, sizeof flags)) return false;
    return (flags & kCaseSensitiveDir) != 0;
}

fs::path entrySpelling(const fs::path& file, const std::string& programName) {
    const fs::path folder = file.parent_path();
    const std::optional<std::wstring> found = lookedUpName(file);
    if (found && *found == file.filename().native()) return file;
    // Nothing answers to the name, unless the folder tells case apart, where
    // Windows' lookup sees the exact spelling alone.
    if (!found && !isCaseSensitiveFolder(folder)) return file;
    const std::string name = toUtf8(file.filename().native());
    const std::vector<std::string> spellings = spellingsIn(folder, name);
    if (spellings.empty() || std::find(spellings.begin(), spellings.end(), name) != spellings.end())
        return file;
    if (spellings.size() == 1) return folder / toWide(spellings.front());
    throw twinsFailure(programName, spellings);
}

void refuseTwins(const fs::path& file, const std::string& programName) {
    const std::vector<std::string> spellings =
        spellingsIn(file.parent_path(), toUtf8(file.filename().native()));
    if (spellings.size() > 1) throw twinsFailure(programName, spellings);
}

bool existsInAnySpelling(const fs::path& file) {
    // Windows finds the name in any letter case, its short name included,
    // except in a folder that tells case apart.
    if (::GetFileAttributesW(apiPath(file).c_str()) != INVALID_FILE_ATTRIBUTES) return true;
    const fs::path folder = file.parent_path();
    return isCaseSensitiveFolder(folder) &&
           !spellingsIn(folder, toUtf8(file.filename().native())).empty();
}

}  // namespace morvane
