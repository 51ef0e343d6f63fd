#include "partners/TPartnerPaymentDAL.h"

#include "data/ExecQuery.h"
#include "data/SqlText.h"
#include "data/TDbConnection.h"
#include "documents/DocSqlValues.h"
#include "log/Log.h"

#include <algorithm>

namespace vesk {
namespace {

/// How often a payment id drawn as "largest + 1" is drawn again after another till took it.
constexpr int kMaxIdAttempts = 50;

} // namespace

TPartnerPaymentDAL::TPartnerPaymentDAL(TDbConnection& connection)
    : connection_(connection) {}

std::vector<TDocPaymentRecord> TPartnerPaymentDAL::LoadForDocument(int headerId) {
    std::vector<TDocPaymentRecord> payments;
    auto query = NewQuery("DocPayments", &connection_,
                          "SELECT * FROM payments WHERE LINK = :LINK ORDER BY UNIQ");
    query->SetParam("LINK", headerId);
    if (!ExecQueryParam(query.get()))
        return payments;
    for (query->First(); !query->Eof(); query->Next()) {
        TDocPaymentRecord payment;
        payment.Uniq = static_cast<int>(query->AsInt64("UNIQ"));
        payment.BusinessYear = static_cast<int>(query->AsInt64("BUSINESS_YEAR"));
        payment.Outgoing = query->AsText("OUTGOING") == "1";
        payment.Status = static_cast<int>(query->AsInt64("STATUS"));
        payment.UserOwner = query->AsText("USER_OWNER");
        payment.Sklic = query->AsText("SKLIC");
        payment.Name = query->AsText("NAME");
        payment.DateEntry = DateTimeOf(*query, "DATE_ENTRY");
        payment.DatePayment = DateTimeOf(*query, "DATE_PAYMENT");
        payment.Value = MoneyOf(*query, "PAYMENT_VALUE");
        payment.Tax = MoneyOf(*query, "PAYMENT_TAX");
        payment.PaymentMode = static_cast<int>(query->AsInt64("PAYMENT_MODE"));
        payment.PartnerId = static_cast<int>(query->AsInt64("PARTNER_ID"));
        payment.Link = static_cast<int>(query->AsInt64("LINK"));
        payment.Notes = query->AsText("NOTES");
        payments.push_back(std::move(payment));
    }
    return payments;
}

bool TPartnerPaymentDAL::Insert(TDocPaymentRecord& payment) {
    auto max = NewQuery("SavePayment", &connection_, "SELECT COALESCE(MAX(UNIQ), 0) FROM payments");
    auto insert = NewQuery(
        "SavePayment", &connection_,
        "INSERT INTO payments (UNIQ, ID, BUSINESS_YEAR, OUTGOING, STATUS, USER_OWNER, SKLIC, "
        "NAME, DATE_ENTRY, DATE_PAYMENT, PAYMENT_VALUE, PAYMENT_TAX, PAYMENT_MODE, PARTNER_ID, "
        "LINK, NOTES) VALUES (:UNIQ, :UNIQ, :BUSINESS_YEAR, :OUTGOING, :STATUS, :USER_OWNER, "
        ":SKLIC, :NAME, :DATE_ENTRY, :DATE_PAYMENT, :VALUE, :TAX, :MODE, :PARTNER_ID, :LINK, "
        ":NOTES)");
    insert->SetParam("BUSINESS_YEAR", payment.BusinessYear);
    insert->SetParam("OUTGOING", SqlBool(payment.Outgoing));
    insert->SetParam("STATUS", payment.Status);
    insert->SetParam("USER_OWNER", payment.UserOwner);
    insert->SetParam("SKLIC", payment.Sklic);
    insert->SetParam("NAME", payment.Name);
    BindDateTime(*insert, "DATE_ENTRY", payment.DateEntry);
    BindDateTime(*insert, "DATE_PAYMENT", payment.DatePayment);
    BindMoney(*insert, "VALUE", payment.Value);
    BindMoney(*insert, "TAX", payment.Tax);
    insert->SetParam("MODE", payment.PaymentMode);
    insert->SetParam("PARTNER_ID", payment.PartnerId);
    insert->SetParam("LINK", payment.Link);
    insert->SetParam("NOTES", payment.Notes);
    // The id is "largest + 1" without a lock: another till may take it first, so the row is
    // inserted, never replaced, and a taken id is drawn again.
    int candidate = 0;
    for (int attempt = 0; attempt < kMaxIdAttempts; ++attempt) {
        if (!ExecQueryParam(max.get()))
            return false;
        candidate = std::max(candidate + 1, static_cast<int>(max->AsInt64(std::size_t{0})) + 1);
        insert->SetParam("UNIQ", candidate);
        if (ExecQueryParam(insert.get())) {
            payment.Uniq = candidate;
            return true;
        }
        if (insert->LastErrorKind() != TDbErrorKind::DuplicateKey)
            return false;
    }
    LogMessage(4, "(SavePayment) No free payment id found");
    return false;
}

Money TPartnerPaymentDAL::SumForDocument(int headerId) {
    auto query = NewQuery(
        "PaymentsSumForDoc", &connection_,
        "SELECT COALESCE(SUM(PAYMENT_VALUE), 0) AS PAYED FROM payments WHERE LINK = :LINK");
    query->SetParam("LINK", headerId);
    if (!ExecQueryParam(query.get()) || query->RowCount() == 0)
        return {};
    return MoneyOf(*query, "PAYED");
}

} // namespace vesk
