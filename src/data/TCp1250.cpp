/*
 * Converts text between cp1250 bytes and UTF-8 through one 128-entry table of code points for the
 * bytes 0x80-0xFF. Bytes below 0x80 pass through unchanged in both directions. ToUtf8 indexes the
 * table directly by byte. FromUtf8 and CanEncode decode UTF-8 one code point at a time with
 * NextCodePoint, then search the table backwards with EncodeOne. No state is kept between calls.
 */
#include "data/TCp1250.h"

#include <array>
#include <cstdint>
#include <optional>

namespace vesk {
namespace {

// Unicode code points of the bytes 0x80-0xFF; 0 marks the bytes cp1250 leaves undefined.
constexpr std::array<char16_t, 128> kHighHalf = {
    0x20AC, 0x0000, 0x201A, 0x0000, 0x201E, 0x2026, 0x2020, 0x2021, //
    0x0000, 0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179, //
    0x0000, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, //
    0x0000, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A, //
    0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7, //
    0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B, //
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7, //
    0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C, //
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7, //
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E, //
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7, //
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF, //
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7, //
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F, //
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7, //
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9, //
};

// Emits one to three UTF-8 bytes; callers only pass table values (char16_t) or U+FFFD, so the
// four-byte form is not needed; e.g. 0xE9 gives 0xC3 0xA9.
void AppendUtf8(std::string& out, char32_t code) {
    if (code < 0x80) {
        out.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (code >> 6)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xE0 | (code >> 12)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
}

// The next code point of `text` from `pos`, or nullopt for a malformed sequence (pos then
// moves past the offending byte only).
std::optional<char32_t> NextCodePoint(std::string_view text, std::size_t& pos) {
    // The lead byte is consumed here before any check, so every failure below leaves pos just past
    // it and the caller's loop always advances.
    const auto lead = static_cast<unsigned char>(text[pos++]);
    if (lead < 0x80)
        return lead;
    int length = 0;
    char32_t code = 0;
    // The top bits of the lead byte give the number of continuation bytes: 110xxxxx one, 1110xxxx
    // two, 11110xxx three; a stray continuation byte or a 0xF8+ byte falls to the else branch.
    if ((lead & 0xE0) == 0xC0) {
        length = 1;
        code = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 2;
        code = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 3;
        code = lead & 0x07;
    } else {
        return std::nullopt;
    }
    if (pos + length > text.size())
        return std::nullopt;
    for (int i = 0; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[pos + i]);
        // A byte that is not 10xxxxxx ends the sequence without being consumed, so the caller
        // reads it next as a new lead byte.
        if ((next & 0xC0) != 0x80)
            return std::nullopt;
        code = (code << 6) | (next & 0x3F);
    }
    // Only a complete sequence moves pos over its continuation bytes.
    pos += length;
    return code;
}

std::optional<char> EncodeOne(char32_t code) {
    if (code < 0x80)
        return static_cast<char>(code);
    // Linear search; position i in the table maps back to byte 0x80 + i.
    for (std::size_t i = 0; i < kHighHalf.size(); ++i) {
        if (kHighHalf[i] != 0 && kHighHalf[i] == code)
            return static_cast<char>(0x80 + i);
    }
    return std::nullopt;
}

} // namespace

std::string TCp1250::ToUtf8(std::string_view cp1250) {
    std::string out;
    // A quarter extra, since each high byte grows to two or three UTF-8 bytes.
    out.reserve(cp1250.size() + cp1250.size() / 4);
    for (const char c : cp1250) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            out.push_back(c);
            continue;
        }
        const char16_t code = kHighHalf[byte - 0x80];
        // A zero entry in the table becomes U+FFFD, written as three bytes.
        AppendUtf8(out, code != 0 ? code : 0xFFFD);
    }
    return out;
}

std::string TCp1250::FromUtf8(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        // Plain ASCII runs are the common case; copy them without a table look-up.
        if (static_cast<unsigned char>(utf8[pos]) < 0x80) {
            out.push_back(utf8[pos++]);
            continue;
        }
        // Each malformed lead byte yields one '?', and the bytes after it are read again on the
        // next pass.
        const auto code = NextCodePoint(utf8, pos);
        const auto encoded = code ? EncodeOne(*code) : std::nullopt;
        out.push_back(encoded.value_or('?'));
    }
    return out;
}

// Unlike FromUtf8, ASCII also goes through NextCodePoint; the loop stops at the first failure, and
// empty text gives true.
bool TCp1250::CanEncode(std::string_view utf8) {
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        const auto code = NextCodePoint(utf8, pos);
        if (!code || !EncodeOne(*code))
            return false;
    }
    return true;
}

} // namespace vesk
