#pragma once

#include "documents/TPayment.h"
#include "sale/IDocListServices.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace vesk {

/// The questions the lists of issued documents and open orders put to the operator; the
/// till answers them with its dialogs, tests from a script.
class IDocListPrompts {
public:
    virtual ~IDocListPrompts() = default;

    [[nodiscard]] virtual bool Confirm(const std::string& text) = 0;
    virtual void Message(const std::string& text) = 0;
    /// The partner entry ("Vpis kupca"): nullopt when cancelled, else the chosen partner's
    /// id (0 when the operator confirmed without one).
    [[nodiscard]] virtual std::optional<int> ChooseCustomer(const std::string& title) = 0;
    /// "Izberi plačilo": the index of the chosen payment; nullopt when cancelled.
    [[nodiscard]] virtual std::optional<std::size_t>
    ChooseDocumentPayment(const std::vector<TDocPaymentRow>& payments) = 0;
    /// The payment dialog with `current` as its remainder line and `preselectedId` chosen;
    /// the chosen mode's id, nullopt when cancelled.
    [[nodiscard]] virtual std::optional<int> ChoosePaymentMode(const std::vector<TPayment>& modes,
                                                               int preselectedId,
                                                               const std::string& current) = 0;
    /// A text dialog; nullopt when cancelled.
    [[nodiscard]] virtual std::optional<std::string> EditText(const std::string& title,
                                                              const std::string& text) = 0;
};

} // namespace vesk
