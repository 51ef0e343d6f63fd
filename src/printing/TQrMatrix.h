#pragma once

#include "printing/TTemplate.h"

#include <optional>
#include <string>
#include <vector>

namespace vesk {

/// The modules of a QR code, row by row, for devices that draw the code themselves.
class TQrMatrix {
public:
    /// The code of `text`: a plain code with error correction M, or the payment order code
    /// (version 15, error correction M, ECI 4, the text in ISO-8859-2). nullopt for empty
    /// text, for a payment code whose amount is not eleven digits (a credit note's negative
    /// amount due has no valid form, so it gets no code) and when encoding fails.
    [[nodiscard]] static std::optional<TQrMatrix> Encode(const std::string& text, TQrKind kind);

    /// Whether `text` is a payment order code a bank app can pay from: it starts with
    /// "UPNQR" and its amount (the ninth line) is eleven digits.
    [[nodiscard]] static bool IsPayableUpn(const std::string& text);

    [[nodiscard]] int Size() const { return size_; }
    [[nodiscard]] int Version() const { return version_; }
    /// True for a dark module; (0, 0) is the top left corner.
    [[nodiscard]] bool Dark(int x, int y) const {
        return modules_[static_cast<std::size_t>(y * size_ + x)];
    }

private:
    int size_ = 0;
    int version_ = 0;
    std::vector<bool> modules_;
};

} // namespace vesk
