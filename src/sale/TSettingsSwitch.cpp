/*
 * Holds the one static table of every two-state switch on the settings screen, grouped page by
 * page in the screen's order, and offers lookups into it by role and by caption, plus the page
 * titles. Each entry pairs a page, a caption and a role with a Read function, which derives the
 * switch state from TAppSettings, and a Write function, which stores a state back; the captureless
 * lambdas convert to the plain function pointers of TSettingsSwitch. Some entries invert their
 * setting, and two map the state onto named values. AutoMaximum and OneDocumentType have neither
 * function, and the three order-mode entries can only be read, so the screen applies their rules
 * itself. No entry uses the Misc page.
 */
#include "sale/TSettingsSwitch.h"

#include "config/TAppSettings.h"

#include <array>
#include <cstdint>

namespace vesk {
namespace {

// Caption -> setting, page by page. "on = false" switches write the negation; the product
// order and the panel's docking store named values.
const TSettingsSwitch kSwitches[] = {
    {TSettingsPage::General, "Znižaj DDV, ko delo presega blago", TSwitchRole::Plain,
     [](const TAppSettings& s) { return s.Server.LowTaxForServices; },
     [](TAppSettings& s, bool on) { s.Server.LowTaxForServices = on; }},
    {TSettingsPage::General, "Preskoči okno za plačilo pri gotovini", TSwitchRole::Plain,
     [](const TAppSettings& s) { return s.Server.SkipPayments; },
     [](TAppSettings& s, bool on) { s.Server.SkipPayments = on; }},
    {TSettingsPage::General, "Celozaslonski prikaz", TSwitchRole::Plain,
     [](const TAppSettings& s) { return !s.Session.SizeableWindow; },
     [](TAppSettings& s, bool on) { s.Session.SizeableWindow = !on; }},
    {TSettingsPage::General, "Ugasni računalnik ob izhodu", TSwitchRole::Plain,
     [](const TAppSettings& s) { return s.Session.ShutDownOnClose; },
     [](TAppSettings& s, bool on) { s.Session.ShutDownOnClose = on; }},
    {TSettingsPage::General, "Vnos količine ob dodajanju", TSwitchRole::Plain,
     [](const TAppSettings& s) { return s.Server.AskQtyOnAdd; },
     [](TAppSettings& s, bool on) { s.Server.AskQtyOnAdd = on; }},
    {TSettingsPage::General, "Ponavljanje artiklov na računu", TSwitchRole::MultipleProducts,
     [](const TAppSettings& s) { return s.Server.MultipleProducts; },
     [](TAppSettings& s, bool on) { s.Server.MultipleProducts = on; }},
    {TSettingsPage::General, "Ni zaloge, ponudi vračilo", TSwitchRole::Plain,
     [](const TAppSettings& s) { return s.Session.NoStockIsReturn; },
     [](TAppSettings& s, bool on) { s.Session.NoStockIsReturn = on; }},
    {TSettingsPage::Search, "Direktni iskalnik", TSwitchRole::Plain,
     [](const TAppSettings& s) { return s.Session.DirectSearch; },
     [](TAppSettings& s, bool on) { s.Session.DirectSearch = on; }},
    {TSettingsPage::Search, "Iskanje po kategorijah", TSwitchRole::Plain,
     [](const TAppSettings& s) { return s.Session.SearchCategory; },
     [](TAppSettings& s, bool on) { s.Session.SearchCategory = on; }},
    {TSettingsPage::Search, "Večkratno izbiranje artiklov", TSwitchRole::Plain,
     [](const TAppSettings& s) { return s.Server.ProductMultiSelect; },
     [](TAppSettings& s, bool on) { s.Server.ProductMultiSelect = on; }},
    {TSettingsPage::Search, "Iskanje po EAN kodi", TSwitchRole::Plain,
     [](const TAppSettings& s) { return s.Session.SearchEAN; },
     [](TAppSettings& s, bool on) { s.Session.SearchEAN = on; }},
    {TSettingsPage::Search, "Iskanje po šifri", TSwitchRole::Plain,
     [](const TAppSettings& s) { return s.Session.SearchId; },
     [](TAppSettings& s, bool on) { s.Session.SearchId = on; }},
    {TSettingsPage::Search, "Iskanje po šifri dobavitelja", TSwitchRole::Plain,
     [](const TAppSettings& s) { return s.Session.SearchSupplier; },
     [](TAppSettings& s, bool on) { s.Session.SearchSupplier = on; }},
    {TSettingsPage::Search, "ENTER za iskanje artiklov", TSwitchRole::Plain,
     [](const TAppSettings& s) { return s.Session.EnterForSearch; },
     [](TAppSettings& s, bool on) { s.Session.EnterForSearch = on; }},
    {TSettingsPage::Search, "Samodejna EAN kontrola", TSwitchRole::Plain,
     [](const TAppSettings& s) { return s.Session.AutoEanClick; },
     [](TAppSettings& s, bool on) { s.Session.AutoEanClick = on; }},
    {TSettingsPage::Search, "Skener pošlje ENTER", TSwitchRole::Plain,
     [](const TAppSettings& s) { return s.Session.ScannerWithEnter; },
     [](TAppSettings& s, bool on) { s.Session.ScannerWithEnter = on; }},
    {TSettingsPage::Search, "Artikli po abecedi", TSwitchRole::Plain,
     [](const TAppSettings& s) { return s.Server.ProductSort == TProductSort::psortName; },
     [](TAppSettings& s, bool on) {
         // Only psortName reads as on. Any other stored sort value reads as off and is replaced by
         // psortNormal as soon as the switch is written off, so a round trip through the screen
         // can change a setting the operator never touched.
         s.Server.ProductSort = on ? TProductSort::psortName : TProductSort::psortNormal;
     }},
    {TSettingsPage::Search, "Vertikalni iskalnik", TSwitchRole::Plain,
     [](const TAppSettings& s) { return s.Session.DirectSearchAlign == kPanelAlignRight; },
     [](TAppSettings& s, bool on) {
         // Only kPanelAlignRight reads as on. A docking value other than the two named constants
         // reads as off and becomes kPanelAlignBottom once written, so reading and then writing
         // off normalises the stored value.
         s.Session.DirectSearchAlign = on ? kPanelAlignRight : kPanelAlignBottom;
     }},
    {TSettingsPage::Search, "Vedno prikaži vrstice v iskalniku", TSwitchRole::Plain,
     [](const TAppSettings& s) { return s.Server.SearcherForceRows; },
     [](TAppSettings& s, bool on) { s.Server.SearcherForceRows = on; }},
    {TSettingsPage::Closing, "Nastavi blag. maks. ob zaključku", TSwitchRole::AutoMaximum, nullptr,
     nullptr},
    {TSettingsPage::Closing, "Odjavi po zaključku", TSwitchRole::Plain,
     [](const TAppSettings& s) { return s.Session.FinishLogOff; },
     [](TAppSettings& s, bool on) { s.Session.FinishLogOff = on; }},
    {TSettingsPage::Closing, "Skrij gotovino v blag. zaključku", TSwitchRole::Plain,
     [](const TAppSettings& s) { return s.Server.HidePosStatus; },
     [](TAppSettings& s, bool on) { s.Server.HidePosStatus = on; }},
    {TSettingsPage::Closing, "Obrni ročno tranaskcijo", TSwitchRole::Plain,
     [](const TAppSettings& s) { return s.Server.InvertTransaction; },
     [](TAppSettings& s, bool on) { s.Server.InvertTransaction = on; }},
    {TSettingsPage::Closing, "Skrij negotovinska plačila", TSwitchRole::Plain,
     [](const TAppSettings& s) { return s.Server.HideTrr; },
     [](TAppSettings& s, bool on) { s.Server.HideTrr = on; }},
    {TSettingsPage::Closing, "Zaključek za vse uporabnike", TSwitchRole::Plain,
     [](const TAppSettings& s) { return s.Server.CloseDailyForAll; },
     [](TAppSettings& s, bool on) { s.Server.CloseDailyForAll = on; }},
    {TSettingsPage::Closing, "Prenesi stotine v blag. maks.", TSwitchRole::Plain,
     [](const TAppSettings& s) { return s.Server.FinishAddCents; },
     [](TAppSettings& s, bool on) { s.Server.FinishAddCents = on; }},
    {TSettingsPage::Printing, "Predogled tiska osali dokumenti", TSwitchRole::Plain,
     [](const TAppSettings& s) { return s.PrintSettings.Preview; },
     [](TAppSettings& s, bool on) { s.PrintSettings.Preview = on; }},
    {TSettingsPage::Printing, "Predogled tiska računi", TSwitchRole::Plain,
     [](const TAppSettings& s) { return s.PrintSettings.PreviewReicept; },
     [](TAppSettings& s, bool on) { s.PrintSettings.PreviewReicept = on; }},
    {TSettingsPage::Printing, "Onemogoči ponovni tisk", TSwitchRole::Plain,
     [](const TAppSettings& s) { return s.Server.NoReprint; },
     [](TAppSettings& s, bool on) { s.Server.NoReprint = on; }},
    {TSettingsPage::Printing, "Odjava po izpisu naročila", TSwitchRole::Plain,
     [](const TAppSettings& s) { return s.Server.LogoutOnOrder; },
     [](TAppSettings& s, bool on) { s.Server.LogoutOnOrder = on; }},
    {TSettingsPage::Printing, "Odjava po izpisu računa", TSwitchRole::Plain,
     [](const TAppSettings& s) { return s.Server.LogoutOnBill; },
     [](TAppSettings& s, bool on) { s.Server.LogoutOnBill = on; }},
    {TSettingsPage::Printing, "Izpiši samo spremembe na naročilu", TSwitchRole::WorkDocOnlyDiff,
     [](const TAppSettings& s) { return s.Server.WorkDocOnlyDiff; },
     [](TAppSettings& s, bool on) { s.Server.WorkDocOnlyDiff = on; }},
    {TSettingsPage::Documents, "Izbira tipa dokumenta ob zaključku mize",
     TSwitchRole::CreateCustomDoc, [](const TAppSettings& s) { return s.Server.CreateCustomDoc; },
     [](TAppSettings& s, bool on) { s.Server.CreateCustomDoc = on; }},
    {TSettingsPage::Documents, "Izbira stranke ob zaključku mize",
     TSwitchRole::CreateCustomDocSelPartner,
     [](const TAppSettings& s) { return s.Server.CreateCustomDocSelPartner; },
     [](TAppSettings& s, bool on) { s.Server.CreateCustomDocSelPartner = on; }},
    {TSettingsPage::Documents, "Uporaba števcev na virih", TSwitchRole::Plain,
     [](const TAppSettings& s) { return s.Server.UsePosSourcesCounter; },
     [](TAppSettings& s, bool on) { s.Server.UsePosSourcesCounter = on; }},
    {TSettingsPage::Documents, "Vodenje naročil za mizo", TSwitchRole::OrdersTables,
     [](const TAppSettings& s) { return s.Server.PosSourcesMode == TPosSourceMode::psmTables; },
     nullptr},
    {TSettingsPage::Documents, "Vodenje naročil za stranko", TSwitchRole::OrdersNames,
     [](const TAppSettings& s) { return s.Server.PosSourcesMode == TPosSourceMode::psmNames; },
     nullptr},
    {TSettingsPage::Documents, "Izbira rezervacij hostla", TSwitchRole::OrdersHostel,
     [](const TAppSettings& s) { return s.Server.PosSourcesMode == TPosSourceMode::psmHostel; },
     nullptr},
    {TSettingsPage::Documents, "Prikaz gumba za premik postavk na naročilo", TSwitchRole::Plain,
     [](const TAppSettings& s) { return s.Server.ShowMoveToOrder; },
     [](TAppSettings& s, bool on) { s.Server.ShowMoveToOrder = on; }},
    {TSettingsPage::Documents, "Omeji POS na en tip dokumenta", TSwitchRole::OneDocumentType,
     nullptr, nullptr},
    {TSettingsPage::Rights, "Onemogoči stornacije", TSwitchRole::Plain,
     [](const TAppSettings& s) { return s.Server.NoStorno; },
     [](TAppSettings& s, bool on) { s.Server.NoStorno = on; }},
    {TSettingsPage::Rights, "Onemogoči popuste nižjim uporabnikom", TSwitchRole::Plain,
     [](const TAppSettings& s) { return !s.Server.AllowDiscounts; },
     [](TAppSettings& s, bool on) { s.Server.AllowDiscounts = !on; }},
};

} // namespace

// The array converts implicitly to a span over its whole length. It refers to static storage, so
// it stays valid for the life of the program, and the indices SwitchIndex returns are positions in
// this span.
std::span<const TSettingsSwitch> SettingsSwitches() {
    return kSwitches;
}

// A linear scan that returns the first match. Each role other than Plain appears exactly once in
// the table, so its match is unique. For Plain the result is 0, because the first entry is Plain.
std::size_t SwitchIndex(TSwitchRole role) {
    for (std::size_t index = 0; index < std::size(kSwitches); ++index) {
        if (kSwitches[index].Role == role) {
            return index;
        }
    }
    // When nothing matches, the result is one past the last entry. Callers must compare it with
    // SettingsSwitches().size() before indexing.
    return std::size(kSwitches);
}

// The string_view compares byte for byte against the null-terminated caption, with no case folding
// or Unicode normalisation. The text must therefore match the UTF-8 caption exactly, and the first
// entry with that caption wins.
std::size_t SwitchIndex(std::string_view caption) {
    for (std::size_t index = 0; index < std::size(kSwitches); ++index) {
        if (caption == kSwitches[index].Caption) {
            return index;
        }
    }
    // The not-found result equals the table size, the same sentinel the role lookup uses.
    return std::size(kSwitches);
}

// Every enumerator has a case that returns its title.
const char* PageCaption(TSettingsPage page) {
    switch (page) {
    case TSettingsPage::General:
        return "Splošno";
    case TSettingsPage::Search:
        return "Iskalnik";
    case TSettingsPage::Closing:
        return "Zaključevanje";
    case TSettingsPage::Printing:
        return "Tiskanje";
    case TSettingsPage::Documents:
        return "Dokumenti";
    case TSettingsPage::Rights:
        return "Pravice";
    case TSettingsPage::Misc:
        return "Razno";
    }
    // This is reached only for a value outside the enumerators, for example one cast from an
    // integer.
    return "";
}

} // namespace vesk
