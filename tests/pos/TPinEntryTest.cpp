/*
 * Checks the PIN buffer: only digits are kept, appends stop at the longest PIN length, each digit
 * shows as one bullet, and a length below one is raised to one.
 */
#include "pos/TPinEntry.h"

#include <gtest/gtest.h>

namespace vesk {
namespace {

TEST(TPinEntryTest, TakesDigitsUpToTheLongestPin) {
    TPinEntry entry(4);
    // The 'a' is dropped, leaving three of four digits.
    for (char c : std::string("12a3")) {
        (void)entry.Append(c);
    }
    EXPECT_EQ(entry.Pin(), "123");
    EXPECT_FALSE(entry.Complete());
    EXPECT_TRUE(entry.Append('4'));
    EXPECT_TRUE(entry.Complete());
    EXPECT_FALSE(entry.Append('5')) << "a full PIN takes no more digits";
    EXPECT_EQ(entry.Pin(), "1234");
    EXPECT_EQ(entry.Masked(), "\u25CF\u25CF\u25CF\u25CF");
    entry.Clear();
    EXPECT_EQ(entry.Pin(), "");
    EXPECT_EQ(entry.Masked(), "");
}

TEST(TPinEntryTest, LongestPinIsAtLeastOne) {
    TPinEntry entry(0);
    EXPECT_EQ(entry.MaxPinLength(), 1);
    EXPECT_TRUE(entry.Append('7'));
    EXPECT_TRUE(entry.Complete());
}

} // namespace
} // namespace vesk
