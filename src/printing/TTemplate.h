#pragma once

// The report template as the engine reads it: a page or a paper roll, bands bound to named
// datasets and the elements printed in them. Lengths are millimetres, font sizes points.

#include <optional>
#include <string>
#include <vector>

namespace vesk {

enum class TBandKind {
    Title,       ///< once, before everything else
    PageHeader,  ///< at the top of every page
    Detail,      ///< once per row of its dataset (per master row for a linked detail)
    GroupHeader, ///< before the first row of each group of the detail of its dataset
    GroupFooter, ///< after the last row of each group
    Summary,     ///< once, after everything else
    PageFooter,  ///< at the bottom of every page
};

enum class TElementKind {
    Label,     ///< fixed text
    Field,     ///< a column of the current row of a dataset
    Parameter, ///< a report parameter
    Sum,       ///< the sum of a column over the rows in scope
    Count,     ///< the number of rows in scope
    Image,     ///< a picture file named by a field (the company's LOGO)
    Qr,        ///< a QR code of a field's text
    Line,      ///< a straight line from (x, y) to (x + width, y + height)
    Box,       ///< a rectangle
};

enum class TTextAlign { Left, Center, Right };

/// What a QR element's text is and how it is encoded.
enum class TQrKind {
    Plain, ///< the text as it is, error correction M
    Upn,   ///< the payment order code: version 15, error correction M, ECI 4 (ISO-8859-2)
};

struct TElement {
    TElementKind Kind = TElementKind::Label;
    double X = 0;
    double Y = 0;
    double Width = 0;
    double Height = 0;
    std::string Text;    ///< label text
    std::string Dataset; ///< dataset of a field, sum, count, image or QR code
    std::string Column;  ///< column of a field, sum, image or QR code
    std::string Param;   ///< name of a report parameter
    std::string Format;  ///< display format of numbers and dates
    double FontSize = 9;
    bool Bold = false;
    /// Printed twice as high on a receipt printer (titles and totals).
    bool Large = false;
    TTextAlign Align = TTextAlign::Left;
    TQrKind Qr = TQrKind::Plain;
};

struct TBand {
    TBandKind Kind = TBandKind::Detail;
    double Height = 0;
    /// The dataset the band walks (detail) or groups (group header and footer); empty for
    /// the report's main dataset.
    std::string Dataset;
    /// Master-detail link: rows of `Dataset` whose `DetailKey` equals the master row's
    /// `MasterKey` ("Items": HEADER_ID = ID). Both empty for the main dataset.
    std::string MasterKey;
    std::string DetailKey;
    /// Column that forms the groups (group header and footer).
    std::string GroupBy;
    /// "Dataset.COLUMN": the band prints only when that value is not empty and not "0".
    std::string PrintWhen;
    /// Name of the program's event run before the band prints ("BandBeforePrint").
    std::string BeforePrint;
    std::vector<TElement> Elements;
};

struct TTemplate {
    std::string Name;
    /// Paper width and height; a height of 0 is a roll that grows with the report.
    double PageWidth = 210;
    double PageHeight = 297;
    double MarginLeft = 10;
    double MarginTop = 10;
    double MarginRight = 10;
    double MarginBottom = 10;
    /// The dataset whose rows the report walks ("Document" for documents, "Dokument" for
    /// lists).
    std::string MainDataset = "Document";
    /// Receipt printers: whether to open the cash drawer and cut the paper at the end.
    bool OpenDrawer = false;
    bool Cut = true;
    std::vector<TBand> Bands;

    [[nodiscard]] bool IsRoll() const { return PageHeight <= 0; }
    [[nodiscard]] double ContentWidth() const { return PageWidth - MarginLeft - MarginRight; }
    /// The first band of a kind, or null.
    [[nodiscard]] const TBand* FindBand(TBandKind kind) const;
};

} // namespace vesk
