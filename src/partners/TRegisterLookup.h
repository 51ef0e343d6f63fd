#pragma once

#include "documents/IPartnerRegistryCheck.h"
#include "partners/TRegisterSettings.h"
#include "partners/TSoapClient.h"

#include <memory>
#include <string>
#include <vector>

namespace vesk {

class TPartner;
class TPartnerManager;
class TTableManager;

/// The partners a register look-up found, or why it failed.
struct TRegisterAnswer {
    /// New, unsaved partners, owned by the caller; empty when nothing matched or on failure.
    std::vector<std::unique_ptr<TPartner>> Partners;
    /// Empty on success; otherwise the fault or transport failure, for the log and the
    /// operator.
    std::string Error;
    [[nodiscard]] bool Failed() const { return !Error.empty(); }
};

/// Fills partners from outside registers: Slovenian tax numbers from the company register
/// search, other EU VAT numbers from the EU VAT register. The caller decides whether a
/// returned partner is saved. Calls are synchronous.
class TRegisterLookup final : public IPartnerRegistryCheck {
public:
    /// `partners` and `tables` are not owned.
    TRegisterLookup(TPartnerManager& partners, TTableManager& tables, TRegisterSettings settings);

    /// Routes by the number's form: "SI" or two leading digits that are not both 0 go to the
    /// company register (searching by tax number), anything else to the EU VAT register.
    [[nodiscard]] TRegisterAnswer FindCompaniesByTaxNumber(const std::string& taxNumber);
    /// Asks the company register; with the kind "DS" (tax number) every "SI" is removed from
    /// the text first. The kind itself is not sent.
    [[nodiscard]] TRegisterAnswer SearchCompanyRegister(const std::string& kind,
                                                        const std::string& text);
    /// Asks the EU VAT register about a number with its country prefix; at most one partner,
    /// none for a number the register calls invalid.
    [[nodiscard]] TRegisterAnswer CheckVatEu(const std::string& vatNumber);

    /// The registry check of a partner's tax number: empty when the partner passed, else the
    /// reasons. A failed look-up is logged and gives what was found so far (so an unreachable
    /// register does not stop a sale); `error` receives the failure for the operator.
    [[nodiscard]] std::vector<std::string> CheckPartner(const std::string& taxNumber,
                                                        std::string& error);
    [[nodiscard]] std::vector<std::string> CheckPartner(const std::string& taxNumber) override;

private:
    TPartnerManager& partners_;
    TTableManager& tables_;
    TRegisterSettings settings_;
    TSoapClient soap_;
};

} // namespace vesk
