/*
 * A yes/no dialog: wrapped, centred text above the "Da" and "Ne" tiles, which call accept and
 * reject. The template's AcceptOrRejectOnKey handles the keys.
 */
#include "pos/TfrmPosConfirm.h"

#include "pos/TThemeManager.h"
#include "pos/TTouchTile.h"
#include "pos/Tr.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace vesk {

// Height comes before width. A value of 0 or less falls back to 600 wide or 350 high.
TfrmPosConfirm::TfrmPosConfirm(QWidget* owner, int height, int width, const QString& text)
    : TfrmPosTemplate(owner, QString(), QStringLiteral("frmPosConfirm"))
    , text_(new QLabel(text, this)) {
    text_->setObjectName(QStringLiteral("lblText"));
    text_->setWordWrap(true);
    text_->setAlignment(Qt::AlignCenter);
    QFont textFont = font();
    textFont.setPointSize(18);
    text_->setFont(textFont);
    Body()->addWidget(text_, 1);

    auto* tiles = new QHBoxLayout;
    tiles->setSpacing(12);
    auto* yes = MakeTile(Tr("Da"), TThemeManager::kMarkerOk, this);
    yes->setObjectName(QStringLiteral("btnYes"));
    auto* no = MakeTile(Tr("Ne"), TThemeManager::kMarkerClose, this);
    no->setObjectName(QStringLiteral("btnNo"));
    // Both tiles share the same height range of 100 to 120, so they line up.
    for (auto* tile : {yes, no}) {
        tile->setMinimumHeight(100);
        tile->setMaximumHeight(120);
        tiles->addWidget(tile);
    }
    Body()->addLayout(tiles);
    connect(yes, &TTouchTile::clicked, this, &QDialog::accept);
    connect(no, &TTouchTile::clicked, this, &QDialog::reject);
    // resize takes width first, so arguments (350, 600) give a dialog 600 wide and 350 high.
    resize(width > 0 ? width : 600, height > 0 ? height : 350);
}

QString TfrmPosConfirm::Text() const {
    return text_->text();
}

bool TfrmPosConfirm::HandleKey(QKeyEvent* event) {
    return AcceptOrRejectOnKey(event);
}

} // namespace vesk
