#pragma once

// An amount typed on a keypad: digits and "," are typed, "C" clears, "+/-" negates; Enter
// is OK and Escape cancel.

#include "pos/TfrmPosTemplate.h"

#include <cstdint>

class QLabel;

namespace vesk {

class TNumberField;
class TTouchKeypad;

class TfrmPosCalc : public TfrmPosTemplate {
    Q_OBJECT
public:
    TfrmPosCalc(QWidget* owner, const QString& subtitle, const QString& title, int decimals,
                const QString& currencySymbol, double startValue);

    /// The entered amount.
    [[nodiscard]] double Number() const;
    /// The entered amount exactly, in ten-thousandths.
    [[nodiscard]] std::int64_t NumberValue() const;

    [[nodiscard]] TNumberField* Field() const { return field_; }
    [[nodiscard]] TTouchKeypad* Keypad() const { return keypad_; }

protected:
    bool HandleKey(QKeyEvent* event) override;

private:
    void KeypadTapped(const QString& caption);

    TNumberField* field_;
    TTouchKeypad* keypad_;
};

} // namespace vesk
