/*
 * Applies a TThemeManager to live Qt widgets and keeps no state of its own. Tiles get their role
 * colour and derived shades, edit fields and the screen get palettes, and an optional label shows
 * the background picture. Switching themes means RevertTiles with the old theme, which turns role
 * colours back into markers, followed by RepaintTiles with the new one.
 */
#include "pos/TThemePainter.h"

#include "pos/TColorRules.h"
#include "pos/TThemeManager.h"
#include "pos/TTouchTile.h"

#include <QAbstractSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace vesk {

namespace {
// The fiscal status tile has its own colouring rules.
constexpr const char* kFiscalTileName = "btnDavBlag";
// Tiles already at this size or larger, such as TTouchKeypad's keys, keep their caption size
// instead of taking the theme's.
constexpr int kLargeCaptionPoints = 30;
constexpr TColor kDisabledText = 0x808080;
} // namespace

QColor TThemePainter::ToQColor(TColor color) {
    // Builds the colour from TColorCodec's channel values; TColor carries no alpha, and FromQColor
    // drops it.
    return QColor(TColorCodec::Red(color), TColorCodec::Green(color), TColorCodec::Blue(color));
}

TColor TThemePainter::FromQColor(const QColor& color) {
    return TColorCodec::FromRgb(color.red(), color.green(), color.blue());
}

void TThemePainter::PaintTile(TTouchTile& tile, const TThemeManager& theme, TPaintScope scope,
                              bool keepColor) {
    // The border is hidden, so the border colour set below only matters to a tile that turns it
    // back on; a focused tile still draws its ring.
    tile.SetBorderVisible(false);
    tile.SetDisabledColor(theme.ButtonDisabledColor);
    // Only a marker colour is swapped; a tile already in any other colour keeps it. Every shade
    // below is derived from the tile's resulting colour.
    if (!keepColor) {
        if (auto role = theme.RoleColorForMarker(tile.Color())) {
            tile.SetColor(*role);
        }
    }
    const TColor color = tile.Color();
    tile.SetTextColor(TColorRules::TextColorFor(color));
    // A theme whose ButtonFontSize is 0, as in a default-constructed one, leaves captions alone.
    if (tile.CaptionPointSize() < kLargeCaptionPoints && theme.ButtonFontSize > 0) {
        tile.SetCaptionPointSize(theme.ButtonFontSize);
    }
    tile.SetBorderColor(color);
    tile.SetHoverColor(TColorRules::Darker(color, 20));
    tile.SetPressedColor(TColorRules::Darker(color, scope == TPaintScope::DockedPanel ? 40 : 60));
    if (scope == TPaintScope::Dialog) {
        tile.SetDisabledTextColor(kDisabledText);
    }
}

void TThemePainter::RepaintTiles(QWidget* container, const TThemeManager& theme, TPaintScope scope,
                                 bool keepColors) {
    // findChildren searches recursively, so tiles in nested panels and keypads are painted too.
    for (auto* tile : container->findChildren<TTouchTile*>()) {
        if (scope == TPaintScope::Dialog && tile->objectName() == kFiscalTileName) {
            continue;
        }
        PaintTile(*tile, theme, scope, keepColors);
    }
}

void TThemePainter::RevertTiles(QWidget* container, const TThemeManager& theme) {
    for (auto* tile : container->findChildren<TTouchTile*>()) {
        if (auto marker = theme.MarkerForRoleColor(tile->Color())) {
            tile->SetColor(*marker);
        }
    }
}

void TThemePainter::ColorEdits(QWidget* container, const TThemeManager& theme) {
    const QColor base = ToQColor(theme.EditColor);
    const QColor ink = ToQColor(TColorRules::TextColorFor(theme.EditColor));
    // The palette is copied from each widget, so only Base and Text change and its other roles
    // stay as they were.
    for (auto* widget : container->findChildren<QWidget*>()) {
        const bool isEdit =
            qobject_cast<QLineEdit*>(widget) || qobject_cast<QPlainTextEdit*>(widget)
            || qobject_cast<QTextEdit*>(widget) || qobject_cast<QAbstractSpinBox*>(widget);
        if (!isEdit) {
            continue;
        }
        QPalette palette = widget->palette();
        palette.setColor(QPalette::Base, base);
        palette.setColor(QPalette::Text, ink);
        widget->setPalette(palette);
    }
}

void TThemePainter::ApplyBackground(QWidget* screen, QLabel* picture, const TThemeManager& theme) {
    // The palette is set even when `picture` is null, so the colour applies for both background
    // types.
    QPalette palette = screen->palette();
    palette.setColor(QPalette::Window, ToQColor(theme.BackgroundColor));
    palette.setColor(QPalette::WindowText,
                     ToQColor(TColorRules::TextColorFor(theme.BackgroundColor)));
    screen->setPalette(palette);
    screen->setAutoFillBackground(true);
    if (!picture) {
        return;
    }
    if (theme.BackgroundType != TBackgroundType::btPicture) {
        picture->hide();
        return;
    }
    QPixmap pixmap(QString::fromStdString(theme.BackgroundPictureFileName));
    if (pixmap.isNull()) {
        picture->hide();
        return;
    }
    // Placed at the top-left at its own size, not stretched, behind every control.
    picture->setPixmap(pixmap);
    picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The size is taken once from the screen's current size; a later resize of the screen does not
    // resize the label.
    picture->setGeometry(0, 0, screen->width(), screen->height());
    picture->lower();
    picture->show();
}

} // namespace vesk
