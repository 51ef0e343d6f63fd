#include "platform/AsciiText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vesk {
namespace {

// Names and keys change case in ASCII only: a UTF-8 letter's bytes must come through intact
// (a locale-dependent conversion could turn the lead byte of "Č" into another character).
TEST(AsciiTextTest, CaseChangesTouchOnlyAsciiLetters) {
    const struct {
        const char* Text;
        const char* Lower;
        const char* Upper;
    } cases[] = {
        {"", "", ""},
        {"Doc_Type9", "doc_type9", "DOC_TYPE9"},
        {"Čebula žganje", "Čebula žganje", "ČEBULA žGANJE"},
        {"[@`{", "[@`{", "[@`{"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AsciiLower(c.Text), c.Lower) << c.Text;
        EXPECT_EQ(AsciiUpper(c.Text), c.Upper) << c.Text;
    }
    EXPECT_TRUE(SameNameIgnoringCase("Doc_Type9", "DOC_TYPE9"));
    EXPECT_FALSE(SameNameIgnoringCase("DOC_TYPE", "DOC_TYPE9"));
    EXPECT_FALSE(SameNameIgnoringCase("[", "{")) << "only letters fold";
}

TEST(AsciiTextTest, JoinLinesPutsTheSeparatorOnlyBetweenTexts) {
    EXPECT_EQ(JoinLines({}), "");
    EXPECT_EQ(JoinLines({"a"}), "a");
    EXPECT_EQ(JoinLines({"a", "b"}), "a\nb");
    EXPECT_EQ(JoinLines({"", "b", ""}), "\nb\n") << "empty lines keep their place";
    EXPECT_EQ(JoinLines({"a", "b"}, "\r\n"), "a\r\nb");
}

} // namespace
} // namespace vesk
