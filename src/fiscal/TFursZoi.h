#pragma once

// The protective mark (ZOI) the issuer computes over the invoice's key data.

#include "fiscal/TFursInvoice.h"

#include <openssl/evp.h>

#include <cstdint>
#include <string>

namespace vesk {

class TFursZoi {
public:
    /// Tax number, issue date-time as dd.mm.yyyy hh:mm:ss, invoice number, premises id,
    /// device id and amount with two decimals, joined without separators.
    [[nodiscard]] static std::string Input(const std::string& taxNumber,
                                           const TFursDateTime& issueDateTime,
                                           const std::string& invoiceNumber,
                                           const std::string& premisesId,
                                           const std::string& deviceId, TFursAmount amount);
    /// RSA-SHA256 (PKCS#1 v1.5) of `input`, then MD5 of the signature as 32 lower-case hex
    /// digits; empty when the key cannot sign.
    [[nodiscard]] static std::string Compute(EVP_PKEY* key, const std::string& input);
};

} // namespace vesk
