/*
 * Looks for the compiler in a fixed sequence of registry values and drive folders. The host is
 * asked only for registry text, drive letters and whether a file exists. A Search object carries
 * the state across attempts: the paths already tried, compared without regard to letter case, and
 * the first path that held a file. Once a path is found, every later attempt returns true without
 * asking the host. findInstalledCompiler turns each registry value into a candidate path with a
 * small lambda and stops at the first step that finds one.
 */
#include "platform/compiler_search.h"

#include <functional>

#include "platform/text.h"

namespace morvane {
namespace {

constexpr const char* kAppPathsKey =
    R"(SOFTWARE\Microsoft\Windows\CurrentVersion\App Paths\VB6.EXE)";
constexpr const char* kSetupKey =
    R"(SOFTWARE\Microsoft\VisualStudio\6.0\Setup\Microsoft Visual Basic)";
constexpr const char* kWindowsKey = R"(SOFTWARE\Microsoft\Windows\CurrentVersion)";
constexpr const char* kCompilerFile = "VB6.EXE";
constexpr const char* kBelowProgramFiles = R"(Microsoft Visual Studio\VB98\VB6.EXE)";

// The order is the order of lookup: the 32-bit view is read before the 64-bit one.
constexpr RegistryView kViews[] = {RegistryView::Bits32, RegistryView::Bits64};

// A path as a registry value may hold it: without spaces around it, and
// without the quotes that some setups put around a path with spaces.
std::string cleanPath(const std::string& text) {
    std::string path = trimSpaces(text);
    // Quotes are removed only when they stand at both ends, so `"C:\a b\x.exe"` becomes `C:\a
    // b\x.exe`, while a single leading quote stays.
    if (path.size() >= 2 && path.front() == '"' && path.back() == '"') {
        path = path.substr(1, path.size() - 2);
    }
    return path;
}

std::string joinPath(const std::string& folder, const std::string& name) {
    // A value with empty text gives an empty path, which tryPlace rejects without asking the host.
    if (folder.empty()) return {};
    if (folder.back() == '\\' || folder.back() == '/') return folder + name;
    return folder + '\\' + name;
}

// Tries places in order and keeps the first that holds the compiler.
class Search {
  public:
    explicit Search(const CompilerPlaces& places) : places_(places) {}

    // Tries the place unless one is already found; true once one is.
    bool tryPlace(const std::string& path) {
        if (found_) return true;
        if (path.empty()) return false;
        // The same path reached twice, for example when both views return one value, is not
        // checked a second time.
        for (const std::string& tried : tried_) {
            if (textEquals(tried, path)) return false;
        }
        tried_.push_back(path);
        if (places_.isFile(path)) found_ = path;
        return found_.has_value();
    }
    // The value's text in each view, each made into a place by `toPlace`.
    bool tryValue(const char* key, const char* name,
                  const std::function<std::string(const std::string&)>& toPlace) {
        for (RegistryView view : kViews) {
            if (found_) return true;
            if (const auto text = places_.machineText(view, key, name)) {
                // The result is not needed here: the next pass, and the return below, read found_
                // directly.
                tryPlace(toPlace(cleanPath(*text)));
            }
        }
        return found_.has_value();
    }
    const std::optional<std::string>& found() const { return found_; }

  private:
    const CompilerPlaces& places_;
    std::vector<std::string> tried_;
    std::optional<std::string> found_;
};

}  // namespace

bool namesTheCompiler(std::string_view program) {
    return textEquals(program, "vb6") || textEquals(program, "vb6.exe");
}

std::optional<std::string> findInstalledCompiler(const CompilerPlaces& places) {
    Search search(places);
    const auto asIs = [](const std::string& path) { return path; };
    const auto compilerIn = [](const std::string& folder) {
        return joinPath(folder, kCompilerFile);
    };
    const auto belowProgramFiles = [](const std::string& folder) {
        return joinPath(folder, kBelowProgramFiles);
    };
    if (search.tryValue(kAppPathsKey, "", asIs)) return search.found();
    if (search.tryValue(kSetupKey, "ProductDir", compilerIn)) return search.found();
    if (search.tryValue(kWindowsKey, "ProgramFilesDir (x86)", belowProgramFiles)) {
        return search.found();
    }
    if (search.tryValue(kWindowsKey, "ProgramFilesDir", belowProgramFiles)) return search.found();
    for (char drive : places.drives()) {
        // For drive 'D' the root is "D:\", and kBelowProgramFiles is joined below each of its two
        // Program Files folders.
        const std::string root = std::string{drive, ':', '\\'};
        if (search.tryPlace(belowProgramFiles(root + "Program Files (x86)"))) break;
        if (search.tryPlace(belowProgramFiles(root + "Program Files"))) break;
    }
    return search.found();
}

}  // namespace morvane
