#pragma once

// A quantity, and optionally a factor, typed on a keypad.

#include "pos/TfrmPosTemplate.h"

#include <cstdint>

namespace vesk {

class TNumberField;
class TTouchKeypad;

class TfrmPosQty : public TfrmPosTemplate {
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
    [[nodiscard]] TTouchKeypad* Keypad() const { return keypad_; }

protected:
    bool HandleKey(QKeyEvent* event) override;

private:
    void KeypadTapped(const QString& caption);
    [[nodiscard]] TNumberField* FocusedNumberField() const;

    TNumberField* qty_;
    TNumberField* factor_;
    TTouchKeypad* keypad_;
    bool factorShown_;
};

} // namespace vesk
