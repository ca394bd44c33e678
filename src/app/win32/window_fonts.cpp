#include "app/win32/window_fonts.h"

#include <string>
#include <utility>

#include "platform/win/wide.h"

namespace morvane {

namespace {

HFONT createFont(const std::wstring& family, const FontDescription& font, int dpi) {
    LOGFONTW f{};
    f.lfHeight = -::MulDiv(font.points, dpi, 72);
    f.lfWeight = font.bold ? FW_BOLD : FW_NORMAL;
    f.lfItalic = font.italic ? TRUE : FALSE;
    f.lfCharSet = DEFAULT_CHARSET;
    // The user's font smoothing setting decides how the text is drawn.
    f.lfQuality = DEFAULT_QUALITY;
    family.copy(f.lfFaceName, LF_FACESIZE - 1);
    return ::CreateFontIndirectW(&f);
}

// Called for the first face of the family: notes it and ends the listing. A
// function of the system's calling convention, which 32-bit Windows needs.
int CALLBACK noteFamilyFound(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
    *reinterpret_cast<bool*>(found) = true;
    return 0;
}

// Whether the system has the family itself rather than a substitute.
bool hasFamily(const std::wstring& family) {
    LOGFONTW f{};
    f.lfCharSet = DEFAULT_CHARSET;
    family.copy(f.lfFaceName, LF_FACESIZE - 1);
    bool found = false;
    HDC dc = ::GetDC(nullptr);
    ::EnumFontFamiliesExW(dc, &f, noteFamilyFound, reinterpret_cast<LPARAM>(&found), 0);
    ::ReleaseDC(nullptr, dc);
    return found;
}

}  // namespace

WindowFont::WindowFont(const FontDescription& font, int dpi) {
    std::wstring family = toWide(font.family);
    if (family == L"MS Sans Serif" && hasFamily(L"Microsoft Sans Serif")) {
        family = L"Microsoft Sans Serif";
    }
    font_ = createFont(family, font, dpi);
}

WindowFont::~WindowFont() {
    if (font_ != nullptr) ::DeleteObject(font_);
}

WindowFont& WindowFont::operator=(WindowFont&& other) noexcept {
    std::swap(font_, other.font_);
    return *this;
}

}  // namespace morvane
