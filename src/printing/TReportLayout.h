#pragma once

// The laid-out report: pages of positioned boxes in millimetres from the paper's top left
// corner. Every output device (PDF, printer, screen, receipt printer) draws these boxes and
// nothing else, so all of them print the same report.

#include "printing/TTemplate.h"

#include <string>
#include <vector>

namespace vesk {

enum class TBoxKind { Text, Line, Box, Image, Qr };

struct TLayoutBox {
    TBoxKind Kind = TBoxKind::Text;
    double X = 0;
    double Y = 0;
    double Width = 0;
    double Height = 0;
    /// Text of a text box, file of an image, content of a QR code.
    std::string Text;
    double FontSize = 9;
    bool Bold = false;
    bool Large = false;
    TTextAlign Align = TTextAlign::Left;
    TQrKind Qr = TQrKind::Plain;
};

struct TLayoutPage {
    std::vector<TLayoutBox> Boxes;
};

struct TReportLayout {
    double PageWidth = 0;
    /// For a roll, the length of paper the report takes.
    double PageHeight = 0;
    double MarginLeft = 0;
    double MarginRight = 0;
    bool IsRoll = false;
    bool OpenDrawer = false;
    bool Cut = true;
    std::vector<TLayoutPage> Pages;
};

} // namespace vesk
