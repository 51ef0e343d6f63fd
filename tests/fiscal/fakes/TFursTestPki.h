#pragma once

// Test certificates made at run time with the openssl command: an authority in the style of
// the tax authority's test CA, the service's TLS certificate for localhost, and taxpayer
// certificates (PKCS#12) with "DavPotRacTEST" and the tax number in the subject.

#include "config/TTaxPosSettings.h"

#include <string>

namespace vesk::test {

class TFursTestPki {
public:
    static constexpr const char* Passphrase = "test-pass";
    static constexpr const char* TaxNumber = "12345678";
    /// Serial of the normal client certificate, as set with -set_serial.
    static constexpr const char* ClientSerialHex = "0123456789ABCDEF";
    static constexpr const char* ClientSerialDecimal = "81985529216486895";
    static constexpr const char* OtherSerialDecimal = "4660";       // 0x1234
    static constexpr const char* NearExpirySerialDecimal = "22136"; // 0x5678

    /// Makes everything in a new temporary folder; fails the test run when openssl fails.
    TFursTestPki();
    ~TFursTestPki();
    TFursTestPki(const TFursTestPki&) = delete;
    TFursTestPki& operator=(const TFursTestPki&) = delete;

    /// Shared by the tests of one binary: making keys is slow.
    static const TFursTestPki& Instance();

    [[nodiscard]] bool Ok() const { return ok_; }
    [[nodiscard]] const std::string& Folder() const { return folder_; }
    /// Folder holding only the client bundles (client.p12, other.p12, expiring.p12).
    [[nodiscard]] std::string CertFolder() const { return folder_ + "/certs"; }
    [[nodiscard]] std::string CaFile() const { return folder_ + "/ca.pem"; }
    [[nodiscard]] std::string ServerCert() const { return folder_ + "/server.pem"; }
    [[nodiscard]] std::string ServerKey() const { return folder_ + "/server.key"; }
    [[nodiscard]] std::string ServerP12() const { return folder_ + "/server.p12"; }
    [[nodiscard]] std::string ClientCert() const { return folder_ + "/client.pem"; }
    [[nodiscard]] std::string ClientKey() const { return folder_ + "/client.key"; }
    [[nodiscard]] std::string ClientP12() const { return CertFolder() + "/client.p12"; }
    [[nodiscard]] std::string ReadFile(const std::string& path) const;
    /// Fiscal settings that reach `testUrl` and `productionUrl` with the normal client
    /// bundle, in test mode, premises complete.
    [[nodiscard]] TTaxPosSettings Settings(const std::string& testUrl,
                                           const std::string& productionUrl) const;

private:
    std::string folder_;
    bool ok_ = false;
};

} // namespace vesk::test
