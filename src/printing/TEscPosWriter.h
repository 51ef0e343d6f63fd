#pragma once

#include "printing/TReportLayout.h"

#include <string>

namespace vesk {

/// Turns a laid-out receipt into the byte stream of an ESC/POS receipt printer: the same
/// boxes put on the printer's character grid (a box's left edge and width in millimetres
/// become columns, boxes at one height share a line), Slovenian letters in code page 852
/// (selected with ESC t 18; the euro sign, which it lacks, as "EUR"), QR codes with the printer's
/// own QR command, then paper feed, the cut and the cash-drawer pulse when the template asks for
/// them.
///
/// Pictures are left out: receipt printers keep the shop's logo in their own memory.
class TEscPosWriter {
public:
    /// Code-page table number of code page 852 on ESC/POS printers.
    static constexpr unsigned char kCodePage852 = 18;

    /// `columns`: characters on a line in the printer's normal font (48 or 42 on 80 mm
    /// paper, 32 on 58 mm).
    explicit TEscPosWriter(int columns)
        : columns_(columns) {}

    [[nodiscard]] std::string Write(const TReportLayout& layout) const;

    /// The usual grid of a paper width in millimetres: 32 columns up to 58 mm, else 48.
    [[nodiscard]] static int ColumnsForPaper(double paperWidth);

private:
    int columns_;
};

} // namespace vesk
