#pragma once

#include "data/Money.h"
#include "data/TDateTime.h"

#include <string>

namespace vesk {

/// A partner payment as the document rules need it: what a cancellation or a bill takes
/// over from the payments of another document (a row of `payments`).
struct TDocPaymentRecord {
    int Uniq = 0; // row id; 0 for a payment not saved yet
    int BusinessYear = 0;
    bool Outgoing = false;
    int Status = 1;
    std::string UserOwner;
    std::string Sklic; // document number the payment belongs to
    std::string Name;
    TDateTime DateEntry;
    TDateTime DatePayment;
    Money Value;
    Money Tax;
    int PaymentMode = 0;
    int PartnerId = 0;
    int Link = 0; // header id of the document
    std::string Notes;
};

} // namespace vesk
