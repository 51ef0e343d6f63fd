#pragma once

#include "data/Money.h"

#include <vector>

namespace vesk {

/// VAT of one rate of the working document, to the cent as the receipt prints it.
struct TSaleTaxLine {
    double Rate = 0;
    Money Base;
    Money Tax;
    Money Total;
};

/// The totals of the working document.
struct TSaleTotals {
    Money Total; ///< with VAT, after every discount
    Money TotalNoDocumentDiscount;
    std::vector<TSaleTaxLine> Taxes;
};

} // namespace vesk
