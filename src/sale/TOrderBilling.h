#pragma once

#include "sale/TSaleCheckout.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace vesk {

class ICheckoutPrompts;
class ICheckoutServices;
class TDocument;
class TOrderClaim;

/// What became of an order that was to be billed.
struct TBillingResult {
    /// The bill's id; 0 when none was saved.
    int BillUniq = 0;
    /// The order as it is stored now when billing failed part-way: the screen shows this
    /// instead of what it had, so the same order is never billed twice.
    std::unique_ptr<TDocument> ReloadedOrder;
    std::vector<std::string> Errors;
    std::vector<std::string> Warnings;
    bool FiscalWarning = false;
    /// Another till is billing the order now, or billed or changed it since this till read
    /// it: nothing was saved here, and `Errors` says which.
    bool OtherTill = false;
};

/// An order (a table's or a named one) becoming a bill: whole, into another document type,
/// or only the rows the guest pays now. The order is saved first, the bill made from the
/// stored order, and the order emptied only when the bill was saved.
class TOrderBilling {
public:
    struct TOptions {
        bool ChooseType = false;   ///< offer the types the order may become
        bool SkipQuestion = false; ///< no "Želiš zaključiti naročilo ...?"
        bool Print = true;
        /// `TOrderVersion::Of` the stored order as this till last read or wrote it; a
        /// stored order that differs from it is not billed.
        std::string StoredVersion;
    };

    /// None is owned; all must outlive this.
    TOrderBilling(ICheckoutServices& services, ICheckoutPrompts& prompts,
                  const TCheckoutSettings& settings);

    /// The whole order becomes a bill.
    [[nodiscard]] TBillingResult OrderToDocument(TDocument& order, const TOptions& options);
    /// The ticked rows become a bill; they leave the order only when the bill was saved.
    /// `order` keeps the other rows and is saved again. `storedVersion` as in `TOptions`.
    [[nodiscard]] TBillingResult PayPart(TDocument& order, const std::string& storedVersion);

private:
    /// Claims a stored order and checks that it is still what this till showed; false (with
    /// the reason in `result`) when another till has it or had it meanwhile.
    [[nodiscard]] bool ClaimUnchanged(const TDocument& order, const std::string& storedVersion,
                                      TOrderClaim& claim, TBillingResult& result);
    /// Empties a table's order for reuse, or closes a named one.
    void EmptyOrder(TDocument& order, TBillingResult& result);
    void Failed(const TDocument& order, TBillingResult& result);

    ICheckoutServices& services_;
    ICheckoutPrompts& prompts_;
    const TCheckoutSettings& settings_;
    TSaleCheckout checkout_;
};

} // namespace vesk
