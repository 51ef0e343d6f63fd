#pragma once

// Ticking rows of a bill (items for a partial bill): a tap flips a row's "SELECTED" field
// in the caller's model; ticked rows are drawn in red.

#include "pos/TfrmPosTemplate.h"

class QAbstractItemModel;
class QTableView;

namespace vesk {

class TfrmPosListCheck : public TfrmPosTemplate {
    Q_OBJECT
public:
    /// Shows the columns NAME, QTY and SUM_RETAILTAX of `dataset` and writes its SELECTED
    /// column ("1"/"0"). `dataset` is not owned and must outlive the dialog.
    TfrmPosListCheck(QWidget* owner, QAbstractItemModel* dataset);

    /// Flips SELECTED of `row` and writes it to the model.
    void ToggleRow(int row);
    [[nodiscard]] bool IsSelected(int row) const;
    /// Scrolls by a screenful (list height divided by row height, rounded).
    void PageDown();
    void PageUp();
    [[nodiscard]] int RowsPerPage() const;

    [[nodiscard]] QTableView* List() const { return list_; }

protected:
    bool HandleKey(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void SizeColumns();

    QAbstractItemModel* model_;
    QTableView* list_;
    int selectedColumn_;
    int nameColumn_;
    int qtyColumn_;
    int sumColumn_;
};

} // namespace vesk
