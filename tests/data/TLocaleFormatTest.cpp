#include "data/TLocaleFormat.h"

#include <gtest/gtest.h>

#include <clocale>

namespace vesk {
namespace {

// The Slovenian forms whatever the machine's locale says.
TEST(TLocaleFormatTest, SlovenianNumberAndDateTimeForms) {
    struct Case {
        float Value;
        const char* Text;
    };
    const std::vector<Case> cases = {
        {12.5f, "12,5"}, {0.1f, "0,1"}, {-3.25f, "-3,25"}, {100.0f, "100"},
        {0.0f, "0"},     {-0.0f, "0"},  {22.0f, "22"},     {1234567.0f, "1234567"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TLocaleFormat::FloatText(c.Value), c.Text) << c.Text;
    EXPECT_EQ(TLocaleFormat::FloatText(9.5), "9,5");
    EXPECT_EQ(TLocaleFormat::DateTimeText(TDateTime::FromDate(2024, 3, 1, 7, 5, 9)),
              "01.03.2024 07:05:09");
    EXPECT_EQ(TLocaleFormat::DateTimeText(TDateTime::FromDate(1999, 12, 31)),
              "31.12.1999 00:00:00");
}

TEST(TLocaleFormatTest, MachineLocaleDoesNotLeakIn) {
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    // C.UTF-8 writes a decimal point; the text must still carry a comma.
    std::setlocale(LC_ALL, "C.UTF-8");
    EXPECT_EQ(TLocaleFormat::FloatText(2.75f), "2,75");
    std::setlocale(LC_ALL, previous.c_str());
}

} // namespace
} // namespace vesk
