/*
 * Finishes a sale in a fixed order. It resets the paid value, may lower the tax, stamps the dates,
 * fills in the partner and asks for a billing partner, collects the payments, then saves the
 * document in one service call. Each cancelled question or failed save returns early. `AfterSave`
 * runs only for a stored document; it prints the receipt or order tickets, reports stock changes,
 * shows the total on the customer display and closes the stay. `StampNewOrderItems` is a separate
 * public call for order documents.
 */
#include "sale/TSaleCheckout.h"

#include "documents/TDocument.h"
#include "log/Log.h"
#include "sale/ICheckoutPrompts.h"
#include "sale/ICheckoutServices.h"
#include "sale/TCustomerDisplay.h"
#include "sale/TOrderTickets.h"
#include "sale/TPaymentEntry.h"

#include <charconv>
#include <exception>
#include <optional>

namespace vesk {
namespace {

// Puts a newline only between texts, never before the first; {"a","b"} gives "a\nb" and an empty
// vector gives an empty string.
std::string Joined(const std::vector<std::string>& texts) {
    std::string joined;
    for (const auto& text : texts)
        joined += (joined.empty() ? "" : "\n") + text;
    return joined;
}

// A document without a type counts as leaving stock unchanged, so it triggers no webshop notice.
bool ChangesStock(const TDocument& document) {
    const TDocType* type = document.DocType();
    return type != nullptr && type->StockInfluence != TDocStockInfluence::dsiNoInfluence;
}

} // namespace

TSaleCheckout::TSaleCheckout(ICheckoutServices& services, ICheckoutPrompts& prompts,
                             const TCheckoutSettings& settings)
    : services_(services)
    , prompts_(prompts)
    , settings_(settings) {}

void TSaleCheckout::StampNewOrderItems(TDocument& document) {
    // Only documents of the configured order type are stamped; an `OrderDocTypeId` of 0 or less
    // turns stamping off.
    if (settings_.OrderDocTypeId <= 0 || document.DocTypeId() != settings_.OrderDocTypeId)
        return;
    // Time and login are read once, so every new line in one call gets the same pair; lines not
    // marked `IsNew` keep their earlier stamp.
    const TDateTime now = services_.ServerTime();
    const std::string login = services_.Operator();
    for (std::size_t i = 0; i < document.ItemCount(); ++i) {
        TDocItem& item = document.Item(i);
        if (item.IsNew) {
            item.LotDate1 = now;
            item.SerialNumber = login;
        }
    }
}

void TSaleCheckout::OfferLowerTax(TDocument& document) {
    if (!settings_.LowTaxForServices || document.ValueRetailWithTax == Money())
        return;
    const Money services = document.ValueRetailWithTaxServices();
    const Money goods = document.ValueRetailWithTaxMaterials();
    // Asks only when services exceed goods and some goods exist: services 30 and goods 20 ask,
    // services 20 and goods 30 do not, and goods 0 (all services) never asks.
    if (services <= goods || goods == Money())
        return;
    if (!prompts_.Confirm("Na dokumentu je več storitev, kot pa blaga.\n\r\n\rŽeliš uporabiti "
                          "nižji DDV za cel račun?"))
        return;
    const double lower = services_.LowerTaxRate();
    // Every line gets the lower rate, goods included. Recalculating afterwards updates
    // `ValueRetailWithTax`, which `Finish` later hands to payment collection.
    for (std::size_t i = 0; i < document.ItemCount(); ++i)
        document.Item(i).Tax = lower;
    document.RecalcDocValues();
}

bool TSaleCheckout::ChooseBillingPartner(TDocument& document) {
    bool needed = false;
    // A line without a product never requires a billing partner.
    for (const auto& item : document.Specification())
        needed = needed || (item->Product && item->Product->Param2 == "1");
    if (!needed)
        return true;
    const auto partner = prompts_.ChoosePartner("Izberi partnerja", settings_.BillPartGroup);
    if (!partner)
        return false;
    // The chosen partner's id is stored as decimal text.
    document.Param1 = std::to_string(*partner);
    return true;
}

TCheckoutResult TSaleCheckout::Finish(TDocument& document, bool print, bool rewrite) {
    LogMessage(TLogLevel::Info, "Start SaveDocCoreDoc");
    TCheckoutResult result;
    // `ValuePayed` only holds the sum of the payments while the save runs; it is zeroed again
    // after the save.
    document.ValuePayed = Money();
    OfferLowerTax(document);

    // One server time serves the document, modification and delivery dates, so all three match.
    const TDateTime now = services_.ServerTime();
    document.SetDateDocument(now);
    document.DateLastModify = now;
    document.DateDelivery = now;

    // The default partner fills a missing partner or one with a non-positive id before the
    // billing-partner question.
    if (!document.Partner || document.Partner->Id <= 0)
        document.Partner = services_.Partner(services_.DefaultPartnerId());
    if (!ChooseBillingPartner(document)) {
        result.Cancelled = true;
        LogMessage(TLogLevel::Info, "Save quitted.");
        return result;
    }

    std::vector<TSalePayment> payments;
    const bool withPayments = document.Has(TDocumentProperty::dpPayment);
    if (withPayments) {
        LogMessage(TLogLevel::Info, "Start payments");
        TPaymentEntry entry(
            prompts_, services_.PaymentModes(),
            {document.Uniq == 0 ? settings_.DefaultPaymentType : document.AutoPaymentMode,
             settings_.SkipPayments});
        auto collected = entry.Collect(document.ValueRetailWithTax);
        if (!collected) {
            result.Cancelled = true;
            LogMessage(TLogLevel::Info, "Save quitted.");
            return result;
        }
        payments = std::move(*collected);
        // A mode of 0 from the entry leaves the document's stored mode unchanged.
        if (entry.AutoPaymentMode() != 0)
            document.AutoPaymentMode = entry.AutoPaymentMode();
        for (const auto& payment : payments)
            document.ValuePayed += payment.Value;
    }
    LogMessage(TLogLevel::Info, "Selected payments");
    LogMessage(TLogLevel::Info, "Saving document...");

    try {
        // The payments are part of the sale: written in its transaction, so a document is
        // never stored without them (a failure leaves the sale on the screen instead).
        result.Uniq = withPayments ? services_.SaveWithPayments(document, rewrite, payments,
                                                                1 + settings_.PaymentRetries)
                                   : services_.SaveDocument(document, rewrite);
    } catch (const std::exception& error) {
        LogMessage(TLogLevel::Info, std::string("(SaveDocCore) Saving error: ") + error.what());
        document.Errors.emplace_back(error.what());
        // A thrown save becomes an error text with id 0, so the check below stops the sale there.
        result.Uniq = 0;
    }
    document.ValuePayed = Money();

    // Errors recorded by the save without throwing also count as failure. When no error text
    // exists but the id is not positive, a generic message is added, so `Saved()` stays false and
    // `Errors` is never empty.
    if (!document.Errors.empty() || result.Uniq <= 0) {
        // A sale that was not stored is not paid, printed or shown: it stays on the screen.
        result.Errors = document.Errors;
        if (result.Errors.empty())
            result.Errors.emplace_back("Račun ni bil shranjen.");
        result.Uniq = 0;
        LogMessage(TLogLevel::Info, "Document has errors: " + Joined(result.Errors));
        return result;
    }
    AfterSave(document, print, result);
    return result;
}

void TSaleCheckout::AfterSave(TDocument& document, bool print, TCheckoutResult& result) {
    LogMessage(TLogLevel::Info, "Document saved.");
    // Warnings raise the fiscal flag only when `FiscalWarnings` is set.
    result.FiscalWarning = !document.Warnings.empty() && settings_.FiscalWarnings;
    LogMessage(TLogLevel::Info, "Documet saved: " + std::to_string(result.Uniq));

    if (document.Has(TDocumentProperty::dpPayment))
        LogMessage(TLogLevel::Info, "Processing payments...");
    if (print) {
        // A print failure does not undo the save; it becomes a warning on a result that still
        // counts as saved.
        try {
            Print(document);
        } catch (const std::exception& error) {
            LogMessage(TLogLevel::Error, std::string("Print error: ") + error.what());
            result.Warnings.emplace_back(std::string("Račun je shranjen, tiskanje ni uspelo: ")
                                         + error.what());
        }
        // The webshop hears of stock changes only when printing was requested. It gets one id per
        // line with a positive product id, so a product on two lines appears twice.
        if (settings_.UseWebShop && ChangesStock(document)) {
            std::vector<int> products;
            for (const auto& item : document.Specification())
                if (item->ProductId > 0)
                    products.push_back(item->ProductId);
            services_.StockChanged(products);
            LogMessage(TLogLevel::Info, "Webshop processing...");
        }
    }
    // The total is shown and the stay closed whether or not printing was requested.
    services_.SendToDisplay(
        TCustomerDisplay::ForTotal(settings_.TotalText, document.ValueRetailWithTax));
    services_.CloseStayOf(document);
    LogMessage(TLogLevel::Info, "End SaveDocCore");
}

void TSaleCheckout::Print(TDocument& document) {
    LogMessage(TLogLevel::Info, "Printing...");
    const int type = document.DocTypeId();
    // The default type prints its receipt, with the configured preview, unless the document
    // carries `dpNoPrint`; order tickets are never printed for it.
    if (type == settings_.DefaultDocTypeId) {
        if (!document.Has(TDocumentProperty::dpNoPrint))
            services_.PrintDocument(document, settings_.PreviewReceipt);
        return;
    }
    // Only the order type prints tickets, split per printer. The loader lets the split read the
    // bill-of-materials documents by id. Any other type prints nothing.
    if (settings_.OrderDocTypeId <= 0 || type != settings_.OrderDocTypeId)
        return;
    const auto tickets = TOrderTickets::Split(
        document,
        {settings_.PosPrinterOrder, settings_.PosPrinterOrder2, settings_.WorkDocOnlyDiff},
        [this](int bomId) { return services_.LoadDocument(bomId); });
    for (const auto& ticket : tickets)
        services_.PrintOrderTicket(*ticket.Document, ticket.Printer);
}

} // namespace vesk
