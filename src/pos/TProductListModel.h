#pragma once

// The rows of the searching list: products shown through three column templates.

// moc cannot read the standard library's <concepts> that these pull in, and needs none
// of them.
#ifndef Q_MOC_RUN
#include "sale/TProductRows.h"
#endif

#include <QAbstractTableModel>

#include <array>
#include <string>
#include <vector>

namespace vesk {

class TProductListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TProductListModel(QObject* parent = nullptr);

    void SetRows(std::vector<TProductListRow> rows);
    void SetTemplates(const std::array<std::string, 3>& templates);
    [[nodiscard]] const std::vector<TProductListRow>& Rows() const { return rows_; }
    /// The filled template of a cell as rich text.
    [[nodiscard]] QString CellText(int row, int column) const;

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] int columnCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;

private:
    std::vector<TProductListRow> rows_;
    std::array<std::string, 3> templates_;
};

} // namespace vesk
