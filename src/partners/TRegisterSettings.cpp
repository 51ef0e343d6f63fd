/*
 * Builds register settings from the "Registers" section of an INI file, keeping the built-in
 * default for every key that is missing.
 */
#include "partners/TRegisterSettings.h"

#include "platform/TIniFile.h"

namespace vesk {

TRegisterSettings TRegisterSettings::FromIni(const TIniFile& ini) {
    TRegisterSettings settings;
    settings.CompanyRegisterUrl =
        ini.ReadString("Registers", "CompanyRegisterUrl", settings.CompanyRegisterUrl);
    settings.CompanyRegisterNamespace =
        ini.ReadString("Registers", "CompanyRegisterNamespace", settings.CompanyRegisterNamespace);
    settings.VatRegisterUrl =
        ini.ReadString("Registers", "VatRegisterUrl", settings.VatRegisterUrl);
    settings.CaFile = ini.ReadString("Registers", "CaFile", settings.CaFile);
    // A timeout of 0, a negative one or one that is not a number keeps the default of 15000 ms.
    const int timeout =
        ini.ReadInteger("Registers", "TimeoutMs", static_cast<int>(settings.TimeoutMs));
    if (timeout > 0)
        settings.TimeoutMs = static_cast<unsigned>(timeout);
    return settings;
}

} // namespace vesk
