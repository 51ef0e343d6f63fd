#pragma once

// A choice of one row from a list: a model's rows showing one field, or a list of strings.

#include "pos/TfrmPosTemplate.h"

class QAbstractItemModel;
class QListView;
class QStandardItemModel;

namespace vesk {

class TfrmPosList : public TfrmPosTemplate {
    Q_OBJECT
public:
    /// Shows the column of `dataset` whose header is `fieldName` (letter case ignored).
    /// `dataset` is not owned and must outlive the dialog.
    TfrmPosList(QWidget* owner, const QString& fieldName, QAbstractItemModel* dataset);
    /// One row per string, in a column "Name".
    TfrmPosList(QWidget* owner, const QStringList& items);
    ~TfrmPosList() override;

    /// Moves to the first row whose "Name" equals `name`, letter case ignored.
    void SetDefaultItem(const QString& name);
    /// The "Name" column of the current row; empty without a current row or such column.
    [[nodiscard]] QString SelectedItem() const;
    /// The current row, or -1.
    [[nodiscard]] int CurrentRow() const;
    [[nodiscard]] QListView* List() const { return list_; }

    /// The column of `model` whose header equals `fieldName` without regard to case, or -1.
    [[nodiscard]] static int FieldColumn(const QAbstractItemModel& model, const QString& fieldName);

protected:
    bool HandleKey(QKeyEvent* event) override;

private:
    void Build(int shownColumn);

    QAbstractItemModel* model_;
    QStandardItemModel* ownModel_ = nullptr;
    QListView* list_ = nullptr;
};

} // namespace vesk
