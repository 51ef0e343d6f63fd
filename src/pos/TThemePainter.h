#pragma once

// Applies a theme to live widgets: tile colours by role, edit fields, background.

#include "pos/TColorCodec.h"

#include <QColor>

class QLabel;
class QWidget;

namespace vesk {

class TThemeManager;
class TTouchTile;

/// Where tiles are painted: docked panels press to a lighter shade than dialogs and the sale
/// screen, which also grey disabled captions and leave the fiscal status tile alone.
enum class TPaintScope { Dialog, DockedPanel };

class TThemePainter {
public:
    [[nodiscard]] static QColor ToQColor(TColor color);
    [[nodiscard]] static TColor FromQColor(const QColor& color);

    /// Repaints every tile inside `container`: markers become their role colours (unless
    /// `keepColors`), then text, hover, pressed and disabled colours follow the tile colour.
    static void RepaintTiles(QWidget* container, const TThemeManager& theme, TPaintScope scope,
                             bool keepColors = false);
    static void PaintTile(TTouchTile& tile, const TThemeManager& theme, TPaintScope scope,
                          bool keepColor = false);

    /// Turns tiles painted in a role colour of `theme` back into their markers, so a new
    /// theme can be painted over them.
    static void RevertTiles(QWidget* container, const TThemeManager& theme);

    /// Edit fields inside `container` take the edit colour and a readable text colour.
    static void ColorEdits(QWidget* container, const TThemeManager& theme);

    /// The screen's background colour; `picture` (may be null) shows the background picture
    /// for a picture theme and is hidden otherwise or when the picture cannot be loaded.
    static void ApplyBackground(QWidget* screen, QLabel* picture, const TThemeManager& theme);
};

} // namespace vesk
