#pragma once

// Printing options: INI section "Print" and the template choices POS_TEMPLATE_*.

#include <cstdint>
#include <string>

namespace vesk {

class TIniFile;

struct TPrintSettings {
    bool Preview = false;
    bool PreviewReicept = false;
    std::string Header;
    std::string Footer;
    std::string WorkingAddress;
    std::string ReportsPath; ///< when not empty, the Reports folder
    std::uint32_t DefaultPrintAll = 1;
    std::uint32_t DefaultPrintTax = 1;
    std::uint32_t DefaultPrintOrder = 1;
    std::string PosPrinter;
    std::string PosPrinterTax;
    std::string PosPrinterOrder;
    std::string PosPrinterOrder2;

    /// Section "Print". An empty "PosPrinterTax" takes "DefaultPrintTaxCustomPrinter".
    void ReadIni(const TIniFile& ini);
    void WriteIni(TIniFile& ini) const;
};

} // namespace vesk
