// The compiler where its setup installed and registered it, for a Windows
// host on which the usual program search finds no `vb6`: the places that the
// compiler search names, read from the machine's registry (both views) and
// the file system.
#pragma once

#include <string>

namespace morvane {

// The full path of the installed VB6.EXE when `program` names the compiler
// and a place holds it; the empty text otherwise.
std::wstring installedCompilerPath(const std::string& program);

}  // namespace morvane
