/*
 * Builds the post-login window on the shared POS template. It shows the operator's name, a note
 * and two tiles whose clicks end the dialog, so the caller tells a log-off from a close only by
 * the dialog's result code.
 */
#include "app/TfrmReady.h"

#include "pos/TThemeManager.h"
#include "pos/TTouchTile.h"
#include "pos/Tr.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace vesk {

TfrmReady::TfrmReady(QWidget* owner, const QString& operatorName)
    : TfrmPosTemplate(owner, QStringLiteral("VeskPOS"), QStringLiteral("frmReady")) {
    auto* who = new QLabel(Tr("Prijavljen: ") + operatorName, this);
    who->setObjectName(QStringLiteral("lblOperator"));
    auto* note = new QLabel(Tr("Prodajni zaslon še ni izdelan."), this);
    note->setObjectName(QStringLiteral("lblNote"));
    note->setWordWrap(true);
    Body()->addWidget(who);
    Body()->addWidget(note);
    auto* tiles = new QHBoxLayout();
    auto* logOff = MakeTile(Tr("Odjava"), TThemeManager::kMarkerButton, this);
    logOff->setObjectName(QStringLiteral("btnLogOff"));
    auto* close = MakeTile(Tr("Zapri"), TThemeManager::kMarkerClose, this);
    close->setObjectName(QStringLiteral("btnClose"));
    tiles->addWidget(logOff);
    tiles->addWidget(close);
    Body()->addLayout(tiles);
    // Log-off accepts and close rejects. The caller decides between logging off and ending the
    // program on that result, so these two connections must not be swapped.
    connect(logOff, &TTouchTile::clicked, this, &QDialog::accept);
    connect(close, &TTouchTile::clicked, this, &QDialog::reject);
    resize(520, 300);
}

} // namespace vesk
