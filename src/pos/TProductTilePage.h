#pragma once

// One page of product or category tiles in the two selector dialogs: cells of equal size,
// each tile four pixels smaller than its cell, captions on up to two lines.

#include <QWidget>

#include <functional>
#include <string>
#include <vector>

namespace vesk {

class TTouchTile;

class TProductTilePage : public QWidget {
    Q_OBJECT
public:
    struct TEntry {
        int Id = 0;
        std::string Caption;
    };

    explicit TProductTilePage(QWidget* parent = nullptr);

    /// Columns and rows of a page; both at least 1.
    void SetGrid(int columns, int rows);
    [[nodiscard]] int Columns() const { return columns_; }
    [[nodiscard]] int Rows() const { return rows_; }
    [[nodiscard]] int PageSize() const { return columns_ * rows_; }

    /// Rebuilds the tiles; entries beyond one page are not shown.
    void Show(const std::vector<TEntry>& entries);
    [[nodiscard]] const std::vector<TTouchTile*>& Tiles() const { return tiles_; }

signals:
    void Tapped(int id);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Place();

    int columns_ = 1;
    int rows_ = 1;
    std::vector<TTouchTile*> tiles_;
};

} // namespace vesk
