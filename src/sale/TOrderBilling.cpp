/*
 * Bills an order in a fixed sequence: claim the stored order and check that it still matches what
 * this till showed, store the order, build a bill of the target type from it, then store the bill.
 * After a whole billing the order is emptied or closed; after a part payment the paid rows are
 * removed and the rest is stored. Every checkout step's messages are gathered into one result. A
 * failure after the claim hands back the stored order where there is one.
 */
#include "sale/TOrderBilling.h"

#include "documents/TDocument.h"
#include "log/Log.h"
#include "sale/ICheckoutPrompts.h"
#include "sale/ICheckoutServices.h"
#include "sale/TOrderClaim.h"
#include "sale/TOrderVersion.h"

#include <algorithm>
#include <utility>

namespace vesk {
namespace {

// Merges one checkout step's messages into the billing result; the fiscal warning stays set once
// any step has raised it.
void Take(TCheckoutResult& from, TBillingResult& into) {
    into.Errors.insert(into.Errors.end(), from.Errors.begin(), from.Errors.end());
    into.Warnings.insert(into.Warnings.end(), from.Warnings.begin(), from.Warnings.end());
    into.FiscalWarning = into.FiscalWarning || from.FiscalWarning;
}

} // namespace

bool TOrderBilling::ClaimUnchanged(const TDocument& order, const std::string& storedVersion,
                                   TOrderClaim& claim, TBillingResult& result) {
    // An order never stored is this till's alone.
    if (order.Uniq <= 0)
        return true;
    // Set before the claim, so both refusals below report another till; cleared only when the
    // stored order matches.
    result.OtherTill = true;
    if (!claim.Take(order.Uniq)) {
        LogMessage(TLogLevel::Info, "(OrderToDocument) Order ID=" + std::to_string(order.Uniq)
                                        + " is being billed on another till");
        result.Errors.emplace_back(
            "Naročilo pravkar zaključuje druga blagajna. Poskusi znova čez nekaj trenutkov.");
        return false;
    }
    auto stored = services_.LoadDocument(order.Uniq);
    // A stored order that no longer loads counts as changed, the same as a differing version.
    if (stored && TOrderVersion::Of(*stored) == storedVersion) {
        result.OtherTill = false;
        return true;
    }
    LogMessage(TLogLevel::Info, "(OrderToDocument) Order ID=" + std::to_string(order.Uniq)
                                    + " was changed or billed on another till");
    result.Errors.emplace_back("Naročilo je bilo medtem spremenjeno ali zaključeno na drugi "
                               "blagajni. Prikazano je naročilo, kot je shranjeno zdaj.");
    // The screen replaces its copy with this; it is null when the order could not be loaded.
    result.ReloadedOrder = std::move(stored);
    return false;
}

TOrderBilling::TOrderBilling(ICheckoutServices& services, ICheckoutPrompts& prompts,
                             const TCheckoutSettings& settings)
    : services_(services)
    , prompts_(prompts)
    , settings_(settings)
    , checkout_(services, prompts, settings) {}

// Called whenever a save or conversion fails after the claim: it logs and, for a stored order,
// hands back the order as it is now stored.
void TOrderBilling::Failed(const TDocument& order, TBillingResult& result) {
    LogMessage(TLogLevel::Error, "Nekaj ni šlo v redu... Naročilo ne bo spraznjeno!");
    if (order.Uniq > 0)
        result.ReloadedOrder = services_.LoadDocument(order.Uniq);
}

TBillingResult TOrderBilling::OrderToDocument(TDocument& order, const TOptions& options) {
    TBillingResult result;
    if (!options.SkipQuestion && !prompts_.Confirm("Želiš zaključiti naročilo in izdelati račun?"))
        return result;

    // Without ChooseType the bill gets the configured default type.
    int target = settings_.DefaultDocTypeId;
    if (options.ChooseType) {
        const auto targets = services_.TransferTargets(order.DocTypeId());
        std::vector<std::string> names;
        for (const auto& [id, name] : targets)
            names.push_back(name);
        const auto chosen = prompts_.ChooseOne("Izberi tip dokumenta", names);
        if (!chosen || *chosen >= targets.size()) {
            prompts_.Message("Prenos naročila je bil prekinjen");
            return result;
        }
        // The names were offered in the same order as the targets, so the chosen index maps
        // straight back to the type id.
        target = targets[*chosen].first;
    }
    TOrderClaim claim(services_);
    if (!ClaimUnchanged(order, options.StoredVersion, claim, result))
        return result;

    // The order is stored first, so the bill is built from the stored order and not from the
    // screen's copy.
    checkout_.StampNewOrderItems(order);
    auto saved = checkout_.Finish(order, options.Print);
    Take(saved, result);
    if (!saved.Saved()) {
        Failed(order, result);
        return result;
    }
    auto bill = services_.UseAsType(saved.Uniq, target);
    if (!bill) {
        result.Errors.emplace_back("Računa ni bilo mogoče izdelati iz naročila.");
        Failed(order, result);
        return result;
    }
    // The bill is always printed, whatever `options.Print` said for the order.
    auto billed = checkout_.Finish(*bill, true);
    Take(billed, result);
    if (!billed.Saved()) {
        Failed(order, result);
        return result;
    }
    result.BillUniq = billed.Uniq;
    // Reached only once the bill is saved, so a failed bill leaves the order untouched.
    EmptyOrder(order, result);
    return result;
}

TBillingResult TOrderBilling::PayPart(TDocument& order, const std::string& storedVersion) {
    TBillingResult result;
    std::vector<TOrderRow> rows;
    for (const auto& item : order.Specification())
        rows.push_back({item->Description, item->Qty, item->SumRetailWithTax});
    // No ticked rows, or a cancelled prompt, bills nothing and claims nothing.
    const auto ticked = prompts_.ChooseRows(rows);
    if (!ticked || ticked->empty())
        return result;
    TOrderClaim claim(services_);
    if (!ClaimUnchanged(order, storedVersion, claim, result))
        return result;

    checkout_.StampNewOrderItems(order);
    auto saved = checkout_.Finish(order, false);
    Take(saved, result);
    if (!saved.Saved()) {
        Failed(order, result);
        return result;
    }
    auto bill = services_.UseAsType(saved.Uniq, settings_.DefaultDocTypeId);
    if (!bill) {
        result.Errors.emplace_back("Računa ni bilo mogoče izdelati iz naročila.");
        Failed(order, result);
        return result;
    }
    std::vector<std::unique_ptr<TDocItem>> paid;
    // Ticked indices past the order's last row are left out of the bill.
    for (const std::size_t row : *ticked)
        if (row < order.ItemCount())
            paid.push_back(std::make_unique<TDocItem>(order.Item(row)));
    bill->SetSpecification(std::move(paid));
    bill->RecalcDocValues();
    auto billed = checkout_.Finish(*bill, true);
    Take(billed, result);
    if (!billed.Saved()) {
        // Nothing was paid: the order keeps every row.
        Failed(order, result);
        return result;
    }
    result.BillUniq = billed.Uniq;

    // Rows are deleted from the highest index down, with duplicates removed, so each deletion
    // leaves the indices still to delete unchanged. For example, ticks {1, 3, 3} delete row 3,
    // then row 1.
    std::vector<std::size_t> gone = *ticked;
    std::ranges::sort(gone, std::greater<>());
    gone.erase(std::unique(gone.begin(), gone.end()), gone.end());
    for (const std::size_t row : gone)
        (void)order.DeleteSpecification(row);
    order.RecalcDocValues();
    auto rest = checkout_.Finish(order, false);
    Take(rest, result);
    // The bill stays saved and BillUniq stays set even when storing the rest of the order fails.
    if (!rest.Saved())
        Failed(order, result);
    return result;
}

void TOrderBilling::EmptyOrder(TDocument& order, TBillingResult& result) {
    // A table's order is kept and reset: notes, discounts and extra discount are cleared, the
    // partner goes back to the default, every line is removed, and the whole document is saved.
    if (settings_.Sources == TPosSourceMode::psmTables) {
        order.Notes.clear();
        order.Discount1 = order.Discount2 = order.Discount3 = order.Discount4 = 0;
        order.DiscountExtra = Money();
        order.Partner = services_.Partner(services_.DefaultPartnerId());
        order.ClearSpecifications();
        if (services_.SaveDocument(order, true) <= 0)
            result.Warnings.emplace_back("Naročilo mize ni bilo izpraznjeno.");
        return;
    }
    // Any other order is closed by saving only its header with the closed status.
    order.Status = kDocStatusClosed;
    if (services_.SaveHeader(order) <= 0)
        result.Warnings.emplace_back("Naročilo ni bilo zaprto.");
}

} // namespace vesk
