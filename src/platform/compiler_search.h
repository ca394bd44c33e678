// Where the compiler is looked for when the usual search for a program does
// not find it: the places where the Visual Basic 6 setup installs and
// registers VB6.EXE, in one order for every host. Each host only reads what
// it is asked (a value of the machine's registry, its drives, whether a file
// exists); the order and the rule that the first place holding the compiler
// wins are decided here.
//
// The order:
// 1. the program's App Paths entry (the default value of
//    HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\App Paths\VB6.EXE);
// 2. the product folder of the Visual Studio 6 setup (ProductDir of
//    HKLM\SOFTWARE\Microsoft\VisualStudio\6.0\Setup\Microsoft Visual Basic)
//    followed by VB6.EXE;
// 3. Microsoft Visual Studio\VB98\VB6.EXE under the machine's Program Files
//    folders (ProgramFilesDir (x86), then ProgramFilesDir, of
//    HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion);
// 4. the same under the usual Program Files folders of each drive the host
//    lists, "Program Files (x86)" before "Program Files".
// Each registry value is read in the 32-bit view first (the setup is a
// 32-bit program and registers itself there), then in the 64-bit view. A
// place already tried is not tried again.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace morvane {

// The two views of the machine's registry that 64-bit Windows keeps. A
// 32-bit Windows has one, which both name.
enum class RegistryView { Bits32, Bits64 };

// What a host tells about its places. Paths are program paths (UTF-8, `\`).
class CompilerPlaces {
  public:
    virtual ~CompilerPlaces() = default;
    // The text of a value of HKEY_LOCAL_MACHINE\<key> in one view ("" names
    // the key's default value), or nothing when the key, the value or its
    // text is missing.
    virtual std::optional<std::string> machineText(RegistryView view, const std::string& key,
                                                   const std::string& name) const = 0;
    // Drives whose usual Program Files folders are looked in as well, in
    // order.
    virtual std::vector<char> drives() const = 0;
    // Whether the path names an existing file (not a folder).
    virtual bool isFile(const std::string& path) const = 0;
};

// Whether the program of a command line names the compiler that is looked
// for where it is installed: `vb6` or `vb6.exe` without a folder, in any
// letter case.
bool namesTheCompiler(std::string_view program);

// The path of the first place that holds the compiler, as the registry or
// the drive writes it, or nothing when no place holds it.
std::optional<std::string> findInstalledCompiler(const CompilerPlaces& places);

}  // namespace morvane
