#pragma once

// The number keypad of the amount, quantity and text dialogs: "0"-"9", ",", "C" and
// optionally "+/-". Each tap reports the tile's caption; the dialog decides what it does.

#include <QWidget>

namespace vesk {

class TTouchTile;

class TTouchKeypad : public QWidget {
    Q_OBJECT
public:
    explicit TTouchKeypad(bool withSignTile, QWidget* parent = nullptr);

    /// The tile with `caption`, or null.
    [[nodiscard]] TTouchTile* Tile(const QString& caption) const;

signals:
    void Tapped(const QString& caption);
};

} // namespace vesk
