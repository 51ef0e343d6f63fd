#include "pos/TfrmPosInput.h"

#include "pos/TThemeManager.h"
#include "pos/TTouchKeypad.h"
#include "pos/TTouchTile.h"
#include "pos/Tr.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>

namespace vesk {

TfrmPosInput::TfrmPosInput(QWidget* owner, const QString& title, const QString& startText)
    : TfrmPosTemplate(owner, title, QStringLiteral("frmPosInput"))
    , field_(new QLineEdit(startText, this))
    , keypad_(new TTouchKeypad(false, this)) {
    field_->setObjectName(QStringLiteral("edtInput"));
    QFont large = font();
    large.setPointSize(26);
    field_->setFont(large);
    field_->setMinimumHeight(64);
    Body()->addWidget(field_);
    Body()->addWidget(keypad_, 1);
    connect(keypad_, &TTouchKeypad::Tapped, this, [this](const QString& caption) {
        if (caption == QLatin1String("C")) {
            field_->clear();
            return;
        }
        field_->setFocus();
        TypeCharacter(caption.at(0));
    });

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

    field_->setFocus();
    resize(460, 680);
}

QString TfrmPosInput::ResultText() const {
    return field_->text();
}

void TfrmPosInput::changeEvent(QEvent* event) {
    TfrmPosTemplate::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        field_->setFocus();
    }
}

bool TfrmPosInput::HandleKey(QKeyEvent* event) {
    return AcceptOrRejectOnKey(event);
}

} // namespace vesk
