/*
 * Implements the two helpers of a payment: an exact search among the payment mode's words and a
 * deep copy that duplicates every field, the owned partner included.
 */
#include "partners/TPartnerPayment.h"

#include <algorithm>

namespace vesk {

bool TPartnerPayment::HasParam(const std::string& word) const {
    // Whole-word, case-sensitive comparison: "CASH" matches neither "cash" nor "CASH_OUT".
    return std::find(Params.begin(), Params.end(), word) != Params.end();
}

std::unique_ptr<TPartnerPayment> TPartnerPayment::Clone() const {
    auto copy = std::make_unique<TPartnerPayment>();
    copy->Uniq = Uniq;
    copy->Id = Id;
    copy->BusinessYear = BusinessYear;
    copy->PaymentDirection = PaymentDirection;
    copy->PaymentMode = PaymentMode;
    copy->Status = Status;
    copy->Description = Description;
    copy->EntryDate = EntryDate;
    copy->PaymentDate = PaymentDate;
    copy->Value = Value;
    copy->UserOwner = UserOwner;
    // The partner is cloned, not shared, because each payment owns its own; a payment without a
    // partner stays without one.
    copy->Partner = Partner ? Partner->Clone() : nullptr;
    copy->LinkedDocUniq = LinkedDocUniq;
    copy->Notes = Notes;
    copy->Sklic = Sklic;
    copy->Reason = Reason;
    copy->Solution = Solution;
    copy->CustomDoc = CustomDoc;
    copy->Tax = Tax;
    copy->Tags = Tags;
    copy->Params = Params;
    copy->LinkedDoc = LinkedDoc;
    copy->PaymentModeDescription = PaymentModeDescription;
    return copy;
}

} // namespace vesk
