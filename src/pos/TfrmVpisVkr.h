#pragma once

// The numbers of an invoice written in the paper invoice book: invoice number, set number
// (at most 2 digits) and the book's serial number (four letters or digits, "-", seven
// digits). OK only with all three filled; "Opusti" only when the caller allows it.

#include "config/TSalesBook.h"
#include "pos/TfrmPosTemplate.h"

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;

namespace vesk {

class TTouchKeypad;
class TTouchTile;

class TfrmVpisVkr : public TfrmPosTemplate {
    Q_OBJECT
public:
    /// `proposed` fills the fields; without `canCancel` there is no way out but OK.
    TfrmVpisVkr(QWidget* owner, const TSalesBook& proposed, bool canCancel);

    /// The numbers as entered (the serial number with its "-").
    [[nodiscard]] TSalesBook SalesBook() const;
    /// True when all three numbers are complete.
    [[nodiscard]] bool NumbersComplete() const;

    /// Asks for a whole number with the amount dialog; nullopt on cancel. Replaced in tests.
    std::function<std::optional<qint64>(const QString& title, qint64 start)> AskNumber;

    [[nodiscard]] QLineEdit* InvoiceField() const { return invoice_; }
    [[nodiscard]] QLineEdit* SetField() const { return set_; }
    [[nodiscard]] QLineEdit* SerialField() const { return serial_; }
    [[nodiscard]] QLabel* InvoiceMissing() const { return invoiceMissing_; }
    [[nodiscard]] QLabel* SetMissing() const { return setMissing_; }
    [[nodiscard]] QLabel* SerialMissing() const { return serialMissing_; }

    void done(int result) override;

protected:
    bool HandleKey(QKeyEvent* event) override;

private:
    void KeypadTapped(const QString& caption);
    void EnterWithAmountDialog(QLineEdit* field, const QString& title, qint64 maximum);
    [[nodiscard]] QLineEdit* FocusedField() const;
    void ShowMissing();

    QLineEdit* invoice_;
    QLineEdit* set_;
    QLineEdit* serial_;
    QLabel* invoiceMissing_;
    QLabel* setMissing_;
    QLabel* serialMissing_;
    TTouchKeypad* keypad_;
    bool canCancel_;
};

} // namespace vesk
