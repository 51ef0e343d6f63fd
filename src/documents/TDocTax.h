#pragma once

#include "data/Money.h"

#include <utility>

namespace vesk {

/// VAT totals of one rate of a document.
struct TDocTax {
    double TaxRate = 0; // percent
    Money TaxBase;
    double TaxValue = 0; // amount of VAT
    Money SumValue;      // base plus VAT

    TDocTax() = default;
    TDocTax(double taxRate, Money taxBase, double taxValue, Money sumValue)
        : TaxRate(taxRate)
        , TaxBase(taxBase)
        , TaxValue(taxValue)
        , SumValue(sumValue) {}
};

} // namespace vesk
