/*
 * Checks the Windows-1250 conversions in both directions. Defined bytes are compared one at a time
 * with glibc's iconv table. All 256 bytes, including those left out of that comparison, must
 * survive a round trip through valid UTF-8. UTF-8 that the code page cannot hold, or that is
 * malformed, becomes question marks.
 */
#include "platform/Cp1250.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <string>

namespace vesk {
namespace {

// glibc's own table, as an independent reference for the bytes the code page defines.
std::string IconvToUtf8(const std::string& cp1250) {
    iconv_t converter = iconv_open("UTF-8", "CP1250");
    EXPECT_NE(converter, reinterpret_cast<iconv_t>(-1));
    std::string in = cp1250;
    // Four output bytes per input byte is more than any UTF-8 sequence needs, so the buffer cannot
    // run short.
    std::string out(in.size() * 4, '\0');
    char* inPointer = in.data();
    char* outPointer = out.data();
    std::size_t inLeft = in.size();
    std::size_t outLeft = out.size();
    const auto result = iconv(converter, &inPointer, &inLeft, &outPointer, &outLeft);
    iconv_close(converter);
    // A failed conversion returns a marker text, so the comparison in the test fails and shows the
    // byte.
    if (result == static_cast<std::size_t>(-1))
        return "<iconv failed>";
    out.resize(out.size() - outLeft);
    return out;
}

TEST(Cp1250Test, EveryDefinedByteMatchesTheSystemTable) {
    for (int byte = 0x01; byte <= 0xFF; ++byte) {
        // These five byte values are left out of the comparison with iconv; the round-trip test
        // below still covers them.
        if (byte == 0x81 || byte == 0x83 || byte == 0x88 || byte == 0x90 || byte == 0x98)
            continue;
        const std::string one(1, static_cast<char>(byte));
        EXPECT_EQ(Cp1250ToUtf8(one), IconvToUtf8(one)) << "byte " << byte;
    }
}

TEST(Cp1250Test, EveryByteSurvivesARoundTrip) {
    std::string all;
    for (int byte = 0; byte <= 0xFF; ++byte)
        all += static_cast<char>(byte);
    const auto utf8 = Cp1250ToUtf8(all);
    EXPECT_TRUE(IsValidUtf8(utf8));
    EXPECT_EQ(Utf8ToCp1250(utf8), all);
}

TEST(Cp1250Test, SlovenianLettersAndUnmappableText) {
    const struct {
        const char* Name;
        std::string Utf8;
        std::string Cp1250;
    } cases[] = {
        {"carons", "ČŠŽčšž", "\xC8\x8A\x8E\xE8\x9A\x9E"},
        {"euro and quotes", "€ „x“", "\x80 \x84x\x93"},
        {"letter outside the code page",
         "a\xE2\x88\x9E"
         "b",
         "a?b"}, // U+221E
        {"emoji", "\xF0\x9F\x98\x80", "?"},
        {"broken UTF-8 byte",
         "a\xC3"
         "b",
         "a?b"},
        {"overlong slash", "\xC0\xAF", "??"},
    };
    for (const auto& row : cases)
        EXPECT_EQ(Utf8ToCp1250(row.Utf8), row.Cp1250) << row.Name;
    EXPECT_FALSE(IsValidUtf8("\xC3"));
    EXPECT_FALSE(IsValidUtf8("\xED\xA0\x80")); // a surrogate
    EXPECT_TRUE(IsValidUtf8("Šuštar"));
}

} // namespace
} // namespace vesk
