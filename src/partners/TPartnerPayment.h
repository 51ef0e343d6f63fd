#pragma once

#include "data/Money.h"
#include "data/TDateTime.h"
#include "partners/TPartner.h"
#include "partners/TPaymentType.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vesk {

/// Status codes of a payment. 3 is not used by payments.
enum TPaymentStatus : std::int16_t {
    kPaymentOpen = 1,         ///< recorded, the money has not moved yet
    kPaymentCancellation = 2, ///< the negated copy that cancels another payment
    kPaymentPaid = 4,
    kPaymentLocked = 5, ///< closed by the day close; never deleted
};

/// One movement of money between the business and a partner (a row of `payments`), usually
/// tied to a document header. Amounts are exact to the ten-thousandth (`Money`), so the
/// payments of a document always sum to the cent. The payment owns its partner; whoever
/// creates or loads a payment owns it.
class TPartnerPayment {
public:
    TPartnerPayment() = default;
    TPartnerPayment(TPartnerPayment&&) = default;
    TPartnerPayment& operator=(TPartnerPayment&&) = default;
    // A copy must say so (`Clone`): it is easy to save a copy as a second payment by mistake.
    TPartnerPayment(const TPartnerPayment&) = delete;
    TPartnerPayment& operator=(const TPartnerPayment&) = delete;

    int Uniq = 0; ///< row id; 0 for a payment never saved
    int Id = 0;   ///< number, counted per direction and business year
    int BusinessYear = 0;
    TPaymentType PaymentDirection = TPaymentType::ptIncoming;
    int PaymentMode = 0; ///< payment mode id; 0 for none
    std::int16_t Status = kPaymentOpen;
    std::string Description;
    TDateTime EntryDate;
    TDateTime PaymentDate;             ///< when the money moves (a purchase: its due date)
    Money Value;                       ///< negative on a cancellation entry
    std::string UserOwner;             ///< login name of whoever recorded or last saved it
    std::unique_ptr<TPartner> Partner; ///< none for a payment without a partner
    int LinkedDocUniq = 0;             ///< header id of the linked document; 0 for none
    std::string Notes;
    std::string Sklic;    ///< the bank payment reference
    std::string Reason;   ///< held in memory only
    std::string Solution; ///< held in memory only
    std::string CustomDoc;
    Money Tax;                       ///< VAT contained in `Value`
    std::string Tags;                ///< each tag followed by ";"
    std::vector<std::string> Params; ///< words of the payment mode ("CASH", "TRR", ...); not stored
    std::string LinkedDoc;           ///< document number of the linked header; not stored
    std::string PaymentModeDescription; ///< not stored

    /// The partner's id, 0 without a partner.
    [[nodiscard]] int PartnerId() const { return Partner ? Partner->Id : 0; }
    [[nodiscard]] bool IsOutgoing() const { return PaymentDirection == TPaymentType::ptOutgoing; }
    /// True when the payment mode's words include `word` exactly.
    [[nodiscard]] bool HasParam(const std::string& word) const;
    /// A deep copy (the partner too).
    [[nodiscard]] std::unique_ptr<TPartnerPayment> Clone() const;
};

} // namespace vesk
