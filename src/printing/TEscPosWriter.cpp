/*
 * Turns a laid-out report into ESC/POS bytes. Write gathers the text, line and QR boxes of all
 * pages and sorts them by height. Boxes near one height become one printed row, and each row is
 * drawn on a grid of columns_ cells per line, wrapping to at most kMaxWrap lines. Each row is sent
 * with bold and double-height switches, followed by its QR commands. Vertical gaps become blank
 * lines, and the stream ends with a feed, then the optional drawer pulse and cut. The helpers
 * build raw command bytes, split UTF-8 into characters and spell out the euro sign.
 */
#include "printing/TEscPosWriter.h"

#include "printing/TQrMatrix.h"
#include "printing/TTextEncoding.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace vesk {
namespace {

constexpr char ESC = 0x1B;
constexpr char GS = 0x1D;
constexpr double kSameLine = 1.0;   // boxes closer than this (mm) share a line
constexpr double kLineHeight = 4.0; // what one printed line takes on the template
constexpr int kQrModuleDots = 5;    // module size of the printer's QR code
constexpr std::size_t kMaxWrap = 3; // lines one text may take

// One grid cell. Bold is kept per cell, so one line can switch bold on and off part-way through.
struct TCell {
    std::string Character = " ";
    bool Bold = false;
};

// Each int is cast to a char, so values above 127, such as 250, are still sent as a single byte.
std::string Bytes(std::initializer_list<int> values) {
    std::string bytes;
    for (const int value : values) {
        bytes.push_back(static_cast<char>(value));
    }
    return bytes;
}

// GS ( k: one function of the QR symbol commands.
std::string QrFunction(int function, const std::string& parameters) {
    const std::size_t length = parameters.size() + 2; // cn, fn and the parameters
    // The low byte of length is pL and the high byte is pH. For example, the parameters "0ABC"
    // give length 6, so pL is 6 and pH is 0; 49 is cn.
    std::string bytes = Bytes({GS, '(', 'k', static_cast<int>(length & 0xFF),
                               static_cast<int>(length >> 8), 49, function});
    return bytes + parameters;
}

std::string QrCommand(const std::string& data) {
    // Centres the symbol; the last line of this function sets left alignment back.
    std::string bytes = Bytes({ESC, 'a', 1});
    bytes += QrFunction(65, Bytes({50, 0}));             // model 2
    bytes += QrFunction(67, Bytes({kQrModuleDots}));     // module size
    bytes += QrFunction(69, Bytes({49}));                // error correction M
    // The leading '0' is the m byte that comes before the data.
    bytes += QrFunction(80, std::string(1, '0') + data); // store the data
    bytes += QrFunction(81, std::string(1, '0'));        // print it
    bytes += Bytes({ESC, 'a', 0});
    return bytes;
}

// The characters of UTF-8 text, one string each.
std::vector<std::string> Characters(const std::string& text) {
    std::vector<std::string> characters;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        characters.push_back(text.substr(i, length));
        i += length;
    }
    return characters;
}

// Replaces each "€" with "EUR", so "12,00 €" becomes "12,00 EUR" and needs two more columns.
std::string ReplaceEuro(const std::string& text) {
    std::string result;
    std::size_t from = 0;
    for (std::size_t at = text.find("€"); at != std::string::npos; at = text.find("€", from)) {
        result.append(text, from, at - from);
        result += "EUR";
        from = at + std::string("€").size();
    }
    result.append(text, from, std::string::npos);
    return result;
}

} // namespace

int TEscPosWriter::ColumnsForPaper(double paperWidth) {
    // For example, 58 mm paper gives 32 columns and 80 mm paper gives 48.
    return paperWidth <= 58.5 ? 32 : 48;
}

std::string TEscPosWriter::Write(const TReportLayout& layout) const {
    const double contentWidth = layout.PageWidth - layout.MarginLeft - layout.MarginRight;
    // For example, 72 mm of content on 48 columns gives 1.5 mm per column.
    const double charWidth = contentWidth / columns_;
    std::vector<const TLayoutBox*> boxes;
    for (const auto& page : layout.Pages) {
        for (const auto& box : page.Boxes) {
            if (box.Kind != TBoxKind::Image && box.Kind != TBoxKind::Box) {
                boxes.push_back(&box);
            }
        }
    }
    // A stable sort keeps template order among boxes at the same height. A later box writes over
    // an earlier one's cells in the grid.
    std::stable_sort(boxes.begin(), boxes.end(),
                     [](const TLayoutBox* a, const TLayoutBox* b) { return a->Y < b->Y; });

    // Resets the printer, then selects code page 852, so every text byte after this is read in
    // that table.
    std::string out = Bytes({ESC, '@', ESC, 't', kCodePage852});
    std::size_t index = 0;
    double lastBottom = -1;
    while (index < boxes.size()) {
        const double rowY = boxes[index]->Y;
        std::size_t end = index;
        // Rows are measured from their first box, not chained from box to box. Boxes at 0, 0.8 and
        // 1.6 mm make two rows.
        while (end < boxes.size() && boxes[end]->Y - rowY < kSameLine) {
            ++end;
        }
        // Room left free on the template becomes blank lines.
        if (lastBottom >= 0) {
            const int blank =
                std::clamp(static_cast<int>(std::lround((rowY - lastBottom) / kLineHeight)), 0, 3);
            out.append(static_cast<std::size_t>(blank), '\n');
        }
        for (std::size_t i = index; i < end; ++i) {
            // A printed text line takes a line's height whatever the template says.
            const double height = boxes[i]->Kind == TBoxKind::Qr
                                      ? boxes[i]->Height
                                      : std::max(boxes[i]->Height, kLineHeight);
            lastBottom = std::max(lastBottom, boxes[i]->Y + height);
        }
        // A text too long for its columns goes on in the same columns on the next lines.
        std::vector<std::vector<TCell>> lines(
            1, std::vector<TCell>(static_cast<std::size_t>(columns_)));
        bool large = false;
        bool hasText = false;
        std::vector<std::string> codes;
        for (std::size_t i = index; i < end; ++i) {
            const TLayoutBox& box = *boxes[i];
            if (box.Kind == TBoxKind::Qr) {
                if (box.Qr == TQrKind::Plain) {
                    codes.push_back(box.Text);
                } else if (TQrMatrix::IsPayableUpn(box.Text)) {
                    codes.push_back(TTextEncoding::FromUtf8(box.Text, "ISO-8859-2"));
                }
                continue;
            }
            const int first =
                std::clamp(static_cast<int>(std::lround((box.X - layout.MarginLeft) / charWidth)),
                           0, columns_ - 1);
            const int width =
                box.Width > 0 ? std::max(1, static_cast<int>(std::lround(box.Width / charWidth)))
                              : columns_ - first;
            const int last = std::min(columns_, first + width);
            const int room = last - first;
            // Rules are drawn on the row's first line only and do not wrap.
            if (box.Kind == TBoxKind::Line) {
                for (int column = first; column < last; ++column) {
                    lines[0][static_cast<std::size_t>(column)].Character = "-";
                }
                hasText = true;
                continue;
            }
            // Code page 852 has no euro sign; receipts spell it out.
            const auto characters = Characters(ReplaceEuro(box.Text));
            hasText = hasText || !characters.empty();
            large = large || box.Large;
            std::size_t from = 0;
            // Each pass fills one grid line. Text left over after kMaxWrap lines is dropped.
            for (std::size_t part = 0; from < characters.size() && part < kMaxWrap; ++part) {
                std::size_t count =
                    std::min(characters.size() - from, static_cast<std::size_t>(room));
                const std::size_t next = from + count;
                // For example, with room 10, "Kava z mlekom" would cut "mlekom" after "mle", so
                // the part stops after "Kava z " and shows "Kava z".
                if (next < characters.size() && characters[next] != " ") {
                    // Break after the last whole word, unless the word fills the line alone.
                    std::size_t space = count;
                    while (space > 0 && characters[from + space - 1] != " ") {
                        --space;
                    }
                    if (space > 0) {
                        count = space;
                    }
                }
                std::size_t shown = count;
                while (shown > 0 && characters[from + shown - 1] == " ") {
                    --shown;
                }
                // The unused room sets the start column. For example, 6 characters in 10 columns
                // start 4 columns in when right-aligned and 2 when centred.
                const int free = room - static_cast<int>(shown);
                int start = first;
                if (box.Align == TTextAlign::Right) {
                    start += free;
                } else if (box.Align == TTextAlign::Center) {
                    start += free / 2;
                }
                // Lines are added only when a part needs them, so a row is as tall as its longest
                // wrapped box.
                if (lines.size() <= part) {
                    lines.emplace_back(static_cast<std::size_t>(columns_));
                }
                for (std::size_t c = 0; c < shown; ++c) {
                    TCell& cell = lines[part][static_cast<std::size_t>(start) + c];
                    cell.Character = characters[from + c];
                    cell.Bold = box.Bold;
                }
                from += count;
                // The next part starts at the next non-space character.
                while (from < characters.size() && characters[from] == " ") {
                    ++from;
                }
            }
        }
        // A row with no text, such as one with only QR codes, prints no line at all.
        for (auto& line : hasText ? lines : std::vector<std::vector<TCell>>()) {
            // Trailing blanks are trimmed, but bold blanks are kept.
            while (!line.empty() && line.back().Character == " " && !line.back().Bold) {
                line.pop_back();
            }
            // Double height is set and cleared for each line, so one large box makes the whole row
            // large.
            if (large) {
                out += Bytes({GS, '!', 0x01});
            }
            bool bold = false;
            std::string text;
            const auto flush = [&]() {
                out += TTextEncoding::FromUtf8(text, "CP852");
                text.clear();
            };
            for (const auto& cell : line) {
                // ESC E is sent only when the style changes. The text so far is converted to CP852
                // before each switch.
                if (cell.Bold != bold) {
                    flush();
                    bold = cell.Bold;
                    out += Bytes({ESC, 'E', bold ? 1 : 0});
                }
                text += cell.Character;
            }
            flush();
            // Bold is switched off at the end of the line, so the next line starts in the not-bold
            // state that its loop assumes.
            if (bold) {
                out += Bytes({ESC, 'E', 0});
            }
            out += '\n';
            if (large) {
                out += Bytes({GS, '!', 0x00});
            }
        }
        // The row's QR codes print after its text lines, in box order.
        for (const auto& code : codes) {
            out += QrCommand(code);
        }
        index = end;
    }
    // Feeds four lines so the last line clears the tear bar before the cut.
    out += Bytes({ESC, 'd', 4});
    if (layout.OpenDrawer) {
        out += Bytes({ESC, 'p', 0, 25, 250}); // pin 2: 50 ms on, 500 ms off
    }
    if (layout.Cut) {
        out += Bytes({GS, 'V', 66, 0}); // feed to the cutter and cut
    }
    return out;
}

} // namespace vesk
