/*
 * A dialog for entering a tax number. Digits come from a touch keypad, the SI tile adds or removes
 * the prefix through TPartnerEntry::ToggleSi, and the number can also be filled from a partner
 * list or from a newly entered partner. done looks up the partner by the typed number on accept
 * and clears the number and partner on reject. Nested dialogs run through the replaceable
 * RunDialog.
 */
#include "pos/TfrmPosTax.h"

#include "partners/TPartner.h"
#include "pos/TThemeManager.h"
#include "pos/TTouchKeypad.h"
#include "pos/TTouchTile.h"
#include "pos/TfrmPartners.h"
#include "pos/TfrmPosPartner.h"
#include "pos/Tr.h"
#include "sale/IPartnerEntryServices.h"
#include "sale/TPartnerEntry.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>

namespace vesk {

// RunDialog starts as a plain modal exec. entry_ is this dialog's own TPartnerEntry, built on the
// same services and holding the last partner id.
TfrmPosTax::TfrmPosTax(QWidget* owner, IPartnerEntryServices& services, const QString& title)
    : TfrmPosTemplate(owner, title.isEmpty() ? Tr("Vpiši davčno št.") : title,
                      QStringLiteral("frmPosTax"))
    , RunDialog([](QDialog& dialog) { return dialog.exec(); })
    , services_(services)
    , entry_(std::make_unique<TPartnerEntry>(services))
    , taxNo_(new QLineEdit(this))
    , si_(MakeTile(QStringLiteral("SI"), TThemeManager::kMarkerButton2, this))
    , keypad_(new TTouchKeypad(false, this)) {
    taxNo_->setObjectName(QStringLiteral("edtTaxNo"));
    QFont large = font();
    large.setPointSize(24);
    taxNo_->setFont(large);
    taxNo_->setMinimumHeight(60);
    si_->setObjectName(QStringLiteral("btnSI"));
    si_->setCheckable(true);
    si_->setMinimumSize(90, 60);

    auto* top = new QHBoxLayout;
    top->addWidget(si_);
    top->addWidget(taxNo_, 1);
    Body()->addLayout(top);

    auto* middle = new QHBoxLayout;
    middle->addWidget(keypad_, 1);
    auto* side = new QVBoxLayout;
    auto* find = MakeTile(Tr("Poišči partnerja"), TThemeManager::kMarkerButton4, this);
    find->setObjectName(QStringLiteral("btnFindPartner"));
    auto* manual = MakeTile(Tr("Ročni vnos"), TThemeManager::kMarkerButton4, this);
    manual->setObjectName(QStringLiteral("btnManualEntry"));
    auto* ok = MakeTile(Tr("OK"), TThemeManager::kMarkerOk, this);
    ok->setObjectName(QStringLiteral("btnOk"));
    auto* cancel = MakeTile(Tr("Opusti"), TThemeManager::kMarkerClose, this);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    for (TTouchTile* tile : {find, manual, ok, cancel}) {
        tile->setMinimumSize(180, 72);
        side->addWidget(tile);
    }
    middle->addLayout(side);
    Body()->addLayout(middle, 1);

    // Tax numbers have no decimal comma.
    if (auto* comma = keypad_->Tile(QStringLiteral(",")))
        comma->setEnabled(false);
    connect(keypad_, &TTouchKeypad::Tapped, this, &TfrmPosTax::KeypadTapped);
    // Each toggle rewrites the whole field through ToggleSi, so the text and the tile's checked
    // state change together.
    connect(si_, &TTouchTile::toggled, this, [this](bool down) {
        taxNo_->setText(
            QString::fromStdString(TPartnerEntry::ToggleSi(taxNo_->text().toStdString(), down)));
    });
    connect(find, &TTouchTile::clicked, this, &TfrmPosTax::FindPartner);
    connect(manual, &TTouchTile::clicked, this, &TfrmPosTax::ManualEntry);
    connect(ok, &TTouchTile::clicked, this, &QDialog::accept);
    connect(cancel, &TTouchTile::clicked, this, &QDialog::reject);
    resize(620, 560);
}

TfrmPosTax::~TfrmPosTax() = default;

QString TfrmPosTax::TaxNo() const {
    return taxNo_->text();
}

int TfrmPosTax::LastPartnerId() const {
    return entry_->LastPartnerId();
}

// "C" clears the field and single digits are inserted at the cursor. Other captions are ignored.
// Focus returns to the field so typing continues there.
void TfrmPosTax::KeypadTapped(const QString& caption) {
    if (caption == QLatin1String("C")) {
        taxNo_->clear();
    } else if (caption.size() == 1 && caption.at(0).isDigit()) {
        taxNo_->insert(caption);
    }
    taxNo_->setFocus();
}

// Only fills in the chosen partner's tax number; the partner lookup happens later, when the dialog
// is accepted.
void TfrmPosTax::FindPartner() {
    TfrmPartners list(this, services_, services_.BillPartnerGroup(), 0, Tr("Izberi partnerja"));
    if (RunDialog(list) == QDialog::Accepted && list.Result())
        taxNo_->setText(QString::fromStdString(list.Result()->TaxId));
}

// A new partner's number is filled in and its id kept as the last partner, then the dialog
// accepts, so done looks up that number.
void TfrmPosTax::ManualEntry() {
    TfrmPosPartner editor(this, services_, 0);
    if (RunDialog(editor) != QDialog::Accepted || !editor.CurPartner())
        return;
    taxNo_->setText(QString::fromStdString(editor.CurPartner()->TaxId));
    entry_->SetLastPartnerId(editor.CurPartner()->Id);
    accept();
}

void TfrmPosTax::showEvent(QShowEvent* event) {
    // Only the first showing forgets the last partner: coming back from the partner editor
    // must keep the one just made there.
    if (IsStarting())
        entry_->SetLastPartnerId(0);
    TfrmPosTemplate::showEvent(event);
    taxNo_->setFocus();
}

bool TfrmPosTax::HandleKey(QKeyEvent* event) {
    return AcceptOrRejectOnKey(event);
}

// On accept, partner_ holds the lookup result for the typed number, under a wait cursor. On any
// other result, the number and partner are cleared, so TaxNo() returns empty after a cancel.
void TfrmPosTax::done(int result) {
    if (result == QDialog::Accepted) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        partner_ = entry_->FindByTaxNumber(taxNo_->text().toStdString());
        QApplication::restoreOverrideCursor();
    } else {
        taxNo_->clear();
        partner_.reset();
    }
    TfrmPosTemplate::done(result);
}

} // namespace vesk
