/*
 * Collects the three paper invoice book numbers into a TSalesBook. Validators limit the invoice
 * and set numbers to digits, and an input mask shapes the serial number. The on-screen keypad
 * types into the focused field, and the two number tiles go through AskNumber with a range check.
 * done() decides whether the dialog may close: OK only when NumbersComplete holds, after the red
 * "missing" labels have been updated, and cancel only when canCancel_ allows it.
 */
#include "pos/TfrmVpisVkr.h"

#include "pos/TNumberField.h"
#include "pos/TThemeManager.h"
#include "pos/TTouchKeypad.h"
#include "pos/TTouchTile.h"
#include "pos/TfrmPosCalc.h"
#include "pos/Tr.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace vesk {

namespace {

// These maxima match the validators below: nine digits for the invoice and two for the set.
constexpr qint64 kMaxInvoiceNumber = 999999999;
constexpr qint64 kMaxSetNumber = 99;

QLabel* MissingLabel(const char* text, QWidget* parent, const char* name) {
    auto* label = new QLabel(Tr(text), parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setStyleSheet(QStringLiteral("color: red;"));
    // Hidden until ShowMissing finds the matching field incomplete.
    label->setVisible(false);
    return label;
}

} // namespace

TfrmVpisVkr::TfrmVpisVkr(QWidget* owner, const TSalesBook& proposed, bool canCancel)
    : TfrmPosTemplate(owner, Tr("Vpis VKR"), QStringLiteral("frmVpisVkr"))
    , invoice_(new QLineEdit(this))
    , set_(new QLineEdit(this))
    , serial_(new QLineEdit(this))
    , invoiceMissing_(MissingLabel("Vpiši št. računa", this, "lblInvoiceMissing"))
    , setMissing_(MissingLabel("Vpiši št. seta", this, "lblSetMissing"))
    , serialMissing_(MissingLabel("Vpiši serijsko številko VKR", this, "lblSerialMissing"))
    , keypad_(new TTouchKeypad(false, this))
    , canCancel_(canCancel) {
    QFont large = font();
    large.setPointSize(22);
    for (QLineEdit* field : {invoice_, set_, serial_}) {
        field->setFont(large);
        field->setMinimumHeight(56);
    }
    invoice_->setObjectName(QStringLiteral("edtInvoiceNumber"));
    invoice_->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), this));
    set_->setObjectName(QStringLiteral("edtSetNumber"));
    set_->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,2}")), this));
    serial_->setObjectName(QStringLiteral("edtSerialNumber"));
    // Four letters or digits, "-", seven digits: the book's printed serial number.
    serial_->setInputMask(QStringLiteral("NNNN-9999999;_"));

    invoice_->setText(QString::fromStdString(proposed.InvoiceNumber));
    set_->setText(QString::fromStdString(proposed.SetNumber));
    serial_->setText(QString::fromStdString(proposed.SerialNumber));

    auto* grid = new QGridLayout;
    const struct {
        const char* caption;
        QLineEdit* field;
        QLabel* missing;
        const char* tileCaption;
        const char* tileName;
    } rows[] = {{"Št. računa", invoice_, invoiceMissing_, "Vpiši št. rač.", "btnInvoiceNumber"},
                {"Št. seta", set_, setMissing_, "Vpiši št. seta", "btnSetNumber"},
                {"Serijska št. VKR", serial_, serialMissing_, nullptr, nullptr}};
    int row = 0;
    for (const auto& line : rows) {
        auto* caption = new QLabel(Tr(line.caption), this);
        caption->setFont(large);
        grid->addWidget(caption, row, 0);
        grid->addWidget(line.field, row, 1);
        if (line.tileCaption != nullptr) {
            auto* tile = MakeTile(Tr(line.tileCaption), TThemeManager::kMarkerOk, this);
            tile->setObjectName(QString::fromLatin1(line.tileName));
            QLineEdit* field = line.field;
            const QString title = Tr(line.tileCaption);
            // Only the invoice and set rows have a tile, so any field other than set_ here is the
            // invoice field.
            const qint64 maximum = field == set_ ? kMaxSetNumber : kMaxInvoiceNumber;
            connect(tile, &TTouchTile::clicked, this, [this, field, title, maximum] {
                EnterWithAmountDialog(field, title, maximum);
            });
            grid->addWidget(tile, row, 2);
        }
        grid->addWidget(line.missing, row + 1, 1);
        row += 2;
    }
    Body()->addLayout(grid);
    Body()->addWidget(keypad_, 1);
    connect(keypad_, &TTouchKeypad::Tapped, this, &TfrmVpisVkr::KeypadTapped);

    // Hiding the cancel tile is only visual; done() also refuses any reject when canCancel_ is
    // false.
    AddConfirmTiles().Cancel->setVisible(canCancel_);

    AskNumber = [this](const QString& title, qint64 start) -> std::optional<qint64> {
        // The default asker opens the amount calculator seeded with the field's current number.
        TfrmPosCalc calc(this, QString(), title, 0, QString(), static_cast<double>(start));
        if (calc.exec() != QDialog::Accepted)
            return std::nullopt;
        return calc.NumberValue() / 10000;
    };

    invoice_->setFocus();
    resize(620, 860);
}

TSalesBook TfrmVpisVkr::SalesBook() const {
    return TSalesBook{invoice_->text().toStdString(), set_->text().toStdString(),
                      serial_->text().toStdString()};
}

bool TfrmVpisVkr::NumbersComplete() const {
    // Digit validators make a non-empty invoice or set field enough; the serial number must
    // satisfy its whole mask.
    return !invoice_->text().isEmpty() && !set_->text().isEmpty() && serial_->hasAcceptableInput();
}

void TfrmVpisVkr::ShowMissing() {
    invoiceMissing_->setVisible(invoice_->text().isEmpty());
    setMissing_->setVisible(set_->text().isEmpty());
    serialMissing_->setVisible(!serial_->hasAcceptableInput());
}

void TfrmVpisVkr::done(int result) {
    if (result == QDialog::Accepted) {
        // The labels are refreshed before the check, so a refused OK shows which numbers are
        // missing.
        ShowMissing();
        if (!NumbersComplete())
            return;
    } else if (!canCancel_) {
        // Without numbers from the document the paper invoice must be registered.
        return;
    }
    TfrmPosTemplate::done(result);
}

void TfrmVpisVkr::EnterWithAmountDialog(QLineEdit* field, const QString& title, qint64 maximum) {
    if (!AskNumber)
        return;
    // An empty field starts the dialog at 0, because toLongLong returns 0 for text it cannot read.
    const auto number = AskNumber(title, field->text().toLongLong());
    if (!number)
        return;
    // Example: 100 entered for the set number exceeds 99 and is dropped, as is any negative value.
    if (*number < 0 || *number > maximum)
        return; // a number the field could not hold leaves it as it was
    field->setText(QString::number(*number));
    ShowMissing();
}

QLineEdit* TfrmVpisVkr::FocusedField() const {
    const QWidget* focused = focusWidget();
    // Returns null when focus is anywhere other than the three fields, for example on a tile.
    for (QLineEdit* field : {invoice_, set_, serial_})
        if (field == focused)
            return field;
    return nullptr;
}

void TfrmVpisVkr::KeypadTapped(const QString& caption) {
    QLineEdit* field = FocusedField();
    // Without a focused field, keypad input goes to the invoice number.
    if (field == nullptr) {
        field = invoice_;
        field->setFocus();
    }
    if (caption == QLatin1String("C")) {
        field->clear();
        // Clearing a masked field can leave the cursor past the start, so it is moved back to the
        // first position.
        if (field == serial_)
            field->setCursorPosition(0);
        return;
    }
    // The field is focused again before the character is typed so the key reaches that field; only
    // the caption's first character is used.
    field->setFocus();
    TypeCharacter(caption.at(0));
}

bool TfrmVpisVkr::HandleKey(QKeyEvent* event) {
    return AcceptOrRejectOnKey(event);
}

} // namespace vesk
