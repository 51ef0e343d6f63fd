#pragma once

// The PIN typed on the login pad: digits only, never longer than the longest PIN, shown as
// one bullet per digit.

#include <string>

namespace vesk {

class TPinEntry {
public:
    /// `maxPinLength` below 1 is taken as 1 so the pad can always finish a PIN.
    explicit TPinEntry(int maxPinLength = 4);

    /// Appends a digit; false (and no change) for anything else or when the PIN is full.
    [[nodiscard]] bool Append(char digit);
    void Clear();

    [[nodiscard]] const std::string& Pin() const { return pin_; }
    [[nodiscard]] int MaxPinLength() const { return maxPinLength_; }
    /// True once the PIN has `MaxPinLength` digits: the pad then confirms by itself.
    [[nodiscard]] bool Complete() const;
    /// One bullet (U+25CF, UTF-8) per digit.
    [[nodiscard]] std::string Masked() const;

private:
    int maxPinLength_;
    std::string pin_;
};

} // namespace vesk
