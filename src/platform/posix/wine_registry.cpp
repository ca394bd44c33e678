#include "platform/posix/wine_registry.h"

#include <fstream>

namespace morvane {
namespace {

// The value of a hex digit, or -1.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Reads a name or a text that Wine wrote with its escapes, from `pos` up to
// the unescaped `end` character, which is passed over. Wine writes each
// UTF-16 unit above 127 as \x and up to four hex digits, control characters
// as C or octal escapes, and puts a backslash before a backslash and before
// the delimiters. Nothing when the line ends first.
std::optional<std::string> unescape(const std::string& line, std::size_t& pos, char end) {
    std::string out;
    char16_t highSurrogate = 0;
    const auto putUnit = [&](char32_t unit) {
        if (unit >= 0xD800 && unit < 0xDC00) {
            highSurrogate = static_cast<char16_t>(unit);
            return;
        }
        if (unit >= 0xDC00 && unit < 0xE000 && highSurrogate != 0) {
            unit = 0x10000 + ((highSurrogate - 0xD800) << 10) + (unit - 0xDC00);
        }
        highSurrogate = 0;
        appendUtf8(out, unit);
    };
    while (pos < line.size()) {
        const char c = line[pos++];
        if (c == end) return out;
        if (c != '\\' || pos >= line.size()) {
            highSurrogate = 0;
            out += c;
            continue;
        }
        const char e = line[pos++];
        char32_t unit = 0;
        if (e == 'x') {
            for (int i = 0; i < 4 && pos < line.size() && hexValue(line[pos]) >= 0; ++i) {
                unit = unit * 16 + static_cast<char32_t>(hexValue(line[pos++]));
            }
        } else if (e >= '0' && e <= '7') {
            unit = static_cast<char32_t>(e - '0');
            for (int i = 0; i < 2 && pos < line.size() && line[pos] >= '0' && line[pos] <= '7';
                 ++i) {
                unit = unit * 8 + static_cast<char32_t>(line[pos++] - '0');
            }
        } else {
            switch (e) {
                case 'a':
                    unit = '\a';
                    break;
                case 'b':
                    unit = '\b';
                    break;
                case 't':
                    unit = '\t';
                    break;
                case 'n':
                    unit = '\n';
                    break;
                case 'v':
                    unit = '\v';
                    break;
                case 'f':
                    unit = '\f';
                    break;
                case 'r':
                    unit = '\r';
                    break;
                case 'e':
                    unit = 0x1B;
                    break;
                default:
                    unit = static_cast<unsigned char>(e);
                    break;
            }
        }
        putUnit(unit);
    }
    return std::nullopt;
}

// Registry names compare without regard to letter case; the names looked up
// here are plain ASCII.
std::string upper(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

// The text of a value line's data: "text" or str(2):"text" without an
// environment reference; nothing for other types.
std::optional<std::string> textData(const std::string& line, std::size_t pos) {
    if (line.compare(pos, 7, "str(2):") == 0) {
        pos += 7;
        if (pos >= line.size() || line[pos] != '"') return std::nullopt;
        auto text = unescape(line, ++pos, '"');
        if (text && text->find('%') != std::string::npos) return std::nullopt;
        return text;
    }
    if (pos >= line.size() || line[pos] != '"') return std::nullopt;
    return unescape(line, ++pos, '"');
}

}  // namespace

WineRegistry::WineRegistry(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::map<std::string, std::string>* values = nullptr;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.rfind("#arch=win64", 0) == 0) is64Bit_ = true;
        if (line.empty()) continue;
        std::size_t pos = 1;
        if (line.front() == '[') {
            const auto key = unescape(line, pos, ']');
            values = key ? &keys_[upper(*key)] : nullptr;
            continue;
        }
        if (values == nullptr) continue;
        std::optional<std::string> name;
        if (line.front() == '@') {
            name = std::string();
        } else if (line.front() == '"') {
            name = unescape(line, pos, '"');
        }
        if (!name || pos >= line.size() || line[pos] != '=') continue;
        if (auto data = textData(line, pos + 1)) (*values)[upper(*name)] = std::move(*data);
    }
}

std::optional<std::string> WineRegistry::text(RegistryView view, const std::string& key,
                                              const std::string& name) const {
    std::string path = upper(key);
    // The 32-bit programs of a 64-bit prefix see SOFTWARE's Wow6432Node
    // branch in its place.
    const std::string software = "SOFTWARE\\";
    if (view == RegistryView::Bits32 && is64Bit_ && path.rfind(software, 0) == 0) {
        path.insert(software.size(), "WOW6432NODE\\");
    }
    const auto k = keys_.find(path);
    if (k == keys_.end()) return std::nullopt;
    const auto v = k->second.find(upper(name));
    if (v == k->second.end()) return std::nullopt;
    return v->second;
}

}  // namespace morvane
