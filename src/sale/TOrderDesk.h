#pragma once

#include "sale/TOrderBilling.h"
#include "sale/TSaleCheckout.h"

#include <memory>
#include <string>

namespace vesk {

class ICheckoutPrompts;
class ICheckoutServices;
class TDocument;

/// What the sale screen does with orders: a table's order opened, the working order saved
/// with its kitchen and bar tickets, items moved onto a table, the order paid in part or
/// billed. Several tills work on one order in turn; the desk remembers what the stored order
/// looked like when this till read or wrote it, so rows another till added are kept when
/// this till saves, and an order billed elsewhere is never billed again.
class TOrderDesk {
public:
    /// None is owned; all must outlive the desk.
    TOrderDesk(ICheckoutServices& services, ICheckoutPrompts& prompts,
               const TCheckoutSettings& settings);

    /// The table's stored order, or a new one of the order type linked to it; `Param6`
    /// names the table. Null (logged) without an order type.
    [[nodiscard]] std::unique_ptr<TDocument> OpenTable(int sourceId,
                                                       const std::string& description);
    /// A stored order (a named one) by its id; null when there is none.
    [[nodiscard]] std::unique_ptr<TDocument> OpenOrder(int headerId);
    /// "Prenesi na naročilo": copies of the current items go onto the table's stored order,
    /// or the current document becomes the table's new order. The order to work on.
    [[nodiscard]] std::unique_ptr<TDocument> MoveToOrder(const TDocument& current, int sourceId,
                                                         const std::string& description);
    /// Saves the working order and prints the tickets of what is new on it. When another
    /// till saved the order meanwhile, its rows are taken with this till's new ones (a
    /// warning says so). Not saved while another till bills it.
    [[nodiscard]] TCheckoutResult SaveOrder(TDocument& order);
    /// The whole order becomes a bill (see `TOrderBilling::OrderToDocument`).
    [[nodiscard]] TBillingResult Bill(TDocument& order, TOrderBilling::TOptions options);
    /// The ticked rows become a bill.
    [[nodiscard]] TBillingResult PayPart(TDocument& order);

    /// What the stored working order looked like when last read or written here.
    [[nodiscard]] const std::string& StoredVersion() const { return version_; }

private:
    void Remember(int headerId);
    void AfterBilling(TDocument& order, TBillingResult& result);
    /// A new table order whose table got a stored order meanwhile becomes that order with
    /// this till's rows added.
    void AdoptStoredTableOrder(TDocument& order, TCheckoutResult& result);

    ICheckoutServices& services_;
    ICheckoutPrompts& prompts_;
    const TCheckoutSettings& settings_;
    std::string version_;
};

} // namespace vesk
