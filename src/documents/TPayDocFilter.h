#pragma once

#include "data/Money.h"
#include "data/TDateTime.h"

#include <string>
#include <vector>

namespace vesk {

/// Which cash and card payments of sales a day's close (and its trial) reads. Everything is
/// bound as a value; the caller never passes condition text.
struct TPayDocFilter {
    /// Payment date range, both ends included.
    TDateTime From;
    TDateTime To;
    /// Above 0: only documents of this type (or of type 0).
    int DocTypeId = 0;
    /// Not empty: only payments owned by this login.
    std::string UserOwner;
};

/// One cash or card payment of an open sale document, with the document's totals.
struct TPayDocRow {
    int PaymentUniq = 0;
    int HeaderId = 0;
    std::string DocUniq;
    int PaymentMode = 0;
    std::string PaymentModeName;
    std::string Params; ///< "CASH" or "CREDIT_CARD"
    bool Outgoing = false;
    Money Value;
    Money SumRetailTax;
    Money SumPayed;
    TDateTime PaymentDate;
};

/// The cash or card payments of one payment mode and direction, summed.
struct TPayDocGroup {
    int PaymentMode = 0;
    bool Outgoing = false;
    std::string PaymentModeName;
    std::string Params; ///< "CASH" or "CREDIT_CARD"
    Money Value;        ///< negative for money paid back
};

/// The stored VAT breakdown of one document and its cash and card payments inside a period.
struct TDocTaxShareRow {
    int HeaderId = 0;
    std::string DocUniq;
    std::string FursId;
    Money SumRetailTax;
    Money BaseNone;
    Money BaseLo;
    Money BaseHi;
    Money TaxLo;
    Money TaxHi;
    /// Money received minus money paid back, cash and card only, dated inside the period.
    Money PaidInPeriod;
};

/// What a close reads, from one statement: the payments it takes and, once each in the order
/// the payments first name them, the documents they pay with their VAT breakdown.
struct TPayDocShares {
    std::vector<TPayDocRow> Payments;
    std::vector<TDocTaxShareRow> Documents;
};

} // namespace vesk
