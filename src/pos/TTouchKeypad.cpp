/*
 * Builds a grid of tiles for the digits, ',' and 'C', plus an optional full-width '+/-' row; each
 * tile forwards its click as Tapped with its caption. Keys are coloured with markers so
 * TThemePainter can repaint them in the theme's colours.
 */
#include "pos/TTouchKeypad.h"

#include "pos/TThemeManager.h"
#include "pos/TTouchTile.h"

#include <QGridLayout>

namespace vesk {

namespace {
// Digits are drawn large enough that the theme's tile size does not shrink them.
constexpr int kKeyPoints = 30;
} // namespace

TTouchKeypad::TTouchKeypad(bool withSignTile, QWidget* parent)
    : QWidget(parent) {
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(8);
    // Rows run top to bottom in calculator layout and fill grid rows 0-3; the sign tile goes on
    // row 4, spanning all three columns.
    const char* rows[4][3] = {{"7", "8", "9"}, {"4", "5", "6"}, {"1", "2", "3"}, {",", "0", "C"}};
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 3; ++column) {
            const QString caption = QString::fromLatin1(rows[row][column]);
            auto* tile = new TTouchTile(caption, this);
            tile->setObjectName(QStringLiteral("key") + caption);
            tile->SetCaptionPointSize(kKeyPoints);
            // NoFocus replaces the tile's own TabFocus, so keypad keys do not take focus even by
            // Tab.
            tile->setFocusPolicy(Qt::NoFocus);
            if (caption == QLatin1String("C")) {
                // All other keys keep the tile's default kMarkerButton.
                tile->SetColor(TThemeManager::kMarkerImp);
            }
            grid->addWidget(tile, row, column);
            connect(tile, &TTouchTile::clicked, this, [this, caption] { emit Tapped(caption); });
        }
    }
    if (withSignTile) {
        auto* sign = new TTouchTile(QStringLiteral("+/-"), this);
        sign->setObjectName(QStringLiteral("keySign"));
        sign->SetCaptionPointSize(kKeyPoints);
        sign->setFocusPolicy(Qt::NoFocus);
        sign->SetColor(TThemeManager::kMarkerButton2);
        grid->addWidget(sign, 4, 0, 1, 3);
        connect(sign, &TTouchTile::clicked, this, [this] { emit Tapped(QStringLiteral("+/-")); });
    }
}

// Returns the first child tile whose caption matches exactly, for example "+/-" for the sign tile.
TTouchTile* TTouchKeypad::Tile(const QString& caption) const {
    for (auto* tile : findChildren<TTouchTile*>()) {
        if (tile->text() == caption) {
            return tile;
        }
    }
    return nullptr;
}

} // namespace vesk
