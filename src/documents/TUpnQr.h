#pragma once

#include "documents/TDocPartner.h"

#include <string>

namespace vesk {

class TDocument;

/// Content of the UPN QR payment code of a document (the QR form of the Slovenian
/// universal payment order): nineteen fields each ending in a line feed, the control field
/// and blanks up to 411 characters. The image is made by printing.
class TUpnQr {
public:
    struct TSettings {
        TDocPartner Company;     // the company's own record: name, address, account
        std::string PurposeCode; // database variable "QR_KODANAMENA"; "OTHR" when empty
        std::string CallType;    // database variable "UPNQR_CALL_TYPE"
    };

    [[nodiscard]] static std::string Build(const TDocument& document, const TSettings& settings);

    /// Amount field: cents of the amount (ties to even), padded with "0" to 11 characters;
    /// a longer text keeps its last 11.
    [[nodiscard]] static std::string AmountField(long long cents);
};

} // namespace vesk
