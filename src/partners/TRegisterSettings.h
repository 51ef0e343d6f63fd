#pragma once

#include <string>

namespace vesk {

class TIniFile;

/// Where the company register search and the EU VAT register are reached. Both are HTTPS
/// SOAP services; the server's certificate is always verified (against `CaFile` when set,
/// else the system's authorities).
struct TRegisterSettings {
    /// The company register search service; empty until the installation names it.
    std::string CompanyRegisterUrl;
    /// The XML namespace of the register search's messages.
    std::string CompanyRegisterNamespace = "http://tempuri.org/";
    std::string VatRegisterUrl =
        "https://ec.europa.eu/taxation_customs/vies/services/checkVatService";
    std::string CaFile;
    unsigned TimeoutMs = 15000;

    /// Section "Registers" of the INI file (keys named as the fields); missing keys keep the
    /// defaults above.
    [[nodiscard]] static TRegisterSettings FromIni(const TIniFile& ini);
};

} // namespace vesk
