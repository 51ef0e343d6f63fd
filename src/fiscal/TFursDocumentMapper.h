#pragma once

// Turns a saved document into the plain value the fiscal messages are built from. Amounts
// stay in ten-thousandths as the document holds them; rounding to cents happens only when
// the message is written.

#include "data/TDateTime.h"
#include "documents/TDocument.h"
#include "fiscal/TFursInvoice.h"

#include <optional>
#include <string>

namespace vesk {

/// Who issues the invoice and who is at the till, as far as the message needs them.
struct TFursParties {
    std::string CompanyTaxNumber; ///< may carry a country prefix
    std::string CompanyCountry;
    /// The operator's tax number; nullopt when the document's operator has no user record.
    std::optional<std::string> OperatorTaxNumber;
};

class TFursDocumentMapper {
public:
    /// The invoice value of `document`. `linked` is the document its link names (the
    /// cancelled invoice of a cancellation or credit note), null when there is none.
    [[nodiscard]] static TFursInvoice Map(const TDocument& document, const TFursParties& parties,
                                          const TDocument* linked);

    [[nodiscard]] static TFursDateTime DateTime(TDateTime value);
    [[nodiscard]] static TFursAmount Amount(Money value) { return value.Raw(); }
    /// A rate or amount kept as a double, taken to ten-thousandths (ties to even).
    [[nodiscard]] static TFursAmount Amount(double value);
};

} // namespace vesk
