/*
 * Checks the payment reference builders: the modulo-11 check digit and the SI00, SI01 and SI12
 * models built from business year, document type and number, including numbers wider than their
 * padding.
 */
#include "documents/TPaymentReference.h"

#include <gtest/gtest.h>

namespace vesk {
namespace {

TEST(TPaymentReferenceTest, CheckDigitIsModulo11WithWeightsFromTwo) {
    // 2024 01 00042: weights 2..12 from the right give 103; 103 mod 11 = 4; 11 - 4 = 7.
    EXPECT_EQ(TPaymentReference::CheckDigit("20240100042"), "7");
    // The weights keep rising past 12: for 202401000420 the sum is 118, 118 mod 11 = 8 and 11 - 8
    // = 3.
    EXPECT_EQ(TPaymentReference::CheckDigit("202401000420"), "3");
    EXPECT_EQ(TPaymentReference::CheckDigit("1"), "9");
    EXPECT_EQ(TPaymentReference::CheckDigit("0"), "0") << "remainder 0";
    EXPECT_EQ(TPaymentReference::CheckDigit("6"), "0") << "remainder 1";
    EXPECT_EQ(TPaymentReference::CheckDigit("5"), "1") << "remainder 10";
    EXPECT_FALSE(TPaymentReference::CheckDigit("12a4"));
    // A non-digit or an empty input gives no value at all instead of a digit.
    EXPECT_FALSE(TPaymentReference::CheckDigit(""));
}

TEST(TPaymentReferenceTest, ModelsForTheExampleDocument) {
    EXPECT_EQ(TPaymentReference::Call00("2024-01-00042"), "SI002024-01-00042");
    // The year is cut to its last two digits, the type padded to three and the number to six.
    EXPECT_EQ(TPaymentReference::Call00Pantheon("2024", 1, 42), "SI0024-001-000042");
    // Year, two-digit type and five-digit number give 20240100042, followed by its check digit 7.
    EXPECT_EQ(TPaymentReference::Call01("2024", 1, 42), "SI01 202401000427");
    // Type 1 takes two digits plus a trailing 0, so the base is 202401000420, whose check digit is
    // 3.
    EXPECT_EQ(TPaymentReference::Call12("2024", 1, 42), "SI12 2024010004203");
}

TEST(TPaymentReferenceTest, WideTypesAndNumbersAreNeverCut) {
    // Types from 100 drop the trailing 0 and take three digits.
    EXPECT_EQ(TPaymentReference::Call12("2024", 123, 42), "SI12 2024123000424");
    EXPECT_EQ(TPaymentReference::Call12("2024", 99, 42), "SI12 2024990004201");
    // The six-digit number is kept whole, giving 202407123456 with check digit 0.
    EXPECT_EQ(TPaymentReference::Call01("2024", 7, 123456), "SI01 2024071234560");
    // Padding only adds leading zeros; a wider number comes back unchanged.
    EXPECT_EQ(TPaymentReference::Pad(123456, 5), "123456");
    EXPECT_EQ(TPaymentReference::Pad(7, 3), "007");
}

} // namespace
} // namespace vesk
