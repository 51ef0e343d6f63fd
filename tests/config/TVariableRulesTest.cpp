/*
 * Checks TVariableRules, which reads and writes typed values through a variable store, here the
 * in-memory TMemoryVariableStore that records each access. Tables of raw texts pin down the
 * boolean and number parsing. The write test checks the text each writer produces and that a
 * failed write is remembered.
 */
#include "config/TVariableRules.h"

#include "TMemoryVariableStore.h"

#include <gtest/gtest.h>

namespace vesk {
namespace {

using namespace std::chrono_literals;

// The two boolean rules side by side: "= 1" is true only for "1", "not 0" is true for
// everything but "0", a missing variable included.
TEST(TVariableRulesTest, BooleanRules) {
    struct TCase {
        const char* Value; ///< nullptr: missing
        bool IsOne;
        bool NotZero;
    };
    const TCase cases[] = {
        {"1", true, true},   {"0", false, false}, {nullptr, false, true},
        {"", false, true},   {"2", false, true},  {"true", false, true},
        {" 1", false, true}, {"00", false, true}, {"-1", false, true},
    };
    for (const auto& c : cases) {
        test::TMemoryVariableStore store;
        if (c.Value)
            store.Set("FLAG", c.Value);
        TVariableRules vars(store);
        EXPECT_EQ(vars.IsOne("FLAG"), c.IsOne) << (c.Value ? c.Value : "<missing>");
        EXPECT_EQ(vars.NotZero("FLAG"), c.NotZero) << (c.Value ? c.Value : "<missing>");
        // Every read made by IsOne and NotZero must carry the flag.
        for (const auto& access : store.Accesses())
            EXPECT_TRUE(access.Flag) << "settings read the cached table";
    }
}

TEST(TVariableRulesTest, NumberRules) {
    struct TCase {
        const char* Value;
        int Int;
        float Num;
    };
    // Int accepts surrounding spaces and a plus sign, but falls back to 99 for decimals,
    // exponents, hex and values beyond int; Num reads a comma as the decimal mark, rejects a point
    // and accepts exponents, so "1e3" gives 1000.
    const TCase cases[] = {
        {"12", 12, 12.0f},    {"-7", -7, -7.0f},
        {" 8 ", 8, 8.0f},     {"+5", 5, 5.0f},
        {"", 99, 1.5f},       {"x", 99, 1.5f},
        {"9,5", 99, 9.5f},    {"9.5", 99, 1.5f},
        {"1e3", 99, 1000.0f}, {"99999999999", 99, 1e11f},
        {"0x10", 99, 1.5f},
    };
    for (const auto& c : cases) {
        test::TMemoryVariableStore store;
        store.Set("N", c.Value);
        TVariableRules vars(store);
        EXPECT_EQ(vars.Int("N", 99), c.Int) << '"' << c.Value << '"';
        EXPECT_FLOAT_EQ(vars.Num("N", 1.5f), c.Num) << '"' << c.Value << '"';
    }
}

TEST(TVariableRulesTest, WritesInTheirTextForms) {
    test::TMemoryVariableStore store;
    TVariableRules vars(store);
    vars.WriteBool("B", true);
    vars.WriteInt("I", -42);
    vars.WriteNum("F", 9.5f);
    vars.WriteTime("T", 7h + 5min);
    vars.WriteText("S", "a \"quoted\" text", true);
    EXPECT_EQ(store.Value("B"), "1");
    EXPECT_EQ(store.Value("I"), "-42");
    // Numbers are written with a comma as the decimal mark, and times as hours:minutes:seconds
    // with no leading zero on the hour.
    EXPECT_EQ(store.Value("F"), "9,5");
    EXPECT_EQ(store.Value("T"), "7:05:00");
    EXPECT_EQ(store.Value("S"), "a \"quoted\" text");
    EXPECT_EQ(vars.Time("T", 1h), 7h + 5min);
    // The WriteBool access has the flag clear, while the fifth access, from WriteText with its
    // last argument true, has it set.
    EXPECT_FALSE(store.Accesses()[0].Flag);
    EXPECT_TRUE(store.Accesses()[4].Flag);
    EXPECT_FALSE(vars.Failed());

    store.FailWritesOf("I");
    vars.WriteInt("I", 1);
    vars.WriteBool("B", false);
    EXPECT_TRUE(vars.Failed());
    EXPECT_EQ(store.Value("B"), "0") << "later writes still run";
}

} // namespace
} // namespace vesk
