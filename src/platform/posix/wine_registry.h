// The machine's registry of a Wine prefix, read from the file in which Wine
// keeps it (system.reg), for the text values a program looks up.
//
// Provides: the text of REG_SZ values, and of REG_EXPAND_SZ values that name
// no environment variable, by key (relative to HKEY_LOCAL_MACHINE) and value
// name, both matched without regard to letter case; "" names a key's
// default value. The 32-bit view is the Wow6432Node branch of a 64-bit
// prefix and the whole registry of a 32-bit one.
//
// Does not provide: other value types, changes that Wine's server has not
// written out yet (it writes the file as it ends, and every so often while
// it runs), the user's registry.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "platform/compiler_search.h"

namespace morvane {

class WineRegistry {
  public:
    // Reads the file; a file that cannot be read is an empty registry.
    explicit WineRegistry(const std::filesystem::path& file);

    std::optional<std::string> text(RegistryView view, const std::string& key,
                                    const std::string& name) const;

  private:
    // Keys and value names in upper case, the values' texts in UTF-8.
    std::map<std::string, std::map<std::string, std::string>> keys_;
    bool is64Bit_ = false;
};

}  // namespace morvane
