/*
 * Tests TFieldValue, a typed value whose readers convert between types. Its ConvertTo gives a
 * result that tests false when text has no form of the target type.
 */
#include "data/TFieldValue.h"

#include <gtest/gtest.h>

namespace vesk {
namespace {

TEST(TFieldValueTest, ReadersConvertBetweenTypes) {
    EXPECT_EQ(TFieldValue(Money(1, 2500)).AsText(), "1.25");
    EXPECT_EQ(TFieldValue(Money(1, 2500)).AsDouble(), 1.25);
    // -1.9 becomes -1, truncated toward zero rather than floored to -2.
    EXPECT_EQ(TFieldValue(Money(-1, -9000)).AsInt64(), -1) << "toward zero";
    EXPECT_EQ(TFieldValue(0.1).AsText(), "0.1") << "shortest form that reads back";
    EXPECT_EQ(TFieldValue(true).AsText(), "1");
    EXPECT_TRUE(TFieldValue("TRUE").AsBoolean());
    EXPECT_FALSE(TFieldValue("0").AsBoolean());
    // Text that is not a number reads as 0 rather than failing.
    EXPECT_EQ(TFieldValue("x").AsInt64(), 0);
    EXPECT_EQ(TFieldValue(std::int64_t{7}).AsMoney(), Money(7));
}

TEST(TFieldValueTest, EveryIntegerTypeIsHeldAsAnInteger) {
    EXPECT_EQ(TFieldValue(std::size_t{3}), TFieldValue(3));
    EXPECT_EQ(TFieldValue(-4LL).AsInt64(), -4);
    EXPECT_EQ(TFieldValue(short{5}).Type(), TFieldType::Integer);
    EXPECT_EQ(TFieldValue(true).Type(), TFieldType::Boolean) << "bool is not an integer here";
}

TEST(TFieldValueTest, ConversionFailsForTextWithoutAFormOfTheType) {
    EXPECT_FALSE(TFieldValue("abc").ConvertTo(TFieldType::Float));
    EXPECT_FALSE(TFieldValue("1.5").ConvertTo(TFieldType::Integer));
    EXPECT_EQ(TFieldValue("1.5").ConvertTo(TFieldType::Float), TFieldValue(1.5));
    EXPECT_EQ(TFieldValue().ConvertTo(TFieldType::Integer), TFieldValue()) << "NULL stays NULL";
    // Unlike the text "1.5", a Float 2.5 does convert to an Integer, giving 2.
    EXPECT_EQ(TFieldValue(2.5).ConvertTo(TFieldType::Integer), TFieldValue(2));
}

} // namespace
} // namespace vesk
