#pragma once

#include <optional>
#include <string>

namespace vesk {

/// Where a printer setting (`PosPrinter`, `PosPrinterTax`, `PosPrinterOrder`, ...) sends
/// its output. A plain name is a page printer: the CUPS queue of that name (empty: the
/// system's default queue). A receipt printer is written with its kind and address:
///
///     escpos:tcp://192.168.1.50[:9100]   ESC/POS over the network (port 9100 by default)
///     escpos:file:/dev/usb/lp0           ESC/POS to a device file
///     escpos:cups:Bar                    ESC/POS as a raw job of the CUPS queue "Bar"
///
/// A PDF folder keeps every job as a file (the demo till and tests print there):
///
///     pdf:/home/till/receipts            pages as PDF files, named after the document
///
/// optionally followed by "?columns=42" for printers whose line is not the usual one.
struct TPrinterAddress {
    enum class TKind { Page, EscPosTcp, EscPosFile, EscPosCups, PdfFolder };

    TKind Kind = TKind::Page;
    std::string Queue; ///< CUPS queue (page printers and raw jobs)
    std::string Host;
    int Port = 9100;
    std::string Path; ///< device file, or the folder of a PDF folder
    int Columns = 0;  ///< 0: from the template's paper width

    [[nodiscard]] bool IsEscPos() const { return Kind != TKind::Page && Kind != TKind::PdfFolder; }

    /// nullopt for a receipt printer address that does not read (unknown kind, no host,
    /// a port or column count out of range).
    [[nodiscard]] static std::optional<TPrinterAddress> Parse(const std::string& setting);
};

} // namespace vesk
