#include "platform/win/installed_compiler.h"

#include <windows.h>

#include <optional>

#include "platform/compiler_search.h"
#include "platform/win/wide.h"

namespace morvane {
namespace {

// An open registry key, closed with its owner.
class RegistryKey {
  public:
    RegistryKey(RegistryView view, const std::wstring& path) {
        // Windows XP (32-bit) ignores the view flags; there is one view.
        const REGSAM viewFlag = view == RegistryView::Bits32 ? KEY_WOW64_32KEY : KEY_WOW64_64KEY;
        if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_QUERY_VALUE | viewFlag,
                            &key_) != ERROR_SUCCESS) {
            key_ = nullptr;
        }
    }
    ~RegistryKey() {
        if (key_ != nullptr) ::RegCloseKey(key_);
    }
    RegistryKey(const RegistryKey&) = delete;
    RegistryKey& operator=(const RegistryKey&) = delete;

    // The text of a REG_SZ value, or of a REG_EXPAND_SZ one with its
    // variables expanded.
    std::optional<std::wstring> text(const std::wstring& name) const {
        if (key_ == nullptr) return std::nullopt;
        DWORD type = 0;
        DWORD size = 0;
        if (::RegQueryValueExW(key_, name.c_str(), nullptr, &type, nullptr, &size) !=
                ERROR_SUCCESS ||
            (type != REG_SZ && type != REG_EXPAND_SZ)) {
            return std::nullopt;
        }
        // The value may change between the two calls; a few tries settle it.
        std::wstring data;
        LONG result = ERROR_MORE_DATA;
        for (int attempt = 0; attempt < 4 && result == ERROR_MORE_DATA; ++attempt) {
            data.assign(size / sizeof(wchar_t) + 1, L'\0');
            size = static_cast<DWORD>(data.size() * sizeof(wchar_t));
            result = ::RegQueryValueExW(key_, name.c_str(), nullptr, &type,
                                        reinterpret_cast<BYTE*>(data.data()), &size);
        }
        if (result != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) {
            return std::nullopt;
        }
        // A stored text need not end with its terminator, or may have several.
        data.resize(size / sizeof(wchar_t));
        while (!data.empty() && data.back() == L'\0') data.pop_back();
        if (type == REG_EXPAND_SZ) return expanded(data);
        return data;
    }

  private:
    static std::optional<std::wstring> expanded(const std::wstring& text) {
        std::wstring out(text.size() + 1, L'\0');
        for (int attempt = 0; attempt < 4; ++attempt) {
            const DWORD length = ::ExpandEnvironmentStringsW(text.c_str(), out.data(),
                                                             static_cast<DWORD>(out.size()));
            if (length == 0) return std::nullopt;
            if (length <= out.size()) {
                out.resize(length - 1);
                return out;
            }
            out.assign(length, L'\0');
        }
        return std::nullopt;
    }

    HKEY key_ = nullptr;
};

// The places of this machine: its registry and its file system. Its drives
// are not looked through: setup writes where it installed into the registry.
class MachinePlaces : public CompilerPlaces {
  public:
    std::optional<std::string> machineText(RegistryView view, const std::string& key,
                                           const std::string& name) const override {
        const auto text = RegistryKey(view, toWide(key)).text(toWide(name));
        if (!text) return std::nullopt;
        return toUtf8(*text);
    }
    std::vector<char> drives() const override { return {}; }
    bool isFile(const std::string& path) const override {
        const DWORD attributes = ::GetFileAttributesW(toWide(path).c_str());
        return attributes != INVALID_FILE_ATTRIBUTES &&
               (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
    }
};

}  // namespace

std::wstring installedCompilerPath(const std::string& program) {
    if (!namesTheCompiler(program)) return {};
    const auto found = findInstalledCompiler(MachinePlaces());
    return found ? toWide(*found) : std::wstring();
}

}  // namespace morvane
