#pragma once

// An amount typed on a keypad: digits and "," are typed, "C" clears, "+/-" negates; Enter
// is OK and Escape cancel.

#include "pos/TfrmPosKeypadEntry.h"

#include <cstdint>

namespace vesk {

class TNumberField;

class TfrmPosCalc : public TfrmPosKeypadEntry {
    Q_OBJECT
public:
    TfrmPosCalc(QWidget* owner, const QString& subtitle, const QString& title, int decimals,
                const QString& currencySymbol, double startValue);

    /// The entered amount.
    [[nodiscard]] double Number() const;
    /// The entered amount exactly, in ten-thousandths.
    [[nodiscard]] std::int64_t NumberValue() const;
    [[nodiscard]] TNumberField* Field() const { return field_; }

private:
    TNumberField* field_;
};

} // namespace vesk
