/*
 * Turns text into a grid of dark and light modules with libqrencode. A payment code is first
 * checked by IsPayableUpn, converted to ISO-8859-2 and built at a fixed version behind an ECI
 * header; any other text is encoded as its bytes at a version the library picks.
 */
#include "printing/TQrMatrix.h"

#include "printing/TTextEncoding.h"

#include <qrencode.h>

#include <memory>

namespace vesk {
namespace {

constexpr int kUpnVersion = 15;
constexpr unsigned kEciLatin2 = 4;

struct TCodeFree {
    void operator()(QRcode* code) const { QRcode_free(code); }
};
struct TInputFree {
    void operator()(QRinput* input) const { QRinput_free(input); }
};

} // namespace

bool TQrMatrix::IsPayableUpn(const std::string& text) {
    // Starts with one empty line so text without a newline is one line; a trailing newline adds an
    // empty last line.
    std::vector<std::string> lines(1);
    for (const char c : text) {
        if (c == '\n') {
            lines.emplace_back();
        } else {
            lines.back().push_back(c);
        }
    }
    if (lines.size() < 20 || lines[0] != "UPNQR") {
        return false;
    }
    // Index 8 is the ninth line; a leading minus sign, as on a negative amount, fails the digit
    // check below.
    const std::string& amount = lines[8];
    if (amount.size() != 11) {
        return false;
    }
    for (const char c : amount) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    return true;
}

std::optional<TQrMatrix> TQrMatrix::Encode(const std::string& text, TQrKind kind) {
    if (text.empty()) {
        return std::nullopt;
    }
    std::unique_ptr<QRcode, TCodeFree> code;
    if (kind == TQrKind::Upn) {
        if (!IsPayableUpn(text)) {
            return std::nullopt;
        }
        const std::string latin2 = TTextEncoding::FromUtf8(text, "ISO-8859-2");
        std::unique_ptr<QRinput, TInputFree> input(QRinput_new2(kUpnVersion, QR_ECLEVEL_M));
        if (!input || QRinput_appendECIheader(input.get(), kEciLatin2) != 0
            || QRinput_append(input.get(), QR_MODE_8, static_cast<int>(latin2.size()),
                              reinterpret_cast<const unsigned char*>(latin2.data()))
                   != 0) {
            return std::nullopt;
        }
        code.reset(QRcode_encodeInput(input.get()));
    } else {
        // Version 0 lets the library pick the smallest version that fits; the last argument keeps
        // letter case as it is.
        code.reset(QRcode_encodeString(text.c_str(), 0, QR_ECLEVEL_M, QR_MODE_8, 1));
    }
    if (!code) {
        return std::nullopt;
    }
    TQrMatrix matrix;
    matrix.size_ = code->width;
    matrix.version_ = code->version;
    // Only bit 0 of each byte the library returns tells dark from light; the modules are stored
    // row by row, width times width.
    matrix.modules_.resize(static_cast<std::size_t>(code->width * code->width));
    for (std::size_t i = 0; i < matrix.modules_.size(); ++i) {
        matrix.modules_[i] = (code->data[i] & 1) != 0;
    }
    return matrix;
}

} // namespace vesk
