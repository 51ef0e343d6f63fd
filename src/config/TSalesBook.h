#pragma once

// The three numbers of an invoice from the pre-numbered paper invoice book, all texts.

#include <string>

namespace vesk {

struct TSalesBook {
    std::string InvoiceNumber;
    std::string SetNumber;
    std::string SerialNumber;

    bool operator==(const TSalesBook&) const = default;
};

} // namespace vesk
