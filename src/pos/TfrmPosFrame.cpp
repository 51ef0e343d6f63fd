/*
 * The base of docked panels: the constructor creates a hidden background label and paints the
 * panel with the theme from TPosEnvironment. ApplyTheme repaints the background, the tiles and the
 * edit fields, and resizing keeps a visible background label over the whole panel.
 */
#include "pos/TfrmPosFrame.h"

#include "pos/TPosEnvironment.h"
#include "pos/TThemePainter.h"

#include <QLabel>

namespace vesk {

TfrmPosFrame::TfrmPosFrame(QWidget* parent)
    : QFrame(parent)
    , backgroundPicture_(new QLabel(this)) {
    backgroundPicture_->hide();
    ApplyTheme();
}

const TThemeManager& TfrmPosFrame::Theme() const {
    return TPosEnvironment::Theme();
}

void TfrmPosFrame::ApplyTheme() {
    TThemePainter::ApplyBackground(this, backgroundPicture_, Theme());
    // The DockedPanel scope is used here rather than a dialog scope.
    TThemePainter::RepaintTiles(this, Theme(), TPaintScope::DockedPanel);
    TThemePainter::ColorEdits(this, Theme());
}

void TfrmPosFrame::resizeEvent(QResizeEvent* event) {
    if (backgroundPicture_->isVisible()) {
        backgroundPicture_->setGeometry(rect());
    }
    QFrame::resizeEvent(event);
}

} // namespace vesk
