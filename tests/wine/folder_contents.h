// Every file of a host folder with its bytes, read past the services under
// test, so that a case compares the whole folder before and after.
#pragma once

#include <filesystem>
#include <map>
#include <string>

#include "contract/host_folder.h"

namespace morvane::testing {

inline std::map<std::string, std::string> contents(const std::filesystem::path& folder) {
    std::map<std::string, std::string> all;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        all[utf8(entry.path().filename())] = readBytes(entry.path());
    return all;
}

}  // namespace morvane::testing
