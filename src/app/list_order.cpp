#include "app/list_order.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <numeric>

#include "platform/text.h"

namespace morvane {

namespace {

// What a character weighs at each level of the comparison, as Windows sorts
// it. The levels are compared one after the other over the whole name: first
// the letters and signs themselves (primary), then their accents
// (diacritic), then the other marks of form (superscript, ordinal; letter
// case itself is ignored), last the hyphens and apostrophes that the first
// levels pass over (special).
struct Weights {
    // One primary weight, two for a letter that sorts as two (Æ as AE, ß as
    // ss), none for a character that sorts only at the special level or not
    // at all. A weight is a script (high byte) and a place within it.
    std::array<std::uint16_t, 2> primary{};
    std::uint8_t diacritic = kPlain;
    std::uint8_t form = kPlain;
    std::uint8_t special = 0;  // 0: not special

    static constexpr std::uint8_t kPlain = 2;  // no accent, no mark
};

constexpr Weights w(std::uint16_t primary, std::uint8_t diacritic = Weights::kPlain,
                    std::uint8_t form = Weights::kPlain) {
    return {{primary, 0}, diacritic, form, 0};
}
constexpr Weights ex(std::uint16_t first, std::uint16_t second) {
    return {{first, second}};
}
constexpr Weights sp(std::uint8_t special) {
    return {{}, Weights::kPlain, Weights::kPlain, special};
}
constexpr Weights no() {
    return {};
}

// The weights of each Windows-1252 byte. Scripts: 07 spaces and punctuation,
// 08 mathematical signs, 0A and 0B other symbols, 0C controls of the
// 80..9F range, 0D digits, 0E Latin letters. Ñ has a place of its own after
// N (0E73), as in Spanish; under an English locale it would share N's.
// clang-format off
constexpr std::array<Weights, 256> kTable = {
    no(), sp(0x03), sp(0x04), sp(0x05),  // 00: 00 01 02 03
    sp(0x06), sp(0x07), sp(0x08), sp(0x09),  // 04: 04 05 06 07
    sp(0x0A), w(0x0705), w(0x0706), w(0x0707),  // 08: 08 09 0A 0B
    w(0x0708), w(0x0709), sp(0x0B), sp(0x0C),  // 0C: 0C 0D 0E 0F
    sp(0x0D), sp(0x0E), sp(0x0F), sp(0x10),  // 10: 10 11 12 13
    sp(0x11), sp(0x12), sp(0x13), sp(0x14),  // 14: 14 15 16 17
    sp(0x15), sp(0x16), sp(0x17), sp(0x18),  // 18: 18 19 1A 1B
    sp(0x19), sp(0x1A), sp(0x1B), sp(0x1C),  // 1C: 1C 1D 1E 1F
    w(0x0702), w(0x071C), w(0x071D), w(0x071F),  // 20: SP ! " #
    w(0x0721), w(0x0723), w(0x0725), sp(0x80),  // 24: $ % & '
    w(0x0727), w(0x072A), w(0x072D), w(0x0803),  // 28: ( ) * +
    w(0x072F), sp(0x82), w(0x0733), w(0x0735),  // 2C: , - . /
    w(0x0D03), w(0x0D1A), w(0x0D1C), w(0x0D1E),  // 30: 0 1 2 3
    w(0x0D20), w(0x0D22), w(0x0D24), w(0x0D26),  // 34: 4 5 6 7
    w(0x0D28), w(0x0D2A), w(0x0737), w(0x073A),  // 38: 8 9 : ;
    w(0x080E), w(0x0812), w(0x0814), w(0x073C),  // 3C: < = > ?
    w(0x073E), w(0x0E02), w(0x0E09), w(0x0E0A),  // 40: @ A B C
    w(0x0E1A), w(0x0E21), w(0x0E23), w(0x0E25),  // 44: D E F G
    w(0x0E2C), w(0x0E32), w(0x0E35), w(0x0E36),  // 48: H I J K
    w(0x0E48), w(0x0E51), w(0x0E70), w(0x0E7C),  // 4C: L M N O
    w(0x0E7E), w(0x0E89), w(0x0E8A), w(0x0E91),  // 50: P Q R S
    w(0x0E99), w(0x0E9F), w(0x0EA2), w(0x0EA4),  // 54: T U V W
    w(0x0EA6), w(0x0EA7), w(0x0EA9), w(0x073F),  // 58: X Y Z [
    w(0x0741), w(0x0742), w(0x0743), w(0x0744),  // 5C: \ ] ^ _
    w(0x0748), w(0x0E02), w(0x0E09), w(0x0E0A),  // 60: ` a b c
    w(0x0E1A), w(0x0E21), w(0x0E23), w(0x0E25),  // 64: d e f g
    w(0x0E2C), w(0x0E32), w(0x0E35), w(0x0E36),  // 68: h i j k
    w(0x0E48), w(0x0E51), w(0x0E70), w(0x0E7C),  // 6C: l m n o
    w(0x0E7E), w(0x0E89), w(0x0E8A), w(0x0E91),  // 70: p q r s
    w(0x0E99), w(0x0E9F), w(0x0EA2), w(0x0EA4),  // 74: t u v w
    w(0x0EA6), w(0x0EA7), w(0x0EA9), w(0x074A),  // 78: x y z {
    w(0x074C), w(0x074E), w(0x0750), sp(0x1D),  // 7C: | } ~ 7F
    w(0x07A9), w(0x0CFA, 0x1E), w(0x077B), w(0x0E23, 0x43),  // 80: € 81 ‚ ƒ
    w(0x077F), w(0x0A10), w(0x0B25), w(0x0B26),  // 84: „ … † ‡
    w(0x0743), w(0x0B2C, 0x0C), w(0x0E91, 0x14), w(0x0788),  // 88: ˆ ‰ Š ‹
    ex(0x0E7C, 0x0E21), w(0x0CFA, 0x2A), w(0x0EA9, 0x14), w(0x0CFA, 0x2C),  // 8C: Œ 8D Ž 8F
    w(0x0CFA, 0x2D), w(0x0779), w(0x077A), w(0x077D),  // 90: 90 ‘ ’ “
    w(0x077E), w(0x0B27), sp(0x89), sp(0x90),  // 94: ” • – —
    w(0x075D), w(0x0E9C), w(0x0E91, 0x14), w(0x0789),  // 98: ˜ ™ š ›
    ex(0x0E7C, 0x0E21), w(0x0CFA, 0x3A), w(0x0EA9, 0x14), w(0x0EA7, 0x13),  // 9C: œ 9D ž Ÿ
    w(0x0704), w(0x0751), w(0x0797), w(0x0798),  // A0: NBSP ¡ ¢ £
    w(0x0799), w(0x079A), w(0x0752), w(0x0A06),  // A4: ¤ ¥ ¦ §
    w(0x0753), w(0x0A07), w(0x0E02, 0x03, 0x06), w(0x0818),  // A8: ¨ © ª «
    w(0x0A08), no(), w(0x0A09), w(0x0754),  // AC: ¬ SHY ® ¯
    w(0x0A0A), w(0x0817), w(0x0D1C, 0x02, 0x06), w(0x0D1E, 0x02, 0x06),  // B0: ° ± ² ³
    w(0x0755), w(0x0A0B), w(0x0A0C), w(0x0A0D),  // B4: ´ µ ¶ ·
    w(0x0756), w(0x0D1A, 0x02, 0x06), w(0x0E7C, 0x03, 0x06), w(0x081A),  // B8: ¸ ¹ º »
    w(0x0D0D), w(0x0D11), w(0x0D15), w(0x0757),  // BC: ¼ ½ ¾ ¿
    w(0x0E02, 0x0F), w(0x0E02, 0x0E), w(0x0E02, 0x12), w(0x0E02, 0x19),  // C0: À Á Â Ã
    w(0x0E02, 0x13), w(0x0E02, 0x1A), ex(0x0E02, 0x0E21), w(0x0E0A, 0x1C),  // C4: Ä Å Æ Ç
    w(0x0E21, 0x0F), w(0x0E21, 0x0E), w(0x0E21, 0x12), w(0x0E21, 0x13),  // C8: È É Ê Ë
    w(0x0E32, 0x0F), w(0x0E32, 0x0E), w(0x0E32, 0x12), w(0x0E32, 0x13),  // CC: Ì Í Î Ï
    w(0x0E1A, 0x68), w(0x0E73), w(0x0E7C, 0x0F), w(0x0E7C, 0x0E),  // D0: Ð Ñ Ò Ó
    w(0x0E7C, 0x12), w(0x0E7C, 0x19), w(0x0E7C, 0x13), w(0x081C),  // D4: Ô Õ Ö ×
    w(0x0E7C, 0x21), w(0x0E9F, 0x0F), w(0x0E9F, 0x0E), w(0x0E9F, 0x12),  // D8: Ø Ù Ú Û
    w(0x0E9F, 0x13), w(0x0EA7, 0x0E), ex(0x0E99, 0x0E2C), ex(0x0E91, 0x0E91),  // DC: Ü Ý Þ ß
    w(0x0E02, 0x0F), w(0x0E02, 0x0E), w(0x0E02, 0x12), w(0x0E02, 0x19),  // E0: à á â ã
    w(0x0E02, 0x13), w(0x0E02, 0x1A), ex(0x0E02, 0x0E21), w(0x0E0A, 0x1C),  // E4: ä å æ ç
    w(0x0E21, 0x0F), w(0x0E21, 0x0E), w(0x0E21, 0x12), w(0x0E21, 0x13),  // E8: è é ê ë
    w(0x0E32, 0x0F), w(0x0E32, 0x0E), w(0x0E32, 0x12), w(0x0E32, 0x13),  // EC: ì í î ï
    w(0x0E1A, 0x68), w(0x0E73), w(0x0E7C, 0x0F), w(0x0E7C, 0x0E),  // F0: ð ñ ò ó
    w(0x0E7C, 0x12), w(0x0E7C, 0x19), w(0x0E7C, 0x13), w(0x081D),  // F4: ô õ ö ÷
    w(0x0E7C, 0x21), w(0x0E9F, 0x0F), w(0x0E9F, 0x0E), w(0x0E9F, 0x12),  // F8: ø ù ú û
    w(0x0E9F, 0x13), w(0x0EA7, 0x0E), ex(0x0E99, 0x0E2C), w(0x0EA7, 0x13),  // FC: ü ý þ ÿ
};
// clang-format on

// A character that Windows-1252 cannot hold (or a byte that is not UTF-8):
// after every script of the table, by code point.
constexpr unsigned char kOutsideScript = 0xFE;
constexpr char32_t kMalformedByte = 0x110000;  // added to the byte's value

// Separates the levels of a key: below every weight.
constexpr char kLevelEnd = 0x01;

void appendWeight(std::string& out, std::uint16_t weight) {
    out += static_cast<char>(weight >> 8);
    out += static_cast<char>(weight & 0xFF);
}

// A level's marks without the plain ones at its end, which weigh nothing.
void appendLevel(std::string& key, std::string& marks) {
    const std::size_t last = marks.find_last_not_of(static_cast<char>(Weights::kPlain));
    marks.resize(last == std::string::npos ? 0 : last + 1);
    key += marks;
    key += kLevelEnd;
}

}  // namespace

std::string listOrderKey(std::string_view utf8) {
    std::string primary, diacritics, forms, special;
    primary.reserve(utf8.size() * 2 + 8);
    // Primary weights so far: where a special character stands.
    std::uint16_t units = 0;
    const auto addUnit = [&](std::uint8_t diacritic, std::uint8_t form) {
        diacritics += static_cast<char>(diacritic);
        forms += static_cast<char>(form);
        if (units < 0xFFFF) ++units;
    };

    std::size_t pos = 0;
    while (pos < utf8.size()) {
        char32_t cp;
        if (!nextUtf8Char(utf8, pos, cp)) {
            cp = kMalformedByte + static_cast<unsigned char>(utf8[pos++]);
        }
        const int byte = ansiByteOf(cp);
        if (byte < 0) {
            primary += static_cast<char>(kOutsideScript);
            primary += static_cast<char>((cp >> 16) & 0xFF);
            appendWeight(primary, static_cast<std::uint16_t>(cp & 0xFFFF));
            addUnit(Weights::kPlain, Weights::kPlain);
            continue;
        }
        const Weights& c = kTable[static_cast<std::size_t>(byte)];
        if (c.special != 0) {
            // Its place counts down, so that of two names alike but for one
            // hyphen, the one whose hyphen stands later comes first.
            appendWeight(special, static_cast<std::uint16_t>(0xFFFF - units));
            special += static_cast<char>(c.special);
            continue;
        }
        for (std::size_t i = 0; i < c.primary.size() && c.primary[i] != 0; ++i) {
            appendWeight(primary, c.primary[i]);
            if (i == 0) {
                addUnit(c.diacritic, c.form);
            } else {
                addUnit(Weights::kPlain, Weights::kPlain);
            }
        }
    }

    std::string key = std::move(primary);
    key += kLevelEnd;
    appendLevel(key, diacritics);
    appendLevel(key, forms);
    key += special;
    // Names alike at every level: their code points decide (UTF-8 bytes
    // compare as code points do).
    key += '\0';
    key += utf8;
    return key;
}

bool listsBefore(std::string_view a, std::string_view b) {
    return listOrderKey(a) < listOrderKey(b);
}

void sortInListOrder(std::vector<std::string>& texts) {
    std::vector<std::string> keys;
    keys.reserve(texts.size());
    for (const std::string& t : texts) keys.push_back(listOrderKey(t));
    std::vector<std::size_t> order(texts.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::sort(order.begin(), order.end(),
              [&keys](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
    std::vector<std::string> sorted;
    sorted.reserve(texts.size());
    for (std::size_t i : order) sorted.push_back(std::move(texts[i]));
    texts = std::move(sorted);
}

}  // namespace morvane
