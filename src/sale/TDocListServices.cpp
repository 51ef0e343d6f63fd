/*
 * Serves the lists of issued documents and open orders through the till's managers. The journal
 * gives the last closing date; the document manager queries, loads, saves, reverses and deletes
 * documents; the payment manager lists and changes a document's payments. Query results are copied
 * row by row into plain structs. A failed query gives an empty list, and a failed load or save
 * gives null, false or 0.
 */
#include "sale/TDocListServices.h"

#include "config/TAppSettings.h"
#include "data/QueryValues.h"
#include "data/TQuery.h"
#include "data/TTableManager.h"
#include "documents/TDocColumn.h"
#include "documents/TDocManager.h"
#include "documents/TDocument.h"
#include "journal/TPosManager.h"
#include "log/Log.h"
#include "partners/TPartnerManager.h"
#include "partners/TPartnerPaymentManager.h"
#include "printing/TmodMain.h"

namespace vesk {

TDocListServices::TDocListServices(TParts parts)
    : parts_(std::move(parts)) {}

std::string TDocListServices::Login() const {
    // An unset Operator callback gives an empty login, which is used both in the document filter
    // and in logged events.
    return parts_.Operator ? parts_.Operator() : std::string();
}

std::vector<TIssuedDocRow> TDocListServices::IssuedDocuments() {
    std::vector<TIssuedDocRow> rows;
    const auto& server = parts_.Settings->Server;
    const std::string login = Login();
    // The list starts at the last daily close of this login on this workstation and ends at the
    // server's current time, so it holds what was issued since that close.
    const TDateTime from =
        parts_.Journal->GetLastClosingDate(login, parts_.Settings->Session.WorkstationId);
    TListConditions conditions{
        {TDocColumn::DocType, TListCompare::Equal, std::int64_t{server.DefaultDocTypeId}},
        {TDocColumn::DateEntry, TListCompare::GreaterOrEqual, from},
        {TDocColumn::DateEntry, TListCompare::LessOrEqual, parts_.Tables->GetServerTime()},
        {TDocColumn::Status, TListCompare::Less, std::int64_t{kDocStatusClosed}},
    };
    // With CloseDailyForAll set, documents of every operator are listed; otherwise only those
    // entered by the current login.
    if (!server.CloseDailyForAll)
        conditions.emplace_back(TDocColumn::UserEntry, TListCompare::Equal, login);
    auto query = parts_.Documents->View(conditions);
    if (!query)
        return rows;
    for (query->First(); !query->Eof(); query->Next())
        rows.push_back({static_cast<int>(query->AsInt64("ID")), query->AsText("DOC_UNIQ"),
                        query->AsText("FURS_ID"), MoneyOf(*query, "SUM_RETAILTAX")});
    return rows;
}

std::unique_ptr<TDocument> TDocListServices::LoadHeader(int headerId) {
    return parts_.Documents->LoadHeader(headerId);
}

std::unique_ptr<TDocument> TDocListServices::LoadDocument(int headerId) {
    return parts_.Documents->Load(headerId);
}

std::unique_ptr<TDocument> TDocListServices::LoadByNumber(int year, int typeId, int number,
                                                          bool headerOnly) {
    // headerOnly selects LoadHeader instead of the full Load; both look the document up by year,
    // type and number.
    if (headerOnly)
        return parts_.Documents->LoadHeader(year, typeId, number);
    return parts_.Documents->Load(year, typeId, number);
}

int TDocListServices::BusinessYear() {
    return parts_.Documents->GetBusinessYear();
}

int TDocListServices::SaveHeader(TDocument& document) {
    return parts_.Documents->SaveHeader(document);
}

std::optional<TDocPartner> TDocListServices::Partner(int partnerId) {
    const auto partner = parts_.Partners->Load(partnerId);
    if (!partner)
        return std::nullopt;
    return partner->ToDocPartner();
}

int TDocListServices::DefaultPartnerId() {
    return parts_.Documents->DefaultPartnerId();
}

std::vector<TDocPaymentRow> TDocListServices::DocumentPayments(int headerId) {
    std::vector<TDocPaymentRow> rows;
    auto payments = parts_.Payments->ViewDocumentCardPayment(headerId, false);
    if (!payments)
        return rows;
    // Each card payment row keeps its UNIQ, which ChangePaymentMode takes to load the payment
    // again.
    for (payments->First(); !payments->Eof(); payments->Next())
        rows.push_back({static_cast<int>(payments->AsInt64("UNIQ")), payments->AsText("PAYMENT"),
                        static_cast<int>(payments->AsInt64("PAYMENT_MODE")),
                        payments->AsMoney("PAYMENT_VALUE")});
    return rows;
}

std::vector<TPayment> TDocListServices::PaymentModes() {
    return parts_.Documents->PaymentDAL().View(true, parts_.Settings->Server.HideTrr);
}

bool TDocListServices::ChangePaymentMode(int paymentUniq, const TPayment& mode) {
    auto payment = parts_.Payments->Load(paymentUniq);
    if (!payment)
        return false;
    // Both the mode id and its description are copied from `mode`. The result is false when the
    // payment is not found or its save returns 0 or less.
    payment->PaymentMode = mode.Id;
    payment->PaymentModeDescription = mode.Description;
    return parts_.Payments->Save(*payment) > 0;
}

int TDocListServices::Storno(int headerId) {
    return parts_.Documents->Storno(headerId);
}

void TDocListServices::LogEvent(int eventId, const std::string& text, int eventType) {
    parts_.Tables->Log(Login(), eventId, text, {}, eventType);
}

bool TDocListServices::Print(TDocument& document, bool design) {
    // Without a printing module nothing is printed and false is returned; the preview follows the
    // print settings.
    if (!parts_.Printing)
        return false;
    return parts_.Printing->PrintDocument(document, design, false,
                                          parts_.Settings->PrintSettings.Preview);
}

std::vector<TOpenOrderRow> TDocListServices::OpenOrders(const std::string& filter) {
    std::vector<TOpenOrderRow> rows;
    // Open orders are documents of the DefaultSourceDocTypeId type that are still in the open
    // status.
    TListConditions conditions{
        {TDocColumn::Status, TListCompare::Equal, std::int64_t{kDocStatusOpen}},
        {TDocColumn::DocType, TListCompare::Equal,
         std::int64_t{parts_.Settings->Server.DefaultSourceDocTypeId}},
    };
    // The filter is a bound value: what the operator types never becomes query text.
    if (!filter.empty())
        conditions.emplace_back(TDocColumn::NotesEx, TListCompare::Contains, filter);
    // An empty filter lists every open order; otherwise only those whose NotesEx contains the
    // filter.
    auto query = parts_.Documents->View(conditions);
    if (!query)
        return rows;
    for (query->First(); !query->Eof(); query->Next())
        rows.push_back({static_cast<int>(query->AsInt64("ID")), query->AsText("DOC_UNIQ"),
                        MoneyOf(*query, "SUM_RETAILTAX"), query->AsText("DOC_NOTES_EX")});
    return rows;
}

int TDocListServices::NewOrder(const std::string& name) {
    auto order = parts_.Documents->New(parts_.Settings->Server.DefaultSourceDocTypeId, 1);
    if (!order)
        return 0;
    // The order's name goes into NotesEx, the same field that OpenOrders searches and shows.
    order->NotesEx = name;
    const int id = parts_.Documents->Save(order.get(), false, false);
    // A failed save, meaning any result of 0 or below, is reported as 0.
    return id > 0 ? id : 0;
}

bool TDocListServices::DeleteOrder(int headerId) {
    // The whole document is loaded first, because Delete takes a document rather than an id; a
    // missing document gives false.
    auto order = parts_.Documents->Load(headerId);
    if (!order)
        return false;
    return parts_.Documents->Delete(false, false, true, *order);
}

} // namespace vesk
