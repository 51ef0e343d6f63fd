#pragma once

// E-invoice options: the variables ERACUN_* and INI section "ERacun".

#include <cstdint>
#include <string>

namespace vesk {

class TIniFile;
class IVariableStore;

enum class TERacunService { esNone, esZzi, esBankaKoper, esPsXml, esPsZip, esUjp };

struct TERacunSettings {
    TERacunService Service = TERacunService::esNone;
    bool CreateXml = false;
    bool SignXml = false;
    bool SaveCertSerial = false;
    std::string CertSerial;
    bool CreateIcl = false;
    bool CreatePdf = false;
    bool CreateZip = false;
    bool Send = false;
    std::string SendTo;
    bool UseSSL = false;
    bool UseTest = false;
    std::string UserName;
    std::string Password; ///< never logged
    bool SaveTemplate = false;
    std::uint32_t LastTemplate = 0;
    bool PdfParent = false;
    bool PdfChild = false;

    /// Section "ERacun" (read only).
    void ReadIni(const TIniFile& ini);
    /// The ERACUN_* variables; an unknown service number gives esNone.
    void LoadDb(IVariableStore& store);
};

} // namespace vesk
