#pragma once

// The SOAP requests of the fiscal service, built as XML trees from plain values.

#include "config/TTaxPosSettings.h"
#include "fiscal/TFursInvoice.h"

#include <string>

namespace vesk {

class TFursMessageBuilder {
public:
    /// The id of the element that is signed in every request.
    static constexpr const char* SignedId = "data";

    /// The online invoice request. The numbering fields of `invoice` must be assigned.
    [[nodiscard]] static std::string Invoice(const TFursInvoice& invoice,
                                             const std::string& messageId, const TFursDateTime& now,
                                             bool subsequentSubmit);
    /// The request for an invoice written in the paper invoice book.
    [[nodiscard]] static std::string SalesBook(const TFursInvoice& invoice, const TSalesBook& book,
                                               const std::string& premisesId,
                                               const std::string& messageId,
                                               const TFursDateTime& now);
    [[nodiscard]] static std::string Echo(const std::string& text);
    /// Registration of the business premises of `settings` for `taxNumber`.
    [[nodiscard]] static std::string BusinessPremise(const std::string& taxNumber,
                                                     const TTaxPosSettings& settings,
                                                     const TFursDateTime& validFrom,
                                                     const std::string& messageId,
                                                     const TFursDateTime& now);
    /// True for a cancellation (status 3) or a type described as a reversal or credit note.
    [[nodiscard]] static bool RefersToInvoice(const TFursInvoice& invoice);
    /// Splits premises-device-number; missing parts are empty, the number then 0.
    static void SplitFursId(const std::string& fursId, std::string& premises, std::string& device,
                            std::int64_t& number);
};

} // namespace vesk
