#include "pos/TPinEntry.h"

#include <algorithm>

namespace vesk {

TPinEntry::TPinEntry(int maxPinLength)
    : maxPinLength_(std::max(1, maxPinLength)) {}

bool TPinEntry::Append(char digit) {
    if (digit < '0' || digit > '9' || Complete()) {
        return false;
    }
    pin_.push_back(digit);
    return true;
}

void TPinEntry::Clear() {
    // Overwrite before clearing so the digits do not linger in the buffer.
    std::fill(pin_.begin(), pin_.end(), '\0');
    pin_.clear();
}

bool TPinEntry::Complete() const {
    return static_cast<int>(pin_.size()) >= maxPinLength_;
}

std::string TPinEntry::Masked() const {
    std::string masked;
    for (std::size_t i = 0; i < pin_.size(); ++i) {
        masked += "\u25CF";
    }
    return masked;
}

} // namespace vesk
