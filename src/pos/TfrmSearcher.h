#pragma once

// The choice of a print template or a document type from a one-column list of
// descriptions. The caller loads a fresh object for the chosen id after OK.

#include "pos/TfrmPosTemplate.h"

#include <vector>

class QListWidget;

namespace vesk {

struct TSearcherRow {
    int Id = 0;
    QString Description;
};

class TfrmSearcher : public TfrmPosTemplate {
    Q_OBJECT
public:
    /// Opens on the row whose id is `currentId`, or on the first row.
    TfrmSearcher(QWidget* owner, std::vector<TSearcherRow> rows, int currentId);

    /// With exactly one row the dialog answers OK as soon as it is shown.
    void SetOnlyOneRow(bool onlyOneRow) { onlyOneRow_ = onlyOneRow; }
    [[nodiscard]] bool OnlyOneRow() const { return onlyOneRow_; }

    /// The id of the current row, or -1 for an empty list.
    [[nodiscard]] int SelectedId() const;
    [[nodiscard]] int RowCount() const { return static_cast<int>(rows_.size()); }
    [[nodiscard]] QListWidget* List() const { return list_; }

protected:
    bool HandleKey(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    std::vector<TSearcherRow> rows_;
    QListWidget* list_;
    bool onlyOneRow_ = false;
};

} // namespace vesk
