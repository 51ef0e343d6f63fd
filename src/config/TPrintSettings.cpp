/*
 * Reads and writes the printing options in the INI section "Print"; the three DefaultPrint
 * counters are touched by neither method.
 */
#include "config/TPrintSettings.h"

#include "platform/TIniFile.h"

namespace vesk {
namespace {
constexpr std::string_view kSection = "Print";
}

void TPrintSettings::ReadIni(const TIniFile& ini) {
    Preview = ini.ReadBool(kSection, "PrintPreview", false);
    PreviewReicept = ini.ReadBool(kSection, "PrintPreviewReicept", false);
    Header = ini.ReadString(kSection, "Header", "");
    Footer = ini.ReadString(kSection, "Footer", "");
    // The INI key is DocumentAddress while the field is WorkingAddress; ReadIni and WriteIni must
    // use the same key.
    WorkingAddress = ini.ReadString(kSection, "DocumentAddress", "");
    ReportsPath = ini.ReadString(kSection, "ReportTemplates", "");
    PosPrinter = ini.ReadString(kSection, "PosPrinter", "");
    PosPrinterTax = ini.ReadString(kSection, "PosPrinterTax", "");
    // Covers files that only hold DefaultPrintTaxCustomPrinter. WriteIni stores the value under
    // PosPrinterTax, so after one save this fallback is no longer consulted.
    if (PosPrinterTax.empty())
        PosPrinterTax = ini.ReadString(kSection, "DefaultPrintTaxCustomPrinter", "");
    PosPrinterOrder = ini.ReadString(kSection, "PosPrinterOrder", "");
    PosPrinterOrder2 = ini.ReadString(kSection, "PosPrinterOrder2", "");
}

void TPrintSettings::WriteIni(TIniFile& ini) const {
    ini.WriteBool(kSection, "PrintPreview", Preview);
    ini.WriteBool(kSection, "PrintPreviewReicept", PreviewReicept);
    ini.WriteString(kSection, "Header", Header);
    ini.WriteString(kSection, "Footer", Footer);
    ini.WriteString(kSection, "DocumentAddress", WorkingAddress);
    ini.WriteString(kSection, "ReportTemplates", ReportsPath);
    ini.WriteString(kSection, "PosPrinter", PosPrinter);
    ini.WriteString(kSection, "PosPrinterTax", PosPrinterTax);
    ini.WriteString(kSection, "PosPrinterOrder", PosPrinterOrder);
    ini.WriteString(kSection, "PosPrinterOrder2", PosPrinterOrder2);
}

} // namespace vesk
