#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace vesk {

class TAppSettings;

/// The pages of the settings screen, in their order.
enum class TSettingsPage { General, Search, Closing, Printing, Documents, Rights, Misc };

/// The switches that follow rules of their own besides (or instead of) a plain setting.
enum class TSwitchRole {
    Plain,
    /// "Nastavi blag. maks. ob zaključku": opens the amount dialog when turned on.
    AutoMaximum,
    /// The three order-keeping switches: they exclude each other and make the table mode.
    OrdersTables,
    OrdersNames,
    OrdersHostel,
    /// "Izbira tipa dokumenta ob zaključku mize": enables the partner choice.
    CreateCustomDoc,
    CreateCustomDocSelPartner,
    MultipleProducts,
    /// "Izpiši samo spremembe na naročilu": needs the repeating of items.
    WorkDocOnlyDiff,
    /// "Omeji POS na en tip dokumenta": chooses the till's one document type; not stored.
    OneDocumentType,
};

/// One two-state switch of the settings screen and the setting it shows. `Read` and `Write`
/// carry the mapping, inverted switches and named values included; a switch whose setting is
/// made by a rule (the order-keeping switches, the till maximum) or that is not stored has
/// none and the screen's rules handle it.
struct TSettingsSwitch {
    TSettingsPage Page;
    const char* Caption;
    TSwitchRole Role;
    bool (*Read)(const TAppSettings& settings);
    void (*Write)(TAppSettings& settings, bool on);
};

/// The one table of every switch, page by page in the screen's order.
[[nodiscard]] std::span<const TSettingsSwitch> SettingsSwitches();
/// The position of the switch with `role` in the table (the first one for `Plain`).
[[nodiscard]] std::size_t SwitchIndex(TSwitchRole role);
/// The position of the switch with that caption; the table's size when there is none.
[[nodiscard]] std::size_t SwitchIndex(std::string_view caption);
/// "Splošno", "Iskalnik", ...
[[nodiscard]] const char* PageCaption(TSettingsPage page);

/// The stored numbers of the product panel's docking.
inline constexpr int kPanelAlignBottom = 2;
inline constexpr int kPanelAlignRight = 4;

} // namespace vesk
