/*
 * Carries out the checkout's requests through the managers held in TParts. It reads settings and
 * payment modes, loads and creates documents, saves a document with or without its payments, and
 * prints receipts and order tickets. It also notifies the web-shop cache, the customer display and
 * the stay hook. Most methods forward to one manager; RecordPayments does the real work, and
 * SaveWithPayments hands it to the document manager as the step run for the saved document.
 * Printing, Mqtt, Operator and CloseStay are checked before use; the other parts are dereferenced
 * without a check and must be set.
 */
#include "sale/TCheckoutServices.h"

#include "config/TAppSettings.h"
#include "data/TDataset.h"
#include "data/TTableManager.h"
#include "documents/TDocManager.h"
#include "documents/TDocument.h"
#include "log/Log.h"
#include "messaging/TMqttManager.h"
#include "partners/TPartnerManager.h"
#include "partners/TPartnerPaymentManager.h"
#include "printing/TmodMain.h"

#include <stdexcept>

namespace vesk {

TCheckoutServices::TCheckoutServices(TParts parts)
    : parts_(std::move(parts)) {}

TCheckoutSettings TCheckoutServices::ReadSettings(const TAppSettings& settings,
                                                  TTableManager& tables, bool fiscalActive) {
    TCheckoutSettings checkout;
    const auto& server = settings.Server;
    checkout.DefaultDocTypeId = server.DefaultDocTypeId;
    checkout.OrderDocTypeId = server.DefaultSourceDocTypeId;
    checkout.DefaultPaymentType = server.DefaultPaymentType;
    checkout.SkipPayments = server.SkipPayments;
    checkout.LowTaxForServices = server.LowTaxForServices;
    checkout.BillPartGroup = server.BillPartGroup;
    checkout.WorkDocOnlyDiff = server.WorkDocOnlyDiff;
    checkout.Sources = server.PosSourcesMode;
    checkout.PreviewReceipt = settings.PrintSettings.PreviewReicept;
    checkout.PosPrinterOrder = settings.PrintSettings.PosPrinterOrder;
    checkout.PosPrinterOrder2 = settings.PrintSettings.PosPrinterOrder2;
    checkout.UseWebShop = settings.Session.UseWebShop;
    // A non-empty LED_TOTALTEXT replaces the default caption "TOTAL"; an empty result keeps it.
    // PaymentRetries is not read here and keeps its default of 4.
    const std::string totalText = tables.GetVariable("LED_TOTALTEXT", true);
    if (!totalText.empty())
        checkout.TotalText = totalText;
    checkout.FiscalWarnings = fiscalActive;
    return checkout;
}

std::vector<TPayment> TCheckoutServices::PaymentModes() {
    return parts_.Documents->PaymentDAL().View(true, parts_.Settings->Server.HideTrr);
}

TDateTime TCheckoutServices::ServerTime() {
    return parts_.Tables->GetServerTime();
}

double TCheckoutServices::LowerTaxRate() {
    return parts_.Tables->TaxLo();
}

std::optional<TDocPartner> TCheckoutServices::Partner(int partnerId) {
    const auto partner = parts_.Partners->Load(partnerId);
    if (!partner)
        return std::nullopt;
    return partner->ToDocPartner();
}

int TCheckoutServices::DefaultPartnerId() {
    return parts_.Documents->DefaultPartnerId();
}

std::string TCheckoutServices::Operator() {
    // An unset Operator callback gives an empty name, since calling an empty std::function would
    // throw.
    return parts_.Operator ? parts_.Operator() : "";
}

int TCheckoutServices::SaveDocument(TDocument& document, bool rewrite) {
    return parts_.Documents->Save(&document, rewrite, false);
}

int TCheckoutServices::SaveWithPayments(TDocument& document, bool rewrite,
                                        const std::vector<TSalePayment>& payments, int attempts) {
    // The payments are recorded by a callback that the document manager gets with the saved
    // document. It refers to `payments` by reference, so it is only valid while this call runs.
    return parts_.Documents->Save(
        &document, rewrite, false,
        [this, &payments](const TDocument& saved) { return RecordPayments(saved, payments); },
        attempts);
}

bool TCheckoutServices::RecordPayments(const TDocument& document,
                                       const std::vector<TSalePayment>& payments) {
    TPartnerPaymentManager& manager = *parts_.Payments;
    // A document saved again gets its payments anew; the earlier ones keep their rows at 0.
    if (document.Uniq > 0 && !manager.DeleteForDoc(document.Uniq))
        return false;
    // BusinessYear is text. When it does not start with a number, std::stoi throws and the year of
    // the document's date is used instead: "2023" gives 2023, and "" gives the date's year.
    int year = 0;
    try {
        year = std::stoi(document.BusinessYear);
    } catch (const std::exception&) {
        year = document.DateDocument().Year();
    }
    // Only the first payment carries the document's VAT, so the VAT is counted once. A bill with
    // VAT 9, paid 30 in cash and 20 by card, gets Tax 9 on the cash row and 0 on the card row.
    bool first = true;
    for (const TSalePayment& entered : payments) {
        auto payment = manager.New(TPaymentType::ptIncoming);
        // A failed creation or save stops at once with false; payments saved before it are not
        // removed here.
        if (!payment)
            return false;
        payment->PaymentMode = entered.ModeId;
        payment->Params = entered.Params;
        payment->Value = entered.Value;
        payment->Tax = first ? document.ValueTax : Money();
        payment->BusinessYear = year;
        payment->Status = kPaymentPaid;
        // Each payment loads its own partner record; a document without a partner leaves it null.
        payment->Partner = document.Partner ? parts_.Partners->Load(document.Partner->Id) : nullptr;
        payment->Notes = "Plačilo dok.: " + document.DocUniqId();
        payment->LinkedDocUniq = document.Uniq;
        payment->Sklic = document.Call00();
        LogMessage(TLogLevel::Info, "Saving payment...");
        if (manager.Save(*payment, false) <= 0)
            return false;
        first = false;
    }
    return true;
}

int TCheckoutServices::SaveHeader(TDocument& document) {
    return parts_.Documents->SaveHeader(document);
}

std::vector<std::pair<int, std::string>>
TCheckoutServices::BillingPartners(const std::string& group) {
    std::vector<std::pair<int, std::string>> partners;
    const auto rows = parts_.Partners->ViewGroup({}, group, !group.empty(), true, false, 0);
    // A failed view, or one without ID or NAME columns, gives an empty list rather than an error.
    if (!rows)
        return partners;
    const auto id = rows->FindColumn("ID");
    const auto name = rows->FindColumn("NAME");
    if (!id || !name)
        return partners;
    for (std::size_t row = 0; row < rows->RowCount(); ++row)
        partners.emplace_back(static_cast<int>(rows->At(row, *id).AsInt64()),
                              rows->At(row, *name).AsText());
    return partners;
}

std::unique_ptr<TDocument> TCheckoutServices::UseAsType(int headerId, int newType) {
    return parts_.Documents->UseAsType(headerId, newType, true, false);
}

std::vector<std::pair<int, std::string>> TCheckoutServices::TransferTargets(int typeId) {
    std::vector<std::pair<int, std::string>> targets;
    for (const auto& type : parts_.Documents->GetDocumentTransfers(typeId))
        targets.emplace_back(type->Id, type->Description);
    return targets;
}

std::unique_ptr<TDocument> TCheckoutServices::LoadDocument(int headerId) {
    return parts_.Documents->Load(headerId);
}

std::unique_ptr<TDocument> TCheckoutServices::NewDocument(int typeId) {
    // A new document starts with the same partner that DefaultPartnerId reports.
    return parts_.Documents->New(typeId, parts_.Documents->DefaultPartnerId());
}

std::unique_ptr<TDocument> TCheckoutServices::LoadByLink(int typeId, const std::string& link) {
    return parts_.Documents->Load(typeId, link);
}

bool TCheckoutServices::ClaimOrder(int headerId) {
    return parts_.Documents->ClaimOrder(headerId);
}

void TCheckoutServices::ReleaseOrder(int headerId) {
    parts_.Documents->ReleaseOrder(headerId);
}

void TCheckoutServices::PrintDocument(TDocument& document, bool preview) {
    // Without a printing module, printing is skipped silently. With one, a failed print throws, so
    // the caller sees it as an exception rather than as a return value.
    if (!parts_.Printing)
        return;
    if (!parts_.Printing->PrintDocument(document, false, false, preview))
        throw std::runtime_error("the receipt was not printed");
}

void TCheckoutServices::PrintOrderTicket(TDocument& ticket, const std::string& printer) {
    if (!parts_.Printing)
        return;
    const auto& print = parts_.Settings->PrintSettings;
    // Order tickets go to the named printer with the configured print order and the preview
    // setting; receipts take their preview from the caller instead.
    if (!parts_.Printing->PrintDocument(ticket, false, printer,
                                        static_cast<int>(print.DefaultPrintOrder), false,
                                        print.Preview))
        throw std::runtime_error("the order ticket for " + printer + " was not printed");
}

void TCheckoutServices::StockChanged(const std::vector<int>& productIds) {
    // Each product is queued in the table manager's cache as an updated item; the results of
    // AddIdToCache are ignored.
    for (const int id : productIds)
        (void)parts_.Tables->AddIdToCache(id, TWebShopCategory::catItem, TWebShopAction::wsaUpdate,
                                          true);
}

void TCheckoutServices::SendToDisplay(
    const std::vector<std::pair<std::string, std::string>>& lines) {
    // The display is addressed by the session's display name. Without the messaging manager
    // nothing is sent, and the send result is ignored.
    if (parts_.Mqtt)
        (void)parts_.Mqtt->SendShowMessage(parts_.Settings->Session.MqttDisplayName, lines);
}

void TCheckoutServices::CloseStayOf(const TDocument& document) {
    // Does nothing when no stay hook was given.
    if (parts_.CloseStay)
        parts_.CloseStay(document);
}

} // namespace vesk
