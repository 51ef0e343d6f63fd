#pragma once

// What one fiscal message needs of a document, as a plain value. The document model maps
// itself onto this; the fiscal client never reaches into documents or the database.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vesk {

/// Amounts in ten-thousandths (four decimals), never binary floating point.
using TFursAmount = std::int64_t;

/// A local date-time as the document stores it.
struct TFursDateTime {
    int Year = 0;
    int Month = 0;
    int Day = 0;
    int Hour = 0;
    int Minute = 0;
    int Second = 0;
    int Millisecond = 0;
    friend bool operator==(const TFursDateTime&, const TFursDateTime&) = default;
};

/// Base and VAT at one rate of the document.
struct TFursVatLine {
    TFursAmount TaxRate = 0; ///< percent, e.g. 9.5 % is 95000
    TFursAmount TaxableAmount = 0;
    TFursAmount TaxAmount = 0;
};

/// The document a cancellation or credit note refers to, as found by its link.
struct TFursLinkedDocument {
    std::string DocUniqId;
    std::string FursId; ///< premises-device-number, empty when never registered
    TFursDateTime IssueDateTime;
};

struct TFursInvoice {
    std::string DocUniqId; ///< document number, for logs and texts
    std::string TaxNumber; ///< issuing company, may carry a country prefix
    std::string CompanyCountry;
    TFursDateTime IssueDateTime;

    // Numbering inputs; see TDavBlag::AssignNumber.
    int BusinessYear = 0;
    int DocTypeId = 0;
    std::int64_t DocNumber = 0;
    std::string FursId; ///< as stored on the document, empty before the first attempt

    // Filled by TDavBlag::AssignNumber.
    std::string BusinessPremiseId;
    std::string ElectronicDeviceId;
    std::int64_t InvoiceNumber = 0;
    char NumberingStructure = 'B';

    // Amounts as the document holds them, positive for a sale.
    TFursAmount InvoiceAmount = 0; ///< total with VAT
    TFursAmount PaymentAmount = 0; ///< amount paid
    TFursAmount ValueWithoutVat = 0;
    TFursAmount VatAmount = 0;
    /// Every taxed rate of the document (0 % is ExemptBase), in any order.
    std::vector<TFursVatLine> VatLines;
    TFursAmount ExemptBase = 0; ///< base at the 0 % rate
    bool ReverseCharge = false; ///< the document carries TAX_76A
    bool StockIncrease = false; ///< returns and credit notes: amounts go out negated

    int PartnerId = 0;
    std::string CustomerVatNumber; ///< partner's tax number as stored
    std::string PartnerCountry;

    bool HasOperator = false;
    std::string OperatorLoginName;
    std::string OperatorTaxNumber;

    std::string ProtectedId; ///< the document's ZOI, empty on a first registration
    int Status = 1;          ///< 3 = cancellation document
    std::string DocTypeDescription;
    std::string Link; ///< number of the document this one refers to
    std::optional<TFursLinkedDocument> Linked;
};

/// What a registration attempt leaves on the document.
struct TFursResult {
    bool Attempted = false;  ///< checks passed and the request was handed to the signer
    bool Registered = false; ///< the service confirmed the invoice
    std::string FursId;
    std::string Zoi;
    std::string Eor;
    std::string Errors; ///< the service's or the transport's errors, readable
    std::vector<std::string> Warnings;
    std::int64_t ElapsedMs = 0;
    std::string SentTime; ///< FURS_SENT_TIME on success
    std::string VkrId;    ///< FURS_VKR_ID of a book invoice on success
    /// An EOR from an answer whose signature did not verify (kept apart, never as the EOR).
    std::string UnverifiedEor;
};

} // namespace vesk
