/*
 * Builds the text the protective mark is computed over and turns it into the mark: an RSA
 * signature using SHA-256 and PKCS#1 v1.5 padding, then MD5 of that signature, written as
 * lower-case hex. Input only formats and joins fields; Compute only signs and hashes, so the
 * caller passes Input's result to Compute unchanged. Every OpenSSL failure, and any key that is
 * not RSA, gives an empty string rather than an exception.
 */
#include "fiscal/TFursZoi.h"

#include "fiscal/TFursFormat.h"

#include <openssl/rsa.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace vesk {

std::string TFursZoi::Input(const std::string& taxNumber, const TFursDateTime& issueDateTime,
                            const std::string& invoiceNumber, const std::string& premisesId,
                            const std::string& deviceId, TFursAmount amount) {
    char dateTime[32];
    // Zero-padded fixed widths: day 5 and month 3 become "05" and "03", so the field is always 19
    // characters, well inside the 32-byte buffer.
    std::snprintf(dateTime, sizeof dateTime, "%02d.%02d.%04d %02d:%02d:%02d", issueDateTime.Day,
                  issueDateTime.Month, issueDateTime.Year, issueDateTime.Hour, issueDateTime.Minute,
                  issueDateTime.Second);
    return taxNumber + dateTime + invoiceNumber + premisesId + deviceId
           + TFursFormat::AmountTwoDecimals(amount);
}

std::string TFursZoi::Compute(EVP_PKEY* key, const std::string& input) {
    if (key == nullptr || EVP_PKEY_get_base_id(key) != EVP_PKEY_RSA)
        return {};
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(),
                                                                    &EVP_MD_CTX_free);
    EVP_PKEY_CTX* keyContext = nullptr;
    // keyContext belongs to the digest context and is freed along with it; padding can be set only
    // after DigestSignInit has created it.
    if (EVP_DigestSignInit(context.get(), &keyContext, EVP_sha256(), nullptr, key) != 1
        || EVP_PKEY_CTX_set_rsa_padding(keyContext, RSA_PKCS1_PADDING) != 1)
        return {};
    std::size_t size = 0;
    const auto* data = reinterpret_cast<const unsigned char*>(input.data());
    // The first call passes no buffer and only returns the signature size; the second call writes
    // the signature and sets `size` to the bytes actually written.
    if (EVP_DigestSign(context.get(), nullptr, &size, data, input.size()) != 1)
        return {};
    std::vector<unsigned char> signature(size);
    if (EVP_DigestSign(context.get(), signature.data(), &size, data, input.size()) != 1)
        return {};
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int digestSize = 0;
    // MD5 always gives 16 bytes, so the loop below produces exactly 32 hex digits.
    if (EVP_Digest(signature.data(), size, digest, &digestSize, EVP_md5(), nullptr) != 1)
        return {};
    std::string hex;
    char pair[3];
    for (unsigned int i = 0; i < digestSize; ++i) {
        std::snprintf(pair, sizeof pair, "%02x", digest[i]);
        hex += pair;
    }
    return hex;
}

} // namespace vesk
