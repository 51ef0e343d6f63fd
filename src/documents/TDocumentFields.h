#pragma once

#include "data/Money.h"
#include "data/TDateTime.h"
#include "documents/TDocAtt.h"
#include "documents/TDocParam.h"
#include "documents/TDocPartner.h"
#include "documents/TDocTax.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vesk {

/// Status codes the till sets and tests.
enum TDocStatus : std::int16_t {
    kDocStatusOpen = 1,
    kDocStatusCancelled = 2,
    kDocStatusCancellation = 3,
    kDocStatusPaid = 4,
    kDocStatusClosed = 5,
};

/// The plain values of a document: everything but its type, items and the fields whose
/// setters have side effects. Kept apart so that a copy of a document copies all of them.
struct TDocumentFields {
    Money ValueTax;
    Money ValueRetailNoDiscount;
    Money ValueRetail;
    Money ValuePurchase;
    Money ValuePurchaseNoTax;
    Money ValuePurchaseNoTaxCosts;
    Money ValueRetailWithTax;
    Money ValueRetailWithTaxNoDiscount;
    int Uniq = 0;
    std::string BusinessYear;
    /// Copied partner fields; none for a document without a partner.
    std::optional<TDocPartner> Partner;
    TDateTime DateDelivery;
    TDateTime DateExpire;
    TDateTime DatePayed;
    TDateTime DateLastModify;
    std::string Link;
    std::int16_t Status = kDocStatusOpen;
    std::string UserAssignedId;
    std::string UserOwnerId;
    /// Real names of the owner and the assigned user, when their records were loaded.
    std::optional<std::string> UserOwnerName;
    std::optional<std::string> UserAssignedName;
    std::string Notes;
    std::string NotesEx;
    int AutoPaymentMode = 0;
    std::string PaymentTypeDescription;
    std::string EAN;
    std::string Param1, Param2, Param3, Param4, Param5, Param6;
    Money ExtraTransport, ExtraCustoms, ExtraStock, ExtraOther;
    double Discount1 = 0, Discount2 = 0, Discount3 = 0, Discount4 = 0;
    Money DiscountExtra; // percent
    Money ValuePayed;
    int Level = 0;
    bool IsInput = false;
    std::vector<std::string> TransferTo;
    int Nivelacija = 0;
    int PaymentMode = 0;
    Money ValueTaxPurchase;
    std::vector<TDocTax> Taxes;
    std::vector<TDocTax> TaxesReverse;
    int PrintCount = 0;
    int Category = 0;
    std::vector<std::string> Errors;
    std::vector<TDocParam> Params;
    std::string EOR;
    std::string ZOI;
    std::string FursId;
    std::vector<std::string> Warnings;
    bool SkipFurs = false;
    Money ExtraOtherNoTax, ExtraTransportNoTax, ExtraCustomsNoTax, ExtraStockNoTax;
    Money ExtraCustomsTax, ExtraStockTax, ExtraOtherTax, ExtraTransportTax;
    double CostsRatio = 1;
    std::string BankCall;
    std::vector<TDocAtt> Attachments;
    int Version = 0;
};

} // namespace vesk
