#pragma once

// The signing certificate: a PKCS#12 bundle (key and certificate) picked by its serial.

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <ctime>
#include <memory>
#include <string>

namespace vesk {

struct TTaxPosSettings;

class TFursCertificate {
public:
    ~TFursCertificate();
    TFursCertificate(const TFursCertificate&) = delete;
    TFursCertificate& operator=(const TFursCertificate&) = delete;

    /// Reads `file` with `passphrase`; nullptr with `error` when it cannot be read.
    [[nodiscard]] static std::unique_ptr<TFursCertificate>
    LoadFile(const std::string& file, const std::string& passphrase, std::string& error);
    /// The bundle named by the settings: CertFolder/CertFile when a file is set, otherwise
    /// the *.p12 or *.pfx in CertFolder whose certificate has the serial `serial`. A set
    /// serial must match the certificate's (decimal, or hexadecimal in any case).
    [[nodiscard]] static std::unique_ptr<TFursCertificate>
    Load(const TTaxPosSettings& settings, const std::string& serial, std::string& error);

    [[nodiscard]] EVP_PKEY* Key() const { return key_; }
    [[nodiscard]] X509* Certificate() const { return certificate_; }
    [[nodiscard]] const std::string& Pkcs12() const { return pkcs12_; }
    [[nodiscard]] const std::string& Path() const { return path_; }
    [[nodiscard]] std::string SerialDecimal() const;
    [[nodiscard]] std::string SubjectName() const;
    [[nodiscard]] std::string IssuerName() const;
    /// The end of validity in UTC seconds since 1970.
    [[nodiscard]] std::time_t NotAfter() const;
    [[nodiscard]] bool HasSerial(const std::string& serial) const;

private:
    TFursCertificate() = default;
    EVP_PKEY* key_ = nullptr;
    X509* certificate_ = nullptr;
    std::string pkcs12_;
    std::string path_;
};

} // namespace vesk
