/*
 * Rebuilds what a receipt printer would put on paper from an ESC/POS byte stream, in one pass.
 * Printable bytes collect in a raw line buffer. A newline or an ESC d feed closes the buffer into
 * a text entry, and that entry takes the bold, size and alignment set by earlier commands. QR data
 * is held from the store function until the print function turns it into a QR entry. Cuts, drawer
 * pulses and status requests are counted, and unrecognised commands are kept as hex in Unknown and
 * then skipped.
 */
#include "printing/TEscPosDecoder.h"

#include "printing/TEscPosWriter.h"
#include "printing/TTextEncoding.h"

#include <cstdio>

namespace vesk {

// Keeps only Text entries, in order, so QR entries leave no gap between lines.
std::vector<std::string> TEscPosDecoder::TReceipt::Lines() const {
    std::vector<std::string> lines;
    for (const auto& entry : Entries) {
        if (entry.Kind == TEntry::TKind::Text) {
            lines.push_back(entry.Text);
        }
    }
    return lines;
}

TEscPosDecoder::TReceipt TEscPosDecoder::Decode(const std::string& bytes) {
    TReceipt receipt;
    std::string raw;
    bool bold = false;
    bool lineBold = false;
    bool large = false;
    int align = 0;
    std::string qrData;
    // Reads past the end as 0. A command cut short at the end of the stream therefore sees zero
    // parameters instead of reading outside the buffer.
    const auto byte = [&](std::size_t i) {
        return i < bytes.size() ? static_cast<unsigned char>(bytes[i]) : 0;
    };
    // Resets lineBold to the current bold state, so a line started while bold is on counts as bold
    // even without a new ESC E.
    const auto endLine = [&]() {
        TEntry entry;
        entry.Text = receipt.CodePage == TEscPosWriter::kCodePage852
                         ? TTextEncoding::ToUtf8(raw, "CP852")
                         : raw;
        entry.Bold = lineBold;
        entry.Large = large;
        entry.Align = align;
        receipt.Entries.push_back(std::move(entry));
        raw.clear();
        lineBold = bold;
    };
    // Writes up to length bytes as hex, for example "1B 58", and stops at the end of the stream.
    const auto unknown = [&](std::size_t at, std::size_t length) {
        char text[16];
        std::string name;
        for (std::size_t i = 0; i < length && at + i < bytes.size(); ++i) {
            std::snprintf(text, sizeof text, i == 0 ? "%02X" : " %02X", byte(at + i));
            name += text;
        }
        receipt.Unknown.push_back(name);
    };
    std::size_t i = 0;
    while (i < bytes.size()) {
        const unsigned char c = byte(i);
        if (c == '\n') {
            endLine();
            ++i;
        } else if (c == 0x1B) {
            const unsigned char command = byte(i + 1);
            switch (command) {
            case '@':
                receipt.Initialised = true;
                bold = false;
                large = false;
                align = 0;
                i += 2;
                break;
            case 't':
                receipt.CodePage = byte(i + 2);
                i += 3;
                break;
            case 'E':
                bold = (byte(i + 2) & 1) != 0;
                // A line is marked bold if bold was switched on at any point while it was being
                // collected.
                lineBold = lineBold || bold;
                i += 3;
                break;
            case 'a':
                // The modulo accepts both forms of n: 0..2 and the ASCII digits '0'..'2' (48..50).
                align = byte(i + 2) % 48;
                i += 3;
                break;
            case 'd':
                // ESC d n feeds n lines. Each one becomes an entry, so ESC d 4 after a line adds
                // four empty entries.
                for (int n = 0; n < byte(i + 2); ++n) {
                    endLine();
                }
                i += 3;
                break;
            case 'p':
                ++receipt.DrawerPulses;
                // ESC p m t1 t2 takes five bytes in all.
                i += 5;
                break;
            default:
                unknown(i, 2);
                i += 2;
                break;
            }
        } else if (c == 0x1D) {
            const unsigned char command = byte(i + 1);
            if (command == '!') {
                // Any nonzero low nibble of n counts as large.
                large = (byte(i + 2) & 0x0F) != 0;
                i += 3;
            } else if (command == 'V') {
                ++receipt.Cuts;
                // For GS V, an m of 65 or more carries an extra feed byte, so the command is four
                // bytes; otherwise it is three.
                i += byte(i + 2) >= 65 ? 4 : 3;
            } else if (command == '(' && byte(i + 2) == 'k') {
                // pL pH count the bytes after them: cn, fn and the parameters.
                const std::size_t length = byte(i + 3) + 256u * byte(i + 4);
                // fn follows GS ( k pL pH cn. For example, pL 6 and pH 0 make the whole command 5
                // + 6 bytes long.
                const unsigned char function = byte(i + 6);
                if (function == 80 && length >= 3) {
                    // The data starts after m at i+8. Taking 3 from length drops cn, fn and m, so
                    // stored data of "0ABC" gives length 6 and 3 data bytes.
                    qrData = bytes.substr(i + 8, length - 3); // after m
                } else if (function == 81) {
                    TEntry entry;
                    entry.Kind = TEntry::TKind::Qr;
                    entry.Text = qrData;
                    entry.Align = align;
                    receipt.Entries.push_back(std::move(entry));
                }
                i += 5 + length;
            } else {
                unknown(i, 2);
                i += 2;
            }
        } else if (c == 0x10 && byte(i + 1) == 0x04) {
            ++receipt.StatusRequests;
            i += 3;
        } else if (c < 0x20 && c != '\t') {
            unknown(i, 1);
            ++i;
        } else {
            raw.push_back(static_cast<char>(c));
            ++i;
        }
    }
    // Text after the last newline still becomes an entry. A stream that ends in a newline adds no
    // empty entry.
    if (!raw.empty()) {
        endLine();
    }
    return receipt;
}

} // namespace vesk
