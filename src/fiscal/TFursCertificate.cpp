/*
 * Loads the signing key and certificate from a PKCS#12 file with OpenSSL and answers questions
 * about them. Load chooses the file: the configured file name inside CertFolder, checked against
 * the serial when one is given, or else a scan of CertFolder's .p12 and .pfx files in sorted path
 * order that returns the first whose serial matches. The object owns the key and certificate from
 * PKCS12_parse and frees them in its destructor. It also keeps the raw bundle bytes and the path.
 */
#include "fiscal/TFursCertificate.h"

#include "config/TTaxPosSettings.h"
#include "platform/AsciiText.h"

#include <openssl/asn1.h>
#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/err.h>
#include <openssl/pkcs12.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace vesk {

namespace {

// Takes the earliest error from OpenSSL's thread error queue, then clears the rest so old entries
// do not show up in later texts.
std::string OpenSslError() {
    const unsigned long code = ERR_get_error();
    ERR_clear_error();
    if (code == 0)
        return "unknown error";
    char buffer[256];
    // ERR_error_string_n cuts the text to the buffer and always terminates it.
    ERR_error_string_n(code, buffer, sizeof buffer);
    return buffer;
}

std::string NameText(const X509_NAME* name) {
    BIO* bio = BIO_new(BIO_s_mem());
    X509_NAME_print_ex(bio, name, 0, XN_FLAG_RFC2253);
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    // A memory BIO's data is not NUL-terminated, so the copy is bounded by the length that
    // BIO_get_mem_data returns.
    std::string text(data, static_cast<std::size_t>(size));
    BIO_free(bio);
    return text;
}

} // namespace

TFursCertificate::~TFursCertificate() {
    EVP_PKEY_free(key_);
    X509_free(certificate_);
}

std::unique_ptr<TFursCertificate> TFursCertificate::LoadFile(const std::string& file,
                                                             const std::string& passphrase,
                                                             std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "certificate file " + file + " cannot be read";
        return nullptr;
    }
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const unsigned char* cursor = reinterpret_cast<const unsigned char*>(bytes.data());
    PKCS12* bundle = d2i_PKCS12(nullptr, &cursor, static_cast<long>(bytes.size()));
    if (bundle == nullptr) {
        error = "certificate file " + file + " is not a PKCS#12 bundle";
        // Clears the decoder's queued errors so they do not appear in a later OpenSSL error text.
        ERR_clear_error();
        return nullptr;
    }
    // The constructor is private, so std::make_unique cannot be used here.
    std::unique_ptr<TFursCertificate> result(new TFursCertificate());
    const int parsed =
        PKCS12_parse(bundle, passphrase.c_str(), &result->key_, &result->certificate_, nullptr);
    PKCS12_free(bundle);
    if (parsed != 1 || result->key_ == nullptr || result->certificate_ == nullptr) {
        // The passphrase itself never goes into the text.
        error =
            "certificate file " + file + " cannot be opened (wrong passphrase?): " + OpenSslError();
        return nullptr;
    }
    result->pkcs12_ = std::move(bytes);
    result->path_ = file;
    return result;
}

std::unique_ptr<TFursCertificate> TFursCertificate::Load(const TTaxPosSettings& settings,
                                                         const std::string& serial,
                                                         std::string& error) {
    namespace fs = std::filesystem;
    if (!settings.CertFile.empty()) {
        // Only a file name inside the folder: a setting must not point anywhere else.
        const fs::path name = fs::path(settings.CertFile).filename();
        auto certificate = LoadFile((fs::path(settings.CertFolder) / name).string(),
                                    settings.CertPassphrase, error);
        // A load error comes back with its own text; a serial mismatch replaces it.
        if (certificate && !serial.empty() && !certificate->HasSerial(serial)) {
            error = "certificate " + name.string() + " does not have the serial " + serial;
            return nullptr;
        }
        return certificate;
    }
    if (serial.empty()) {
        error = "no certificate serial set";
        return nullptr;
    }
    // The error_code overload makes a missing or unreadable folder produce no candidates instead
    // of throwing, and the code then falls through to the no-certificate error.
    std::error_code code;
    std::vector<fs::path> candidates;
    for (const auto& entry : fs::directory_iterator(settings.CertFolder, code)) {
        const auto extension = AsciiUpper(entry.path().extension().string());
        if (entry.is_regular_file() && (extension == ".P12" || extension == ".PFX"))
            candidates.push_back(entry.path());
    }
    // The directory order is unspecified, so sorting makes the choice repeatable when two bundles
    // share a serial.
    std::sort(candidates.begin(), candidates.end());
    for (const auto& candidate : candidates) {
        // Texts for files that cannot be opened are dropped; only the final no-match error is
        // reported.
        std::string ignored;
        auto certificate = LoadFile(candidate.string(), settings.CertPassphrase, ignored);
        if (certificate && certificate->HasSerial(serial))
            return certificate;
    }
    error = "no certificate with the serial " + serial + " in " + settings.CertFolder;
    return nullptr;
}

std::string TFursCertificate::SerialDecimal() const {
    BIGNUM* number = ASN1_INTEGER_to_BN(X509_get0_serialNumber(certificate_), nullptr);
    char* text = BN_bn2dec(number);
    std::string result = text != nullptr ? text : "";
    OPENSSL_free(text);
    BN_free(number);
    return result;
}

bool TFursCertificate::HasSerial(const std::string& serial) const {
    // The decimal form is tried first. For serial 255, "255" matches here, and "00:ff" becomes
    // "00FF", then "FF" below, which equals BN_bn2hex's "FF".
    if (serial == SerialDecimal())
        return true;
    BIGNUM* number = ASN1_INTEGER_to_BN(X509_get0_serialNumber(certificate_), nullptr);
    char* hex = BN_bn2hex(number);
    std::string wanted = AsciiUpper(serial);
    wanted.erase(
        std::remove_if(wanted.begin(), wanted.end(), [](char c) { return c == ' ' || c == ':'; }),
        wanted.end());
    // Leading zeros are stripped on both sides, but one digit is always kept, so "0" stays "0".
    while (wanted.size() > 1 && wanted.front() == '0')
        wanted.erase(0, 1);
    std::string own = hex != nullptr ? hex : "";
    while (own.size() > 1 && own.front() == '0')
        own.erase(0, 1);
    OPENSSL_free(hex);
    BN_free(number);
    // own is empty when BN_bn2hex failed, and then nothing matches.
    return !own.empty() && own == wanted;
}

std::string TFursCertificate::SubjectName() const {
    return NameText(X509_get_subject_name(certificate_));
}

std::string TFursCertificate::IssuerName() const {
    return NameText(X509_get_issuer_name(certificate_));
}

std::time_t TFursCertificate::NotAfter() const {
    std::tm parts{};
    // 0 is returned when the time cannot be read. ASN1_TIME_to_tm yields UTC fields, and timegm
    // converts them without the local time zone.
    if (ASN1_TIME_to_tm(X509_get0_notAfter(certificate_), &parts) != 1)
        return 0;
    return timegm(&parts);
}

} // namespace vesk
