/*
 * Checks how the hostel settings load from and save to the in-memory variable store. It covers the
 * defaults of a constructed object and of an empty table, the crossed age keys, how Active and
 * HostelDocType come from the document-type summaries, the save order with a round trip, and how
 * check-in times are parsed. Each test uses a fresh store, so the recorded reads and writes belong
 * to that test alone. The expected key orders come from the shared documented-order header.
 */
#include "config/THostelSettings.h"

#include "DocumentedVariableOrder.h"
#include "TMemoryVariableStore.h"
#include "config/TDocTypeSummary.h"

#include <gtest/gtest.h>

#include <vector>

namespace vesk {
namespace {

using namespace std::chrono_literals;

// A constructed object and a load from an empty table disagree on DynamicDateRange. It is true
// here but false after loading, because loading applies its own rule to the missing key.
TEST(THostelSettingsTest, CreatedWithTheDocumentedAgesAndRange) {
    const THostelSettings settings;
    EXPECT_EQ(settings.AdultMinAge, 18);
    EXPECT_EQ(settings.ChildrenMaxAge, 7);
    EXPECT_EQ(settings.SeniorMinAge, 65);
    EXPECT_TRUE(settings.DynamicDateRange);
}

TEST(THostelSettingsTest, DefaultsOfAnEmptyTable) {
    test::TMemoryVariableStore store;
    THostelSettings settings;
    // An empty document-type list means no hostel type is found, so Active stays false and
    // HostelDocType stays 0. The load must read in the documented order and must not write
    // anything.
    settings.LoadDb(store, {});
    EXPECT_EQ(store.Names('R'), test::kHostelReads);
    EXPECT_TRUE(store.Names('W').empty());
    EXPECT_FALSE(settings.Active);
    EXPECT_EQ(settings.HostelDocType, 0);
    EXPECT_EQ(settings.AdultMinAge, 18);
    EXPECT_EQ(settings.ChildrenMaxAge, 7);
    EXPECT_EQ(settings.SeniorMinAge, 65);
    EXPECT_EQ(settings.WorkDocumentTypeId, 5);
    EXPECT_EQ(settings.CheckInFrom, 14h);
    EXPECT_EQ(settings.CheckOutBefore, 11h);
    EXPECT_FALSE(settings.ETurizemSettings.Active);
    EXPECT_EQ(settings.ETurizemSettings.TimeOut, 4);
    EXPECT_EQ(settings.ItemFontSize, 8);
    EXPECT_EQ(settings.ResourceFontSize, 8);
    EXPECT_FALSE(settings.DynamicDateRange) << "\"= 1\" rule: missing is false";
    EXPECT_EQ(settings.ResourcePlanHeight, 40);
    EXPECT_EQ(settings.ResourceNameWidth, 180);
    EXPECT_FALSE(settings.ShowResourceGroup);
    EXPECT_TRUE(settings.ShowResourceCapacity);
    EXPECT_TRUE(settings.ShowResourceState);
    EXPECT_FALSE(settings.ChannelManagerActive);
    EXPECT_EQ(settings.CancelDaysBefore, 7);
}

// The back office stores the child and senior ages under each other's key; both directions
// keep that crossing so the values survive.
TEST(THostelSettingsTest, AgeKeysAreCrossedBothWays) {
    test::TMemoryVariableStore store;
    // Because of the crossing, 70 read from HOSTEL_AGE_MAXCHILD lands in SeniorMinAge and 12 from
    // HOSTEL_AGE_MINSENIOR lands in ChildrenMaxAge. The adult key is not crossed.
    store.Set("HOSTEL_AGE_MAXCHILD", "70");
    store.Set("HOSTEL_AGE_MINSENIOR", "12");
    store.Set("HOSTEL_AGE_MINADULT", "21");
    THostelSettings settings;
    settings.LoadDb(store, {});
    EXPECT_EQ(settings.SeniorMinAge, 70);
    EXPECT_EQ(settings.ChildrenMaxAge, 12);
    EXPECT_EQ(settings.AdultMinAge, 21);

    test::TMemoryVariableStore saved;
    // Saving into a fresh store must put each value back under the key it was read from, so a load
    // followed by a save leaves the table unchanged.
    ASSERT_TRUE(settings.SaveDb(saved));
    EXPECT_EQ(saved.Value("HOSTEL_AGE_MAXCHILD"), "70");
    EXPECT_EQ(saved.Value("HOSTEL_AGE_MINSENIOR"), "12");
    EXPECT_EQ(saved.Value("HOSTEL_AGE_MINADULT"), "21");
}

TEST(THostelSettingsTest, ActiveAndDocumentTypeFromTheDocumentTypes) {
    struct TCase {
        const char* Name;
        std::vector<TDocTypeSummary> Types;
        bool Active;
        int HostelDocType;
    };
    // HostelDocType is the first type whose semicolon list holds HOSTEL, active or not. Active is
    // true only when some hostel type is active: in the fourth row type 4 is inactive, yet Active
    // is true because type 9 is. The match is case-sensitive.
    const TCase cases[] = {
        {"none", {}, false, 0},
        {"no hostel type", {{1, true, "POS;TAX"}, {2, true, ""}}, false, 0},
        {"inactive hostel type only", {{3, false, "HOSTEL"}}, false, 3},
        {"first hostel type, active or not",
         {{1, true, "POS"}, {4, false, "X;HOSTEL"}, {9, true, "HOSTEL;TAX"}},
         true,
         4},
        {"case matters", {{5, true, "hostel"}}, false, 0},
    };
    for (const auto& c : cases) {
        test::TMemoryVariableStore store;
        THostelSettings settings;
        settings.LoadDb(store, c.Types);
        EXPECT_EQ(settings.Active, c.Active) << c.Name;
        EXPECT_EQ(settings.HostelDocType, c.HostelDocType) << c.Name;
    }
}

TEST(THostelSettingsTest, SaveOrderAndRoundTrip) {
    THostelSettings saved;
    saved.Active = true;
    saved.WorkDocumentTypeId = 11;
    saved.CheckInFrom = 15h + 30min;
    saved.CheckOutBefore = 10h;
    // The aggregate fills Active, UserName, Password, CertSerial, UseTest and TimeOut in that
    // order, as the loaded checks below confirm.
    saved.ETurizemSettings = {true, "gost", "eturizem-secret", "0F0E", true, 9};
    saved.ItemFontSize = 10;
    saved.ResourceFontSize = 9;
    saved.DynamicDateRange = true;
    saved.ResourcePlanHeight = 50;
    saved.ResourceNameWidth = 250;
    saved.ShowResourceGroup = true;
    saved.ShowResourceCapacity = false;
    saved.ShowResourceState = false;
    saved.ChannelManagerActive = true;
    saved.ChannelManagerSecret = "channel-secret";
    saved.CancelDaysBefore = 3;

    test::TMemoryVariableStore store;
    // The width is preset so the test can show that SaveDb never writes it: the preset 200
    // survives the save and loads back, not the 250 set on the object.
    store.Set("HOSTEL_DISP_RESNAMEWIDTH", "200");
    ASSERT_TRUE(saved.SaveDb(store));
    EXPECT_EQ(store.Names('W'), test::kHostelWrites);
    EXPECT_EQ(store.Value("HOSTEL_ACTIVE"), "1");
    // Times are written as hour:minute:second, so 15h 30min becomes 15:30:00.
    EXPECT_EQ(store.Value("HOSTEL_CHECKIN_FROM"), "15:30:00");
    EXPECT_EQ(store.Value("HOSTEL_DISP_RESNAMEWIDTH"), "200") << "never written";

    THostelSettings loaded;
    loaded.LoadDb(store, {});
    EXPECT_EQ(loaded.WorkDocumentTypeId, 11);
    EXPECT_EQ(loaded.CheckInFrom, 15h + 30min);
    EXPECT_EQ(loaded.CheckOutBefore, 10h);
    EXPECT_TRUE(loaded.ETurizemSettings.Active);
    EXPECT_EQ(loaded.ETurizemSettings.UserName, "gost");
    EXPECT_EQ(loaded.ETurizemSettings.Password, "eturizem-secret");
    EXPECT_EQ(loaded.ETurizemSettings.CertSerial, "0F0E");
    EXPECT_TRUE(loaded.ETurizemSettings.UseTest);
    EXPECT_EQ(loaded.ETurizemSettings.TimeOut, 9);
    EXPECT_EQ(loaded.ItemFontSize, 10);
    EXPECT_EQ(loaded.ResourceFontSize, 9);
    EXPECT_TRUE(loaded.DynamicDateRange);
    EXPECT_EQ(loaded.ResourcePlanHeight, 50);
    EXPECT_EQ(loaded.ResourceNameWidth, 200);
    EXPECT_TRUE(loaded.ShowResourceGroup);
    EXPECT_FALSE(loaded.ShowResourceCapacity);
    EXPECT_FALSE(loaded.ShowResourceState);
    EXPECT_TRUE(loaded.ChannelManagerActive);
    EXPECT_EQ(loaded.ChannelManagerSecret, "channel-secret");
    EXPECT_EQ(loaded.CancelDaysBefore, 3);
}

TEST(THostelSettingsTest, TimesInTheLocaleFormatOrTheirDefaults) {
    struct TCase {
        const char* Value;
        std::chrono::seconds Expected;
    };
    // Out-of-range hours, AM/PM text and an empty value all fall back to the 14h default rather
    // than failing the load. The seconds part is optional.
    const TCase cases[] = {{"13:45", 13h + 45min},
                           {"9:05:30", 9h + 5min + 30s},
                           {"25:00", 14h},
                           {"2 PM", 14h},
                           {"", 14h}};
    for (const auto& c : cases) {
        test::TMemoryVariableStore store;
        store.Set("HOSTEL_CHECKIN_FROM", c.Value);
        THostelSettings settings;
        settings.LoadDb(store, {});
        EXPECT_EQ(settings.CheckInFrom, c.Expected) << '"' << c.Value << '"';
    }
}

} // namespace
} // namespace vesk
