#pragma once

// A quantity, and optionally a factor, typed on a keypad.

#include "pos/TfrmPosKeypadEntry.h"

#include <cstdint>

namespace vesk {

class TNumberField;

class TfrmPosQty : public TfrmPosKeypadEntry {
    Q_OBJECT
public:
    /// An empty `factorLabel` hides the factor (which stays 1); an empty `title` gives
    /// "Količina".
    TfrmPosQty(QWidget* owner, const QString& factorLabel, const QString& qtyLabel,
               const QString& title, int decimals, double factor, double qty);

    [[nodiscard]] double Qty() const;
    [[nodiscard]] double Factor() const;
    [[nodiscard]] std::int64_t QtyValue() const;
    [[nodiscard]] std::int64_t FactorValue() const;
    [[nodiscard]] TNumberField* QtyField() const { return qty_; }
    [[nodiscard]] TNumberField* FactorField() const { return factor_; }

private:
    TNumberField* qty_;
    TNumberField* factor_;
    bool factorShown_;
};

} // namespace vesk
