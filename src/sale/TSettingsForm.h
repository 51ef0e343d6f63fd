#pragma once

#include "sale/TSettingsSwitch.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace vesk {

class TAppSettings;

/// The numeric choices of the settings screen, as its one-row working table holds them.
struct TSettingsChoices {
    int PosTemplateAll = 0;       ///< POS_TEMPLATE_ALL
    int PosTemplateTax = 0;       ///< POS_TEMPLATE_TAX
    int PosTemplateOrder = 0;     ///< POS_TEMPLATE_ORDER
    int DefaultDocTypePos = 0;    ///< DEFAULT_DOC_TYPE_POS
    int DefaultDocTypeSource = 0; ///< DEFAULT_DOC_TYPE_SOURCE
    int WorkstationId = 0;        ///< WORKSTATION_ID
    int FinishDocType = 0;        ///< FINISH_DOC_TYPE
};

/// The printer choices of the "Tiskanje" page.
enum class TPrinterSlot { All, Tax, Order, Order2 };

/// The rules of the settings screen without the screen: every switch and choice taken from the
/// settings when it opens, what turning a switch on or off does to the others, which switches
/// and tiles may be used, and what "Shrani" writes back. Nothing reaches the settings before
/// `Store`.
class TSettingsForm {
public:
    /// What turning a switch did beyond itself, for the screen to show.
    struct TSwitchEffect {
        /// The till-maximum switch was turned on: ask for the amount.
        bool AskAmount = false;
        /// "Omeji POS na en tip dokumenta" was turned on: choose the document type.
        bool ChooseDocumentType = false;
        /// "Ponavljanje artiklov na računu" was turned on with it: show the notice.
        bool MultipleProductsTurnedOn = false;
    };

    /// Only power users and administrators open the settings.
    [[nodiscard]] static bool MayOpen(bool isAdministrator, bool isPowerUser) {
        return isAdministrator || isPowerUser;
    }

    /// Every switch and choice from the settings.
    explicit TSettingsForm(const TAppSettings& settings);

    [[nodiscard]] bool Switch(std::size_t index) const { return switches_.at(index); }
    [[nodiscard]] bool Switch(TSwitchRole role) const { return Switch(SwitchIndex(role)); }
    /// Sets a switch and applies the rules of its role.
    TSwitchEffect SetSwitch(std::size_t index, bool on);
    [[nodiscard]] bool Enabled(std::size_t index) const;
    /// The two order-printer tiles follow the order type.
    [[nodiscard]] bool PrinterEnabled(TPrinterSlot slot) const;

    [[nodiscard]] const TSettingsChoices& Choices() const { return choices_; }
    [[nodiscard]] TSettingsChoices& Choices() { return choices_; }
    [[nodiscard]] const std::string& Printer(TPrinterSlot slot) const;
    void SetPrinter(TPrinterSlot slot, std::string name);

    /// The till maximum, a whole number.
    [[nodiscard]] std::int64_t AutoMaximumAmount() const { return autoMaximumAmount_; }
    void SetAutoMaximumAmount(double amount);

    /// The type chosen for "Omeji POS na en tip dokumenta": the till's type and the
    /// workstation's.
    void SetOneDocumentType(int typeId);

    /// The table mode "Shrani" stores: none, then tables or named orders when an order type is
    /// chosen, then reservations (each later one wins).
    [[nodiscard]] int PosSourcesMode() const;
    /// "Shrani" steps 1 to 3: every switch and choice into its setting, the table mode, the
    /// till maximum. The caller then saves the settings and stores `PosSourcesMode()` in
    /// the variable USE_POS_SOURCES.
    void Store(TAppSettings& settings) const;

private:
    [[nodiscard]] bool OrderTypeChosen() const { return choices_.DefaultDocTypeSource > 0; }
    void SetRole(TSwitchRole role, bool on);

    std::vector<bool> switches_;
    TSettingsChoices choices_;
    std::array<std::string, 4> printers_;
    std::int64_t autoMaximumAmount_ = 0;
    bool hostelActive_ = false;
};

} // namespace vesk
