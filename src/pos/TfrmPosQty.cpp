#include "pos/TfrmPosQty.h"

#include "pos/TDecimalText.h"
#include "pos/TNumberField.h"
#include "pos/TThemeManager.h"
#include "pos/TTouchKeypad.h"
#include "pos/TTouchTile.h"
#include "pos/Tr.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace vesk {

namespace {
constexpr std::int64_t kOne = 10000;
} // namespace

TfrmPosQty::TfrmPosQty(QWidget* owner, const QString& factorLabel, const QString& qtyLabel,
                       const QString& title, int decimals, double factor, double qty)
    : TfrmPosTemplate(owner, title.isEmpty() ? Tr("Količina") : title, QStringLiteral("frmPosQty"))
    , qty_(new TNumberField(this))
    , factor_(new TNumberField(this))
    , keypad_(new TTouchKeypad(true, this))
    , factorShown_(!factorLabel.isEmpty()) {
    QFont labelFont = font();
    labelFont.setPointSize(14);
    auto* fields = new QGridLayout;
    auto* qtyCaption = new QLabel(qtyLabel, this);
    qtyCaption->setFont(labelFont);
    qty_->setObjectName(QStringLiteral("edtQty"));
    qty_->SetValue(TDecimalText::FromDouble(qty), decimals);
    fields->addWidget(qtyCaption, 0, 0);
    fields->addWidget(qty_, 0, 1);

    auto* factorCaption = new QLabel(factorLabel, this);
    factorCaption->setFont(labelFont);
    factor_->setObjectName(QStringLiteral("edtFactor"));
    factor_->SetValue(factorShown_ ? TDecimalText::FromDouble(factor) : kOne, 4);
    fields->addWidget(factorCaption, 1, 0);
    fields->addWidget(factor_, 1, 1);
    factorCaption->setVisible(factorShown_);
    factor_->setVisible(factorShown_);
    Body()->addLayout(fields);

    Body()->addWidget(keypad_, 1);
    connect(keypad_, &TTouchKeypad::Tapped, this, &TfrmPosQty::KeypadTapped);

    auto* tiles = new QHBoxLayout;
    auto* ok = MakeTile(Tr("OK"), TThemeManager::kMarkerOk, this);
    ok->setObjectName(QStringLiteral("btnOK"));
    auto* cancel = MakeTile(Tr("Opusti"), TThemeManager::kMarkerClose, this);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    tiles->addWidget(ok);
    tiles->addWidget(cancel);
    Body()->addLayout(tiles);
    connect(ok, &TTouchTile::clicked, this, &QDialog::accept);
    connect(cancel, &TTouchTile::clicked, this, &QDialog::reject);

    qty_->setFocus();
    qty_->selectAll();
    resize(480, factorShown_ ? 780 : 673);
}

double TfrmPosQty::Qty() const {
    return qty_->Number();
}
double TfrmPosQty::Factor() const {
    return factorShown_ ? factor_->Number() : 1.0;
}
std::int64_t TfrmPosQty::QtyValue() const {
    return qty_->Value();
}
std::int64_t TfrmPosQty::FactorValue() const {
    return factorShown_ ? factor_->Value() : kOne;
}

TNumberField* TfrmPosQty::FocusedNumberField() const {
    QWidget* focused = focusWidget();
    if (focused == qty_) {
        return qty_;
    }
    if (focused == factor_ && factorShown_) {
        return factor_;
    }
    return nullptr;
}

void TfrmPosQty::KeypadTapped(const QString& caption) {
    TNumberField* field = FocusedNumberField();
    if (field && caption == QLatin1String("C")) {
        field->ClearEntry();
    } else if (field && caption == QLatin1String("+/-")) {
        field->Negate();
    } else {
        // Without a number field in focus every tile is typed where the focus is.
        for (QChar character : caption) {
            TypeCharacter(character);
        }
    }
}

bool TfrmPosQty::HandleKey(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (focusWidget() == qty_ && factorShown_) {
            factor_->setFocus();
            factor_->selectAll();
        } else {
            accept();
        }
        return true;
    case Qt::Key_Escape:
        reject();
        return true;
    default:
        return false;
    }
}

} // namespace vesk
