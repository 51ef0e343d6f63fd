// The rules of the settings screen without the screen: the one mapping table (inverted
// switches and named values included) read and written back, the order-keeping switches,
// the table mode "Shrani" stores, and which switches may be used.

#include "sale/TSettingsForm.h"

#include "config/TAppSettings.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace vesk {
namespace {

/// The defaults, or settings far from them, so a switch read from the wrong field shows.
std::unique_ptr<TAppSettings> Settings(bool unusual) {
    // Each call makes a separate object, so a test can hold an untouched original and a copy for
    // Store to write into.
    auto made = std::make_unique<TAppSettings>();
    if (!unusual) {
        return made;
    }
    TAppSettings& settings = *made;
    // Every value below is set away from its default, so a switch mapped to the wrong field, or
    // written the wrong way round, changes the result.
    settings.Server.LowTaxForServices = true;
    settings.Server.SkipPayments = false;
    settings.Session.SizeableWindow = true;
    settings.Session.NoStockIsReturn = true;
    settings.Session.SearchEAN = false;
    settings.Session.SearchSupplier = true;
    settings.Session.ScannerWithEnter = false;
    settings.Server.ProductSort = TProductSort::psortName;
    settings.Session.DirectSearchAlign = 4;
    settings.Server.HideTrr = true;
    settings.PrintSettings.PreviewReicept = true;
    settings.Server.WorkDocOnlyDiff = true;
    settings.Server.MultipleProducts = true;
    settings.Server.CreateCustomDoc = true;
    settings.Server.AllowDiscounts = false;
    settings.Server.DefaultSourceDocTypeId = 11;
    settings.Server.PosSourcesMode = TPosSourceMode::psmNames;
    settings.Server.AutoMaximum = true;
    // A whole amount, so it round-trips through the form, which keeps the till maximum whole.
    settings.Server.AutoMaximumValue = 350;
    settings.Server.DefaultDocTypeId = 2;
    settings.Session.FinishDocTypeId = 3;
    settings.PrintSettings.DefaultPrintAll = 7;
    settings.PrintSettings.DefaultPrintTax = 8;
    settings.PrintSettings.DefaultPrintOrder = 9;
    settings.PrintSettings.PosPrinter = "Blagajna";
    settings.PrintSettings.PosPrinterOrder2 = "escpos:tcp://192.168.1.50";
    return made;
}

// "Shrani" without a change writes back exactly what was there, for the defaults and for
// settings where every inverted switch and named value is on its other side.
TEST(TSettingsFormTest, StoringUnchangedKeepsEverySetting) {
    // Run once from the defaults and once from the unusual settings, so each inverted switch is
    // checked in both of its positions.
    for (const bool unusual : {false, true}) {
        const auto originalSettings = Settings(unusual);
        const TAppSettings& original = *originalSettings;
        auto storedSettings = Settings(unusual);
        TAppSettings& stored = *storedSettings;
        // Scribble over what Store must write, so a field it forgets shows.
        stored.Session.SizeableWindow = !original.Session.SizeableWindow;
        stored.Server.AllowDiscounts = !original.Server.AllowDiscounts;
        stored.Server.ProductSort = TProductSort::psortNormal;
        stored.Session.DirectSearchAlign = 0;
        stored.Server.PosSourcesMode = TPosSourceMode::psmHostel;
        stored.Server.AutoMaximum = !original.Server.AutoMaximum;
        stored.Server.AutoMaximumValue = -1;
        stored.PrintSettings.PosPrinter = "?";
        // The form reads the original settings, and Store writes them into the scribbled copy.
        TSettingsForm(original).Store(stored);

        // Every table entry that has a Read accessor must read back equal. Entries with an empty
        // Read are skipped.
        for (const auto& entry : SettingsSwitches()) {
            if (entry.Read) {
                EXPECT_EQ(entry.Read(stored), entry.Read(original)) << entry.Caption;
            }
        }
        // The fields that the table comparison may not cover are checked one by one, including
        // every field scribbled above.
        EXPECT_EQ(stored.Session.SizeableWindow, original.Session.SizeableWindow);
        EXPECT_EQ(stored.Server.AllowDiscounts, original.Server.AllowDiscounts);
        EXPECT_EQ(stored.Server.ProductSort, original.Server.ProductSort);
        EXPECT_EQ(stored.Session.DirectSearchAlign, original.Session.DirectSearchAlign);
        EXPECT_EQ(stored.Server.PosSourcesMode, original.Server.PosSourcesMode);
        EXPECT_EQ(stored.Server.AutoMaximum, original.Server.AutoMaximum);
        EXPECT_EQ(stored.Server.AutoMaximumValue, original.Server.AutoMaximumValue);
        EXPECT_EQ(stored.Server.DefaultDocTypeId, original.Server.DefaultDocTypeId);
        EXPECT_EQ(stored.Server.DefaultSourceDocTypeId, original.Server.DefaultSourceDocTypeId);
        EXPECT_EQ(stored.Session.FinishDocTypeId, original.Session.FinishDocTypeId);
        EXPECT_EQ(stored.PrintSettings.DefaultPrintAll, original.PrintSettings.DefaultPrintAll);
        EXPECT_EQ(stored.PrintSettings.DefaultPrintTax, original.PrintSettings.DefaultPrintTax);
        EXPECT_EQ(stored.PrintSettings.DefaultPrintOrder, original.PrintSettings.DefaultPrintOrder);
        EXPECT_EQ(stored.PrintSettings.PosPrinter, original.PrintSettings.PosPrinter);
        EXPECT_EQ(stored.PrintSettings.PosPrinterOrder2, original.PrintSettings.PosPrinterOrder2);
    }
}

// The switches that store something else than "on": what each position writes.
TEST(TSettingsFormTest, InvertedAndNamedSwitchesWriteTheirValues) {
    // A switch caption, the position to set, and a predicate the stored settings must satisfy
    // afterwards.
    struct TCase {
        const char* Caption;
        bool On;
        std::function<bool(const TAppSettings&)> Holds;
    };
    // "On" stores the opposite flag for the first two captions, a named sort or panel alignment
    // for the next two, and "Skener pošlje ENTER" off must store ScannerWithEnter false.
    const TCase cases[] = {
        {"Celozaslonski prikaz", true, [](const auto& s) { return !s.Session.SizeableWindow; }},
        {"Celozaslonski prikaz", false, [](const auto& s) { return s.Session.SizeableWindow; }},
        {"Onemogoči popuste nižjim uporabnikom", true,
         [](const auto& s) { return !s.Server.AllowDiscounts; }},
        {"Onemogoči popuste nižjim uporabnikom", false,
         [](const auto& s) { return s.Server.AllowDiscounts; }},
        {"Artikli po abecedi", true,
         [](const auto& s) { return s.Server.ProductSort == TProductSort::psortName; }},
        {"Artikli po abecedi", false,
         [](const auto& s) { return s.Server.ProductSort == TProductSort::psortNormal; }},
        {"Vertikalni iskalnik", true,
         [](const auto& s) { return s.Session.DirectSearchAlign == kPanelAlignRight; }},
        {"Vertikalni iskalnik", false,
         [](const auto& s) { return s.Session.DirectSearchAlign == kPanelAlignBottom; }},
        {"Predogled tiska računi", true,
         [](const auto& s) { return s.PrintSettings.PreviewReicept; }},
        {"Skener pošlje ENTER", false, [](const auto& s) { return !s.Session.ScannerWithEnter; }},
    };
    for (const auto& entry : cases) {
        const auto index = SwitchIndex(entry.Caption);
        // SwitchIndex returns an index past the table when the caption is not found, so this
        // guards the lookups below.
        ASSERT_LT(index, SettingsSwitches().size()) << entry.Caption;
        // Starting from both settings ensures the stored value comes from the switch, not from a
        // field that already held it.
        for (const bool unusual : {false, true}) {
            TSettingsForm form(*Settings(unusual));
            form.SetSwitch(index, entry.On);
            auto storedSettings = Settings(unusual);
            TAppSettings& stored = *storedSettings;
            form.Store(stored);
            EXPECT_TRUE(entry.Holds(stored)) << entry.Caption << (entry.On ? " on" : " off");
            // A new form read from the stored settings must show the same position, proving the
            // mapping works in both directions.
            EXPECT_EQ(TSettingsForm(stored).Switch(index), entry.On) << entry.Caption;
        }
    }
}

// Turning one order-keeping switch on turns the others off as documented, and "Shrani"
// stores the table mode only when an order type is chosen (reservations always win).
TEST(TSettingsFormTest, OrderKeepingSwitchesAndTheTableMode) {
    // Switches are found by role here, not by caption.
    const auto tables = SwitchIndex(TSwitchRole::OrdersTables);
    const auto names = SwitchIndex(TSwitchRole::OrdersNames);
    const auto hostel = SwitchIndex(TSwitchRole::OrdersHostel);
    struct TCase {
        TPosSourceMode Start;
        std::size_t TurnOn;
        int OrderType;
        bool Tables, Names, Hostel;
        TPosSourceMode Stored;
    };
    using M = TPosSourceMode;
    // Example: from names, turning tables on clears names and stores tables. Turning reservations
    // on leaves names on. Once reservations are on, they are stored whatever else is set. With
    // order type 0, tables store none but reservations still store hostel.
    const TCase cases[] = {
        {M::psmNames, tables, 5, true, false, false, M::psmTables},
        {M::psmTables, names, 5, false, true, false, M::psmNames},
        {M::psmTables, hostel, 5, false, false, true, M::psmHostel},
        {M::psmNames, hostel, 5, false, true, true, M::psmHostel},  // names stay: no exclusion
        {M::psmHostel, tables, 5, true, false, true, M::psmHostel}, // reservations win
        {M::psmNone, tables, 0, true, false, false, M::psmNone},    // no order type
        {M::psmNone, hostel, 0, false, false, true, M::psmHostel},
    };
    for (const auto& entry : cases) {
        TAppSettings settings;
        // Reservations need active accommodation, as EnablingRules shows, so this lets the hostel
        // switch take part.
        settings.Server.Hostel.Active = true;
        settings.Server.PosSourcesMode = entry.Start;
        settings.Server.DefaultSourceDocTypeId = entry.OrderType;
        TSettingsForm form(settings);
        form.SetSwitch(entry.TurnOn, true);
        const std::string label = std::to_string(static_cast<int>(entry.Start)) + " + "
                                  + SettingsSwitches()[entry.TurnOn].Caption;
        EXPECT_EQ(form.Switch(tables), entry.Tables) << label;
        EXPECT_EQ(form.Switch(names), entry.Names) << label;
        EXPECT_EQ(form.Switch(hostel), entry.Hostel) << label;
        TAppSettings stored;
        form.Store(stored);
        EXPECT_EQ(stored.Server.PosSourcesMode, entry.Stored) << label;
        // The form's own mode, as an int, must agree with what Store wrote.
        EXPECT_EQ(form.PosSourcesMode(), static_cast<int>(entry.Stored)) << label;
    }
}

// What may be used: table and named orders and the order printers need an order type,
// reservations need accommodation, the partner choice needs the type choice.
TEST(TSettingsFormTest, EnablingRules) {
    // Default settings have no order type and no accommodation, so every order switch, both order
    // printers and the partner choice start disabled, while the tax printer stays enabled.
    TAppSettings settings;
    TSettingsForm form(settings);
    EXPECT_FALSE(form.Enabled(SwitchIndex(TSwitchRole::OrdersTables)));
    EXPECT_FALSE(form.Enabled(SwitchIndex(TSwitchRole::OrdersNames)));
    EXPECT_FALSE(form.PrinterEnabled(TPrinterSlot::Order));
    EXPECT_FALSE(form.PrinterEnabled(TPrinterSlot::Order2));
    EXPECT_TRUE(form.PrinterEnabled(TPrinterSlot::Tax));
    EXPECT_FALSE(form.Enabled(SwitchIndex(TSwitchRole::OrdersHostel)));
    EXPECT_FALSE(form.Enabled(SwitchIndex(TSwitchRole::CreateCustomDocSelPartner)));

    // The order type choice and the custom document switch are set together, and together they
    // enable the table orders, the second order printer and the partner choice.
    form.Choices().DefaultDocTypeSource = 11;
    form.SetSwitch(SwitchIndex(TSwitchRole::CreateCustomDoc), true);
    EXPECT_TRUE(form.Enabled(SwitchIndex(TSwitchRole::OrdersTables)));
    EXPECT_TRUE(form.PrinterEnabled(TPrinterSlot::Order2));
    EXPECT_TRUE(form.Enabled(SwitchIndex(TSwitchRole::CreateCustomDocSelPartner)));

    settings.Server.Hostel.Active = true;
    // Only the settings the form is built from are checked here: a form made from settings with
    // active accommodation enables reservations.
    EXPECT_TRUE(TSettingsForm(settings).Enabled(SwitchIndex(TSwitchRole::OrdersHostel)));
}

// Rules of single switches: the till maximum asks its amount (kept whole), the order-only
// printout turns the repeating of items on, the one-type switch sets both type choices and
// is never stored.
TEST(TSettingsFormTest, SwitchRules) {
    TAppSettings settings;
    TSettingsForm form(settings);
    // SetSwitch returns what the screen must do next. Turning the till maximum on asks for an
    // amount.
    auto effect = form.SetSwitch(SwitchIndex(TSwitchRole::AutoMaximum), true);
    EXPECT_TRUE(effect.AskAmount);
    // 412.5 rounds to 412 and 413.5 to 414, so halves go to the even whole number.
    form.SetAutoMaximumAmount(412.5);
    EXPECT_EQ(form.AutoMaximumAmount(), 412) << "whole, ties to even";
    form.SetAutoMaximumAmount(413.5);
    EXPECT_EQ(form.AutoMaximumAmount(), 414);

    // Turning this switch on also turns MultipleProducts on. The notice is reported only when that
    // switch actually changed, so switching off and on again reports nothing.
    effect = form.SetSwitch(SwitchIndex(TSwitchRole::WorkDocOnlyDiff), true);
    EXPECT_TRUE(effect.MultipleProductsTurnedOn);
    EXPECT_TRUE(form.Switch(TSwitchRole::MultipleProducts));
    form.SetSwitch(SwitchIndex(TSwitchRole::WorkDocOnlyDiff), false);
    effect = form.SetSwitch(SwitchIndex(TSwitchRole::WorkDocOnlyDiff), true);
    EXPECT_FALSE(effect.MultipleProductsTurnedOn) << "already on: no notice";

    // Choosing one document type sets both type choices. After Store, a new form reads this switch
    // as off.
    effect = form.SetSwitch(SwitchIndex(TSwitchRole::OneDocumentType), true);
    EXPECT_TRUE(effect.ChooseDocumentType);
    form.SetOneDocumentType(21);
    TAppSettings stored;
    form.Store(stored);
    EXPECT_EQ(stored.Server.DefaultDocTypeId, 21);
    EXPECT_TRUE(stored.Server.AutoMaximum);
    // The stored value is a float, so the rounded 414 is compared as 414.0F.
    EXPECT_EQ(stored.Server.AutoMaximumValue, 414.0F);
    EXPECT_TRUE(stored.Server.MultipleProducts);
    EXPECT_FALSE(TSettingsForm(stored).Switch(TSwitchRole::OneDocumentType));

    // MayOpen is true when either argument is true and false only when both are false.
    EXPECT_TRUE(TSettingsForm::MayOpen(true, false));
    EXPECT_TRUE(TSettingsForm::MayOpen(false, true));
    EXPECT_FALSE(TSettingsForm::MayOpen(false, false));
}

} // namespace
} // namespace vesk
