/*
 * Fills TERacunSettings from two sources. ReadIni takes the certificate serial and template
 * choices from INI section "ERacun". LoadDb takes the e-invoice switches, address, credentials and
 * service from the ERACUN_* variables through TVariableRules. The two calls set disjoint fields,
 * so their order does not matter.
 */
#include "config/TERacunSettings.h"

#include "config/TVariableRules.h"
#include "platform/TIniFile.h"

namespace vesk {
namespace {
constexpr std::string_view kSection = "ERacun";
}

void TERacunSettings::ReadIni(const TIniFile& ini) {
    SaveCertSerial = ini.ReadBool(kSection, "SaveCertSerial", false);
    CertSerial = ini.ReadString(kSection, "LastSN", "");
    const int lastTemplate = ini.ReadInteger(kSection, "LastTemplate", 0);
    // A zero or negative LastTemplate reads as 0, so the cast to unsigned never turns a negative
    // number into a huge id.
    LastTemplate = lastTemplate > 0 ? static_cast<std::uint32_t>(lastTemplate) : 0;
    SaveTemplate = ini.ReadBool(kSection, "SaveTemplate", false);
}

void TERacunSettings::LoadDb(IVariableStore& store) {
    TVariableRules vars(store);
    CreateXml = vars.NotZero("ERACUN_CREATEXML");
    SignXml = vars.NotZero("ERACUN_SIGNXML");
    CreateIcl = vars.NotZero("ERACUN_CREATEICL");
    CreatePdf = vars.NotZero("ERACUN_CREATEPDF");
    CreateZip = vars.NotZero("ERACUN_CREATEZIP");
    PdfParent = vars.NotZero("ERACUN_CREATEPDF_PARENT");
    PdfChild = vars.NotZero("ERACUN_CREATEPDF_CHILD");
    Send = vars.NotZero("ERACUN_SEND");
    SendTo = vars.Text("ERACUN_SENDTO");
    UserName = vars.Text("ERACUN_USER");
    Password = vars.Text("ERACUN_PASS");
    UseSSL = vars.NotZero("ERACUN_SSL");
    UseTest = vars.NotZero("ERACUN_TEST");
    const int service = vars.Int("ERACUN_SERVICE", 0);
    // Only 0 to 5, the positions esNone through esUjp, convert to a service; -1 or 9 give esNone.
    Service = service >= 0 && service <= static_cast<int>(TERacunService::esUjp)
                  ? static_cast<TERacunService>(service)
                  : TERacunService::esNone;
}

} // namespace vesk
