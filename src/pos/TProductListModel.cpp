/*
 * Gives product rows to a view as three columns. Each cell is filled from its column's template
 * with the row's fields, then turned into rich text by TRowMarkup. Changing the rows or the
 * templates resets the whole model, so views read everything again.
 */
#include "pos/TProductListModel.h"

#include "pos/TRowMarkup.h"
#include "sale/TListFields.h"
#include "sale/TRowTemplate.h"

namespace vesk {

TProductListModel::TProductListModel(QObject* parent)
    : QAbstractTableModel(parent) {
    // Start with the default search columns until SetTemplates replaces them.
    for (int column = 0; column < 3; ++column) {
        templates_[static_cast<std::size_t>(column)] = TRowTemplate::DefaultSearchColumn(column);
    }
}

void TProductListModel::SetRows(std::vector<TProductListRow> rows) {
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

void TProductListModel::SetTemplates(const std::array<std::string, 3>& templates) {
    beginResetModel();
    templates_ = templates;
    endResetModel();
}

QString TProductListModel::CellText(int row, int column) const {
    // A cell outside the rows or columns gives an empty string instead of indexing past rows_ or
    // templates_.
    if (row < 0 || row >= rowCount() || column < 0 || column >= 3) {
        return {};
    }
    const TProductListRow& product = rows_[static_cast<std::size_t>(row)];
    return TRowMarkup::ToRichText(TRowTemplate::Fill(
        templates_[static_cast<std::size_t>(column)],
        [&product](std::string_view field) { return TListFields::ProductField(product, field); }));
}

int TProductListModel::rowCount(const QModelIndex& parent) const {
    // A flat table: only the invisible root has children.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int TProductListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 3;
}

QVariant TProductListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || role != Qt::DisplayRole) {
        return {};
    }
    // Only the rows on screen are ever filled in: a long list costs nothing until scrolled.
    return CellText(index.row(), index.column());
}

} // namespace vesk
