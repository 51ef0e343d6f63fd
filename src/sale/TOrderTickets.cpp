/*
 * Splits an order into printer tickets, each a clone of the order cut down to the rows one printer
 * gets, with empty tickets dropped. Split first checks whether any row needs the second printer or
 * has a bill of materials. If none does, one ticket holds every row. Otherwise the first ticket
 * gets the other rows, and the second gets the second-printer rows plus the matching components of
 * each bill of materials, loaded through the caller's loader.
 */
#include "sale/TOrderTickets.h"

#include "documents/TDocument.h"
#include "log/Log.h"

#include <algorithm>
#include <utility>

namespace vesk {
namespace {

const std::string& TypeParams(const TDocItem& item) {
    // Static, so a reference to it stays valid for items without a product.
    static const std::string none;
    return item.Product ? item.Product->TypeParams : none;
}

bool IsSecond(const TDocItem& item) {
    return TOrderTickets::IsSecondPrinterItem(TypeParams(item));
}

/// A copy of the order that keeps the items `keep` accepts.
template <typename Keep>
std::unique_ptr<TDocument> CopyKeeping(const TDocument& order, bool onlyNew, Keep keep) {
    // The whole order is cloned so its header travels with the ticket; only the specification is
    // then replaced.
    auto copy = order.Clone();
    std::vector<std::unique_ptr<TDocItem>> kept;
    for (auto& item : copy->TakeSpecification())
        if ((!onlyNew || item->IsNew) && keep(*item))
            kept.push_back(std::move(item));
    copy->SetSpecification(std::move(kept));
    return copy;
}

void AddIfNotEmpty(std::vector<TOrderTicket>& tickets, std::string printer,
                   std::unique_ptr<TDocument> ticket) {
    if (ticket->ItemCount() > 0)
        tickets.push_back({std::move(printer), std::move(ticket)});
}

} // namespace

bool TOrderTickets::IsSecondPrinterItem(const std::string& typeParams) {
    return typeParams.find("PRINT_SEC") != std::string::npos;
}

std::vector<TOrderTicket> TOrderTickets::Split(const TDocument& order, const TRules& rules,
                                               const TBomLoader& loadBom) {
    std::vector<TOrderTicket> tickets;
    if (rules.Printer.empty() || order.ItemCount() == 0 || order.Has(TDocumentProperty::dpNoPrint))
        return tickets;
    // Without a second printer the split still happens, as two separate tickets for the first
    // printer.
    const std::string& second = rules.SecondPrinter.empty() ? rules.Printer : rules.SecondPrinter;

    bool split = false;
    for (std::size_t i = 0; i < order.ItemCount(); ++i) {
        const TDocItem& item = order.Item(i);
        LogMessage(TLogLevel::Debug, "Doc.Specification[" + std::to_string(i)
                                         + "].Product.TypeParams: " + TypeParams(item));
        // A bill of materials alone forces the split, even when none of its components is a
        // second-printer item, and every row counts here, not only new ones.
        split = split || IsSecond(item) || item.BillOfMaterials > 0;
    }
    if (!split) {
        AddIfNotEmpty(tickets, rules.Printer,
                      CopyKeeping(order, rules.OnlyNewItems, [](const TDocItem&) { return true; }));
        return tickets;
    }

    AddIfNotEmpty(tickets, rules.Printer,
                  CopyKeeping(order, rules.OnlyNewItems,
                              [](const TDocItem& item) { return !IsSecond(item); }));

    auto ticketTwo =
        CopyKeeping(order, rules.OnlyNewItems, [](const TDocItem& item) { return IsSecond(item); });
    // The drinks of a menu: the components of each bill of materials that belong to the
    // second printer, in the quantity the order asks for.
    for (std::size_t i = 0; i < order.ItemCount(); ++i) {
        const TDocItem& item = order.Item(i);
        // Rows without a bill of materials, old rows when only new ones print, and an empty loader
        // add nothing.
        if (item.BillOfMaterials <= 0 || (rules.OnlyNewItems && !item.IsNew) || !loadBom)
            continue;
        const auto bom = loadBom(item.BillOfMaterials);
        if (!bom)
            continue;
        for (const auto& component : bom->Specification())
            if (IsSecond(*component)) {
                auto copy = std::make_unique<TDocItem>(*component);
                // Scaled by the ordered quantity: a menu ordered 3 times with a component of
                // quantity 1 puts 3 on the ticket.
                copy->Qty = component->Qty * item.Qty;
                copy->IsNew = item.IsNew;
                (void)ticketTwo->AddSpecification(std::move(copy));
            }
    }
    AddIfNotEmpty(tickets, second, std::move(ticketTwo));
    return tickets;
}

} // namespace vesk
