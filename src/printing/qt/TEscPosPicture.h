#pragma once

#include "printing/TEscPosDecoder.h"

#include <QImage>

namespace vesk {

/// Pictures what a receipt printer puts on paper from the commands it was sent: text in
/// the printer's fixed-width font on its character grid, double-height lines, bold and the
/// QR codes. For looking at a receipt without a printer.
class TEscPosPicture {
public:
    /// `columns` characters a line; 12 by 24 dots a character as receipt printers have.
    [[nodiscard]] static QImage Render(const TEscPosDecoder::TReceipt& receipt, int columns);
};

} // namespace vesk
