/*
 * Checks Money, an amount kept as one signed 64-bit count of ten-thousandths that Raw exposes.
 * Each test builds values through the constructors, FromRaw or FromDouble and compares raw counts,
 * so 1 unit is 10000 and 0.0001 is 1. Rounding is tested on three paths: FromDouble rounds a
 * scaled double, RoundDecimals rounds a plain double, and Round rounds a stored amount. Both
 * parameterized suites take their rows from case structs, print them with PrintTo and name each
 * generated test through RowName. The remaining tests cover saturation at the limits and
 * multiplication or division by a quantity.
 */
#include "data/Money.h"

#include "data/RoundingMode.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <string>

namespace vesk {
namespace {

constexpr auto kEven = RoundingMode::TiesToEven;
constexpr auto kAway = RoundingMode::TiesAwayFromZero;

// Case names as test names: letters and digits kept, everything else an underscore.
std::string RowName(std::string name) {
    // gtest accepts only letters, digits and underscores in generated test names, so "1.0250 even"
    // becomes "1_0250_even". The cast to unsigned char keeps std::isalnum defined for bytes above
    // 127.
    for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c))) {
            c = '_';
        }
    }
    return name;
}

// Both parts carry the same sign and add up as units × 10000 + fraction: (12, 3456) gives 123456,
// and (-1, -5000) gives -15000 rather than -5000.
TEST(MoneyTest, ConstructsFromUnitsAndTenThousandthsWithOneSign) {
    EXPECT_EQ(Money(12, 3456).Raw(), 123456);
    EXPECT_EQ(Money(-1, -5000).Raw(), -15000);
    EXPECT_EQ(Money(7).Raw(), 70000);
    EXPECT_EQ(Money::FromRaw(-1).Raw(), -1);
    EXPECT_EQ(Money().Raw(), 0);
}

TEST(MoneyTest, SignTestsAbsoluteValueAndComparisons) {
    const Money minus = Money(-2, -5000);
    EXPECT_TRUE(Money().IsZero());
    EXPECT_TRUE(minus.IsNegative());
    EXPECT_FALSE(minus.IsPositive());
    EXPECT_EQ(minus.Sign(), -1);
    EXPECT_EQ(Money().Sign(), 0);
    EXPECT_EQ(minus.Abs(), Money(2, 5000));
    EXPECT_LT(minus, Money());
    EXPECT_GT(Money::FromRaw(1), Money());
    EXPECT_LE(Money(1), Money(1));
    EXPECT_NE(Money(1), Money::FromRaw(10001));
}

// Ten additions of 1000 raw reach exactly 10000, while ten additions of 0.1 as a double stop just
// short of 1.0.
TEST(MoneyTest, SumsAreExactWhereDoublesAreNot) {
    Money sum;
    double doubleSum = 0;
    for (int i = 0; i < 10; ++i) {
        sum += Money(0, 1000);
        doubleSum += 0.1;
    }
    EXPECT_EQ(sum, Money(1));
    EXPECT_NE(doubleSum, 1.0) << "the fixture must show the drift Money avoids";
    // 50000 − 1 = 49999 raw, that is 4.9999.
    EXPECT_EQ(Money(5) - Money(0, 1), Money(4, 9999));
    EXPECT_EQ(-Money(3, 2), Money(-3, -2));
}

// One FromDouble row, where Raw is the expected result in ten-thousandths.
struct TFromDoubleCase {
    const char* Name;
    double Value;
    RoundingMode Mode;
    std::int64_t Raw;
};

// Without this overload gtest prints the struct as bytes in failure messages; with it, only the
// case name appears.
void PrintTo(const TFromDoubleCase& c, std::ostream* os) {
    *os << c.Name;
}

class MoneyFromDoubleTest : public ::testing::TestWithParam<TFromDoubleCase> {};

TEST_P(MoneyFromDoubleTest, RoundsTheScaledValueWithTheNamedTieRule) {
    const auto& c = GetParam();
    EXPECT_EQ(Money::FromDouble(c.Value, c.Mode).Raw(), c.Raw) << c.Name;
}

// 2^-5 and 3·2^-5 are exact binary fractions whose scaled values are exact ties.
INSTANTIATE_TEST_SUITE_P(
    Ties, MoneyFromDoubleTest,
    ::testing::Values(TFromDoubleCase{"tie down to even", 0.03125, kEven, 312},
                      TFromDoubleCase{"tie up to even", 0.09375, kEven, 938},
                      TFromDoubleCase{"negative tie to even", -0.03125, kEven, -312},
                      TFromDoubleCase{"tie away from zero", 0.03125, kAway, 313},
                      TFromDoubleCase{"negative tie away", -0.03125, kAway, -313},
                      TFromDoubleCase{"above half", 1.23456, kEven, 12346},
                      TFromDoubleCase{"below half", 1.23454, kEven, 12345},
                      TFromDoubleCase{"cents", 109.8, kEven, 1098000}),
    [](const auto& row) { return RowName(row.param.Name); });

TEST(MoneyTest, FromDoubleToDecimalsRoundsOnceWithoutASecondRounding) {
    // round-even(2.5, 0) = 2, round-even(0.125, 2) = 0.12, half-up(0.125, 2) = 0.13.
    EXPECT_EQ(Money::FromDouble(2.5, 0, kEven), Money(2));
    EXPECT_EQ(Money::FromDouble(3.5, 0, kEven), Money(4));
    EXPECT_EQ(Money::FromDouble(0.125, 2, kEven), Money(0, 1200));
    EXPECT_EQ(Money::FromDouble(0.125, 2, kAway), Money(0, 1300));
    EXPECT_EQ(Money::FromDouble(-0.125, 2, kAway), Money(0, -1300));
    EXPECT_EQ(Money::FromDouble(1.23456789, 4, kEven), Money(1, 2346));
}

TEST(MoneyTest, DoubleRoundingFollowsTheBinaryValueAsTheBackOfficeDoes) {
    // 1.015 × 100 and 1.005 / 0.01 land just below the tie, 2.675 × 100 lands on it: the
    // product, not the decimal text, decides. Both programs must agree on these.
    EXPECT_DOUBLE_EQ(RoundDecimals(1.015, 2, kEven), 1.01);
    EXPECT_DOUBLE_EQ(RoundDecimals(2.675, 2, kEven), 2.68);
    EXPECT_DOUBLE_EQ(RoundDecimals(1.125, 2, kEven), 1.12);
    EXPECT_DOUBLE_EQ(RoundDecimals(1.125, 2, kAway), 1.13);
    EXPECT_DOUBLE_EQ(RoundDecimals(1.005, 2, kAway), 1.0);
    // A negative tie moves away from zero to -3 but toward the even neighbour -2.
    EXPECT_DOUBLE_EQ(RoundDecimals(-2.5, 0, kAway), -3.0);
    EXPECT_DOUBLE_EQ(RoundDecimals(-2.5, 0, kEven), -2.0);
    EXPECT_DOUBLE_EQ(RoundDecimals(1.0000005, 6, kEven), 1.000001);
}

// One Round row: a raw amount, the number of decimals to keep, the tie rule and the expected raw
// result.
struct TRoundCase {
    const char* Name;
    std::int64_t Raw;
    int Decimals;
    RoundingMode Mode;
    std::int64_t Expected;
};

void PrintTo(const TRoundCase& c, std::ostream* os) {
    *os << c.Name;
}

class MoneyRoundTest : public ::testing::TestWithParam<TRoundCase> {};

TEST_P(MoneyRoundTest, RoundsTheStoredAmountExactly) {
    const auto& c = GetParam();
    EXPECT_EQ(Money::FromRaw(c.Raw).Round(c.Decimals, c.Mode).Raw(), c.Expected) << c.Name;
}

// Keeping two decimals works in steps of 100 raw: 10250 is 102.5 steps, an exact tie, so
// ties-to-even gives 102 steps (10200) and ties-away gives 103 (10300); 10150 is 101.5 steps and
// goes up to the even 102; -10251 lies past the tie and goes to -10300.
INSTANTIATE_TEST_SUITE_P(HalfWay, MoneyRoundTest,
                         ::testing::Values(TRoundCase{"1.0150 even", 10150, 2, kEven, 10200},
                                           TRoundCase{"1.0250 even", 10250, 2, kEven, 10200},
                                           TRoundCase{"1.0250 away", 10250, 2, kAway, 10300},
                                           TRoundCase{"-1.0250 even", -10250, 2, kEven, -10200},
                                           TRoundCase{"-1.0250 away", -10250, 2, kAway, -10300},
                                           TRoundCase{"-1.0251 even", -10251, 2, kEven, -10300},
                                           TRoundCase{"0.5 to units even", 5000, 0, kEven, 0},
                                           TRoundCase{"1.5 to units even", 15000, 0, kEven, 20000},
                                           TRoundCase{"4 decimals unchanged", 12345, 4, kEven,
                                                      12345},
                                           TRoundCase{"3 decimals", 12345, 3, kEven, 12340}),
                         [](const auto& row) { return RowName(row.param.Name); });

// Min is the negated Max rather than the int64 minimum, so negating Min and taking its absolute
// value stay in range, and FromRaw of the int64 minimum clamps to Min.
TEST(MoneyTest, ExtremesSaturateInsteadOfWrapping) {
    constexpr auto kMaxRaw = std::numeric_limits<std::int64_t>::max();
    EXPECT_EQ(Money::Max().Raw(), kMaxRaw);
    EXPECT_EQ(Money::Min().Raw(), -kMaxRaw);
    EXPECT_EQ(-Money::Min(), Money::Max());
    EXPECT_EQ(Money::Min().Abs(), Money::Max());
    EXPECT_EQ(Money::FromRaw(std::numeric_limits<std::int64_t>::min()), Money::Min());
    EXPECT_EQ(Money::Max() + Money::FromRaw(1), Money::Max());
    EXPECT_EQ(Money::Min() - Money::FromRaw(1), Money::Min());
    EXPECT_EQ(Money::Max() - Money::Min(), Money::Max());
    EXPECT_EQ(Money(kMaxRaw), Money::Max());
    EXPECT_EQ(Money::FromDouble(1e300), Money::Max());
    EXPECT_EQ(Money::FromDouble(-1e300), Money::Min());
    EXPECT_EQ(Money::FromDouble(std::nan("")), Money());
    // Max ends in ...5807; in steps of 100 the remainder 7 rounds down, giving Max − 7. In steps
    // of 10000 the remainder 5807 would round up past the int64 limit, and the expected result is
    // Max.
    EXPECT_EQ(Money::Max().Round(2, kEven).Raw(), kMaxRaw - 7);
    EXPECT_EQ(Money::Max().Round(0, kEven), Money::Max());
}

// 100000 raw / 3 = 33333.3 rounds to 33333; division by zero gives zero; 25000 × −3 = −75000.
TEST(MoneyTest, MultiplicationAndDivisionByQuantitiesNameTheirRounding) {
    EXPECT_EQ(Money(10).DividedBy(3, kEven), Money(3, 3333));
    EXPECT_EQ(Money(10).DividedBy(0, kEven), Money());
    EXPECT_EQ(Money(2, 5000).MultipliedBy(-3, kEven), Money(-7, -5000));
    // 0.0625 × 0.5 = 0.03125: an exact tie in ten-thousandths.
    EXPECT_EQ(Money(0, 625).MultipliedBy(0.5, kEven), Money(0, 312));
    EXPECT_EQ(Money(0, 625).MultipliedBy(0.5, kAway), Money(0, 313));
}

} // namespace
} // namespace vesk
