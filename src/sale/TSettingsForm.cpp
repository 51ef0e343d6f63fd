/*
 * Keeps an editable copy of the settings for the settings screen. The constructor reads each
 * switch through the `Read` function of its entry in `SettingsSwitches()`, along with the numeric
 * choices and printers. `SetSwitch` applies the rules of a switch's role, such as the mutual
 * exclusion of the order modes, and reports prompts for the screen. `Store` writes everything
 * back. Switches are indexed by their position in that table, and roles are mapped to indexes
 * through `SwitchIndex`.
 */
#include "sale/TSettingsForm.h"

#include "config/TAppSettings.h"

#include <cmath>

namespace vesk {
namespace {

// With the default rounding mode, `nearbyint` turns 2.5 into 2 and 3.5 into 4.
std::int64_t WholeNumber(double amount) {
    // Ties to even, as every amount of the till.
    return static_cast<std::int64_t>(std::nearbyint(amount));
}

} // namespace

TSettingsForm::TSettingsForm(const TAppSettings& settings)
    : switches_(SettingsSwitches().size(), false)
    , hostelActive_(settings.Server.Hostel.Active) {
    const auto table = SettingsSwitches();
    for (std::size_t index = 0; index < table.size(); ++index) {
        // Switches whose entry has no `Read` start off.
        if (table[index].Read) {
            switches_[index] = table[index].Read(settings);
        }
    }
    // The switch is the stored switch, the amount is kept beside it, so "Shrani" without a
    // change writes both back as they were.
    autoMaximumAmount_ = WholeNumber(settings.Server.AutoMaximumValue);
    switches_[SwitchIndex(TSwitchRole::AutoMaximum)] = settings.Server.AutoMaximum;

    choices_.PosTemplateAll = static_cast<int>(settings.PrintSettings.DefaultPrintAll);
    choices_.PosTemplateTax = static_cast<int>(settings.PrintSettings.DefaultPrintTax);
    choices_.PosTemplateOrder = static_cast<int>(settings.PrintSettings.DefaultPrintOrder);
    choices_.DefaultDocTypePos = settings.Server.DefaultDocTypeId;
    choices_.DefaultDocTypeSource = settings.Server.DefaultSourceDocTypeId;
    choices_.WorkstationId = settings.Server.DefaultDocTypeId;
    choices_.FinishDocType = settings.Session.FinishDocTypeId;
    // The order matches `TPrinterSlot` (All, Tax, Order, Order2), which `Printer` and `SetPrinter`
    // use as the index.
    printers_ = {settings.PrintSettings.PosPrinter, settings.PrintSettings.PosPrinterTax,
                 settings.PrintSettings.PosPrinterOrder, settings.PrintSettings.PosPrinterOrder2};
}

void TSettingsForm::SetRole(TSwitchRole role, bool on) {
    switches_[SwitchIndex(role)] = on;
}

// An index outside the table changes nothing and returns an empty effect.
TSettingsForm::TSwitchEffect TSettingsForm::SetSwitch(std::size_t index, bool on) {
    TSwitchEffect effect;
    const auto table = SettingsSwitches();
    if (index >= table.size()) {
        return effect;
    }
    const bool was = switches_[index];
    switches_[index] = on;
    // The role rules run only when a switch goes from off to on; turning a switch off, or setting
    // it on again, touches nothing else.
    if (!on || was) {
        return effect;
    }
    switch (table[index].Role) {
    case TSwitchRole::AutoMaximum:
        effect.AskAmount = true;
        break;
    case TSwitchRole::OneDocumentType:
        effect.ChooseDocumentType = true;
        break;
    // Turning on tables while named orders are on turns off names and reservations. Turning tables
    // on while only reservations are on leaves reservations on.
    case TSwitchRole::OrdersTables:
        if (Switch(TSwitchRole::OrdersNames)) {
            SetRole(TSwitchRole::OrdersNames, false);
            SetRole(TSwitchRole::OrdersHostel, false);
        }
        break;
    case TSwitchRole::OrdersNames:
        if (Switch(TSwitchRole::OrdersTables)) {
            SetRole(TSwitchRole::OrdersTables, false);
            SetRole(TSwitchRole::OrdersHostel, false);
        }
        break;
    case TSwitchRole::OrdersHostel:
        if (Switch(TSwitchRole::OrdersTables)) {
            SetRole(TSwitchRole::OrdersTables, false);
            SetRole(TSwitchRole::OrdersNames, false);
        }
        break;
    case TSwitchRole::WorkDocOnlyDiff:
        // This switch needs `MultipleProducts`, so it forces that switch on and tells the screen.
        if (!Switch(TSwitchRole::MultipleProducts)) {
            SetRole(TSwitchRole::MultipleProducts, true);
            effect.MultipleProductsTurnedOn = true;
        }
        break;
    default:
        break;
    }
    return effect;
}

bool TSettingsForm::Enabled(std::size_t index) const {
    const auto table = SettingsSwitches();
    // An index outside the table is reported as disabled.
    if (index >= table.size()) {
        return false;
    }
    switch (table[index].Role) {
    case TSwitchRole::OrdersTables:
    case TSwitchRole::OrdersNames:
        // An order type is chosen when `DefaultDocTypeSource` is above 0.
        return OrderTypeChosen();
    case TSwitchRole::OrdersHostel:
        return hostelActive_;
    case TSwitchRole::CreateCustomDocSelPartner:
        return Switch(TSwitchRole::CreateCustomDoc);
    default:
        return true;
    }
}

bool TSettingsForm::PrinterEnabled(TPrinterSlot slot) const {
    return (slot != TPrinterSlot::Order && slot != TPrinterSlot::Order2) || OrderTypeChosen();
}

const std::string& TSettingsForm::Printer(TPrinterSlot slot) const {
    return printers_.at(static_cast<std::size_t>(slot));
}

void TSettingsForm::SetPrinter(TPrinterSlot slot, std::string name) {
    printers_.at(static_cast<std::size_t>(slot)) = std::move(name);
}

void TSettingsForm::SetAutoMaximumAmount(double amount) {
    autoMaximumAmount_ = WholeNumber(amount);
}

void TSettingsForm::SetOneDocumentType(int typeId) {
    choices_.WorkstationId = typeId;
    choices_.DefaultDocTypePos = typeId;
}

int TSettingsForm::PosSourcesMode() const {
    auto mode = TPosSourceMode::psmNone;
    // Later checks override earlier ones. With source 0 and tables on, the result is none; with
    // tables and reservations on, it is reservations, even without an order type.
    if (OrderTypeChosen()) {
        if (Switch(TSwitchRole::OrdersTables)) {
            mode = TPosSourceMode::psmTables;
        }
        if (Switch(TSwitchRole::OrdersNames)) {
            mode = TPosSourceMode::psmNames;
        }
    }
    if (Switch(TSwitchRole::OrdersHostel)) {
        mode = TPosSourceMode::psmHostel;
    }
    return static_cast<int>(mode);
}

// Table writes come first, so the fixed fields below win. `AutoMaximum` is written again from its
// switch, and the whole-number amount is stored as a float.
void TSettingsForm::Store(TAppSettings& settings) const {
    const auto table = SettingsSwitches();
    for (std::size_t index = 0; index < table.size(); ++index) {
        if (table[index].Write) {
            table[index].Write(settings, switches_[index]);
        }
    }
    settings.PrintSettings.DefaultPrintAll = static_cast<std::uint32_t>(choices_.PosTemplateAll);
    settings.PrintSettings.DefaultPrintTax = static_cast<std::uint32_t>(choices_.PosTemplateTax);
    settings.PrintSettings.DefaultPrintOrder =
        static_cast<std::uint32_t>(choices_.PosTemplateOrder);
    settings.Server.DefaultDocTypeId = choices_.DefaultDocTypePos;
    settings.Server.DefaultSourceDocTypeId = choices_.DefaultDocTypeSource;
    settings.Session.FinishDocTypeId = choices_.FinishDocType;
    settings.PrintSettings.PosPrinter = printers_[0];
    settings.PrintSettings.PosPrinterTax = printers_[1];
    settings.PrintSettings.PosPrinterOrder = printers_[2];
    settings.PrintSettings.PosPrinterOrder2 = printers_[3];
    settings.Server.PosSourcesMode = static_cast<TPosSourceMode>(PosSourcesMode());
    settings.Server.AutoMaximum = Switch(TSwitchRole::AutoMaximum);
    settings.Server.AutoMaximumValue = static_cast<float>(autoMaximumAmount_);
}

} // namespace vesk
