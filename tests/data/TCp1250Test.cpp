/*
 * Tests the cp1250 converter both ways. Each single byte decodes to UTF-8 and, unless it is one of
 * the five undefined bytes, encodes back unchanged. Known strings then check encoding, CanEncode
 * and decoding, with '?' standing for whatever cannot be encoded.
 */
#include "data/TCp1250.h"

#include <gtest/gtest.h>

namespace vesk {
namespace {

// Every byte decodes and the defined ones encode back to themselves.
TEST(TCp1250Test, EveryDefinedByteRoundTrips) {
    for (int byte = 0; byte < 256; ++byte) {
        const std::string one(1, static_cast<char>(byte));
        const auto utf8 = TCp1250::ToUtf8(one);
        const bool undefined =
            byte == 0x81 || byte == 0x83 || byte == 0x88 || byte == 0x90 || byte == 0x98;
        // An undefined byte decodes to the replacement sequence, so it has no round trip and is
        // skipped.
        if (undefined) {
            EXPECT_EQ(utf8, "\xEF\xBF\xBD") << byte;
            continue;
        }
        EXPECT_EQ(TCp1250::FromUtf8(utf8), one) << byte;
    }
}

TEST(TCp1250Test, KnownLettersAndReplacements) {
    struct Case {
        std::string Utf8;
        std::string Cp1250;
    };
    const std::vector<Case> cases = {
        {"čšžČŠŽ", "\xE8\x9A\x9E\xC8\x8A\x8E"},
        {"€ łĆđ", "\x80 \xB3\xC6\xF0"},
        {"plain ASCII 123", "plain ASCII 123"},
        {"ø ж 😀", "? ? ?"}, // not in cp1250
        {"a\xC3", "a?"},    // cut-off sequence
        {"\xFFz", "?z"},    // not UTF-8 at all
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TCp1250::FromUtf8(c.Utf8), c.Cp1250) << c.Utf8;
        // CanEncode must be true exactly when the encoded text has no '?'. This works only because
        // no case's input holds a literal '?'.
        EXPECT_EQ(TCp1250::CanEncode(c.Utf8), c.Cp1250.find('?') == std::string::npos) << c.Utf8;
    }
    EXPECT_EQ(TCp1250::ToUtf8("\xE8\x9A\x9E \x80"), "čšž €");
}

} // namespace
} // namespace vesk
