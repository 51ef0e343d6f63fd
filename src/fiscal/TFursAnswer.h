#pragma once

// Reads the service's answer: EOR, the service's errors, SOAP faults and broken answers.

#include "fiscal/TFursTransport.h"

#include <string>

namespace vesk {

struct TFursAnswer {
    std::string Eor;     ///< UniqueInvoiceID, empty unless the answer confirms the invoice
    std::string Echo;    ///< text of an echo answer
    std::string Errors;  ///< readable text; empty on success
    bool Signed = false; ///< the answer carried a signature that verified
    /// The UniqueInvoiceID of an answer whose signature did not verify: the service may
    /// have registered the invoice, so it must not be sent again as if it had not.
    std::string UnverifiedEor;

    /// An invoice answer: must carry a UniqueInvoiceID or an Error; a confirmation must be
    /// signed by an authority in `caFile`.
    [[nodiscard]] static TFursAnswer ReadInvoice(const TFursHttpReply& reply,
                                                 const std::string& caFile);
    /// An echo answer: its text, or the errors.
    [[nodiscard]] static TFursAnswer ReadEcho(const TFursHttpReply& reply);
};

} // namespace vesk
