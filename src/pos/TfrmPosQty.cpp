/*
 * A keypad dialog with a quantity field and, when a factor label is given, a factor field. Both
 * can be read back as doubles through Number() or as fixed-point integers through Value(). While
 * the factor is hidden, its getters return one whatever the hidden field holds.
 */
#include "pos/TfrmPosQty.h"

#include "pos/TDecimalText.h"
#include "pos/TNumberField.h"
#include "pos/Tr.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace vesk {

namespace {
// One in the four-decimal fixed-point form the factor field is given below.
constexpr std::int64_t kOne = 10000;
} // namespace

TfrmPosQty::TfrmPosQty(QWidget* owner, const QString& factorLabel, const QString& qtyLabel,
                       const QString& title, int decimals, double factor, double qty)
    : TfrmPosKeypadEntry(owner, title.isEmpty() ? Tr("Količina") : title,
                         QStringLiteral("frmPosQty"), true)
    , qty_(new TNumberField(this))
    , factor_(new TNumberField(this))
    , factorShown_(!factorLabel.isEmpty()) {
    QFont labelFont = font();
    labelFont.setPointSize(14);
    auto* fields = new QGridLayout;
    auto* qtyCaption = new QLabel(qtyLabel, this);
    qtyCaption->setFont(labelFont);
    qty_->setObjectName(QStringLiteral("edtQty"));
    // The caller's decimals apply only to the quantity; the factor field always keeps four.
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

    AddKeypad({qty_, factor_});
    // The extra height makes room for the factor row.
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

} // namespace vesk
