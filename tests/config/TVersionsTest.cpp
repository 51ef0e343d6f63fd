/*
 * Checks how TVersion turns dotted text into four numeric parts, orders them and prints them back,
 * and how TVersions names its version variables and answers from a variable store. The last test
 * drives TVersions against test::TMemoryVariableStore, which records each read so the test can
 * show that every answer reads its variable again. Parsing and comparison are table-driven, with
 * the input text in each failure message.
 */
#include "config/TVersions.h"

#include "TMemoryVariableStore.h"

#include <gtest/gtest.h>

namespace vesk {
namespace {

TEST(TVersionTest, ParsesFourParts) {
    struct TCase {
        const char* Text;
        TVersion Expected;
    };
    // Missing parts become 0 and parts past the fourth are dropped. A part that is not a number,
    // as the x in 1.x.3.4, or an empty part, as in 1..3, becomes 0 but keeps its place, so 1.x.3.4
    // gives 1.0.3.4.
    const TCase cases[] = {
        {"1.2.3.4", {1, 2, 3, 4}},   {"2500.01.01.01", {2500, 1, 1, 1}},
        {"3.1", {3, 1, 0, 0}},       {"", {0, 0, 0, 0}},
        {"1.x.3.4", {1, 0, 3, 4}},   {"1..3", {1, 0, 3, 0}},
        {"1.2.3.4.5", {1, 2, 3, 4}}, {" 7 .8", {7, 8, 0, 0}},
        {"-1.2", {-1, 2, 0, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TVersion::Parse(c.Text), c.Expected) << '"' << c.Text << '"';
    EXPECT_EQ(TVersion::Parse("10.0.2.15").ToString(), "10.0.2.15");
}

TEST(TVersionTest, ComparesPartByPart) {
    struct TCase {
        const char* Lower;
        const char* Higher;
    };
    const TCase cases[] = {
        {"1.9.9.9", "2.0.0.0"}, {"1.2.9.9", "1.3.0.0"},  {"1.2.3.9", "1.2.4.0"},
        {"1.2.3.4", "1.2.3.5"}, {"9.9.9.9", "10.0.0.0"}, {"0.0.0.0", "0.0.0.1"},
    };
    for (const auto& c : cases) {
        EXPECT_LT(TVersion::Parse(c.Lower), TVersion::Parse(c.Higher)) << c.Lower;
        EXPECT_GT(TVersion::Parse(c.Higher), TVersion::Parse(c.Lower)) << c.Higher;
    }
    EXPECT_EQ(TVersion::Parse("1.2.3.4"), TVersion::Parse("1.02.03.04"));
}

TEST(TVersionsTest, VariableNamesFollowTheApplicationName) {
    EXPECT_EQ(TVersions("POS").AppName, "POS_");
    EXPECT_EQ(TVersions("").AppName, "");
    TVersions versions("POS");
    EXPECT_EQ(versions.VariableName("VERSION_CURRENT_"), "VERSION_CURRENT_POS");
    versions.AppName = "VeskPOS";
    // The name is upper-cased and its underscores dropped, so Vesk_Pos_ gives VESKPOS.
    EXPECT_EQ(versions.VariableName("VERSION_MINIMAL_"), "VERSION_MINIMAL_VESKPOS");
    versions.AppName = "Vesk_Pos_";
    EXPECT_EQ(versions.VariableName("VERSION_MAXIMAL_"), "VERSION_MAXIMAL_VESKPOS");
}

// Every question reads the variable again, directly: a version announced meanwhile counts.
TEST(TVersionsTest, AnswersFromTheVariablesAtEachCall) {
    test::TMemoryVariableStore store;
    TVersions versions("POS");
    versions.AppName = "VeskPOS";
    versions.ApplicationVersion = {1, 4, 0, 12};
    EXPECT_EQ(versions.GetApplicationVersionString(), "1.4.0.12");

    // Nothing announced: not outdated, no maximum.
    EXPECT_FALSE(versions.ApplicationVersionBelowCurrent(store));
    EXPECT_FALSE(versions.ApplicationVersionBelowMinimal(store));
    EXPECT_FALSE(versions.ApplicationVersionAboveMaximal(store));
    // Without VERSION_MAXIMAL the maximum is 2500.1.1.1, so no ordinary version counts as above
    // it.
    EXPECT_EQ(versions.GetMaximalVersion(store), (TVersion{2500, 1, 1, 1}));

    store.Set("VERSION_CURRENT_VESKPOS", "1.4.0.13");
    store.Set("VERSION_MINIMAL_VESKPOS", "1.4.0.12");
    store.Set("VERSION_MAXIMAL_VESKPOS", "1.3.9.9");
    // Only the reads made by the three checks below are recorded.
    store.ClearAccesses();
    EXPECT_TRUE(versions.ApplicationVersionBelowCurrent(store));
    EXPECT_FALSE(versions.ApplicationVersionBelowMinimal(store)) << "equal is not below";
    EXPECT_TRUE(versions.ApplicationVersionAboveMaximal(store));
    for (const auto& access : store.Accesses())
        EXPECT_FALSE(access.Flag) << access.Name << " must be read directly";
    EXPECT_EQ(store.Names('R'),
              (std::vector<std::string>{"VERSION_CURRENT_VESKPOS", "VERSION_MINIMAL_VESKPOS",
                                        "VERSION_MAXIMAL_VESKPOS"}));

    store.Set("VERSION_CURRENT_VESKPOS", "1.4.0.12");
    store.Set("VERSION_MINIMAL_VESKPOS", "2.0");
    EXPECT_FALSE(versions.ApplicationVersionBelowCurrent(store));
    EXPECT_TRUE(versions.ApplicationVersionBelowMinimal(store));
}

} // namespace
} // namespace vesk
