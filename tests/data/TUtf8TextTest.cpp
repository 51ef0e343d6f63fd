/*
 * Tests the UTF-8 helpers: length, left cut and trim count characters rather than bytes, and
 * replacement works literally or with letter case ignored.
 */
#include "data/TUtf8Text.h"

#include <gtest/gtest.h>

namespace vesk {
namespace {

TEST(TUtf8TextTest, CountsAndCutsCharactersNotBytes) {
    EXPECT_EQ(TUtf8Text::Length("Čebelarstvo"), 11u);
    // Six characters end after the two-byte Š, never inside it.
    EXPECT_EQ(TUtf8Text::Left("Žiga Šuštar", 6), "Žiga Š");
    EXPECT_EQ(TUtf8Text::Left("abc", 10), "abc");
    EXPECT_EQ(TUtf8Text::Trim("\r\n  ščž \t"), "ščž");
}

TEST(TUtf8TextTest, ReplacesPlainAndWithoutRegardToCase) {
    EXPECT_EQ(TUtf8Text::ReplaceAll("a'b'c", "'", ""), "abc");
    EXPECT_EQ(TUtf8Text::ReplaceAllIgnoreCase("x [Doc_Year] [DOC_YEAR]", "[DOC_YEAR]", "2024"),
              "x 2024 2024");
}

} // namespace
} // namespace vesk
