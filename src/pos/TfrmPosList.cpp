/*
 * Implements the dialog that chooses one row. Both constructors end in Build, which shows one
 * model column in a large-font QListView and makes the first row current. The dataset form finds
 * that column by its header; the string form fills its own one-column model. SetDefaultItem and
 * SelectedItem both look up a "Name" header. A dataset without one therefore gets no preselection
 * and returns an empty answer.
 */
#include "pos/TfrmPosList.h"

#include "pos/TThemeManager.h"
#include "pos/TTouchTile.h"
#include "pos/Tr.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListView>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace vesk {

// model_ must be set before Build, which reads it. A missing field gives -1, which Build shows as
// column 0.
TfrmPosList::TfrmPosList(QWidget* owner, const QString& fieldName, QAbstractItemModel* dataset)
    : TfrmPosTemplate(owner, Tr("Izberi"), QStringLiteral("frmPosList"))
    , model_(dataset) {
    Build(FieldColumn(*model_, fieldName));
}

TfrmPosList::TfrmPosList(QWidget* owner, const QStringList& items)
    : TfrmPosTemplate(owner, Tr("Izberi"), QStringLiteral("frmPosList"))
    , ownModel_(new QStandardItemModel(0, 1, this)) {
    ownModel_->setHorizontalHeaderLabels({QStringLiteral("Name")});
    for (const auto& item : items) {
        ownModel_->appendRow(new QStandardItem(item));
    }
    model_ = ownModel_;
    Build(0);
}

TfrmPosList::~TfrmPosList() = default;

// The first matching header wins. Example: with headers "ID" and "NAME", FieldColumn(model,
// "Name") returns 1.
int TfrmPosList::FieldColumn(const QAbstractItemModel& model, const QString& fieldName) {
    for (int column = 0; column < model.columnCount(); ++column) {
        if (model.headerData(column, Qt::Horizontal)
                .toString()
                .compare(fieldName, Qt::CaseInsensitive)
            == 0) {
            return column;
        }
    }
    return -1;
}

void TfrmPosList::Build(int shownColumn) {
    list_ = new QListView(this);
    list_->setObjectName(QStringLiteral("lstItems"));
    list_->setModel(model_);
    list_->setModelColumn(shownColumn < 0 ? 0 : shownColumn);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setUniformItemSizes(true);
    list_->setSpacing(4);
    list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    QFont large = font();
    large.setPointSize(18);
    list_->setFont(large);
    Body()->addWidget(list_, 1);
    // An empty model has no current row, so CurrentRow returns -1.
    if (model_->rowCount() > 0) {
        list_->setCurrentIndex(model_->index(0, list_->modelColumn()));
    }

    AddConfirmTiles({}, {.MaximumHeight = 100});
    resize(520, 640);
}

void TfrmPosList::SetDefaultItem(const QString& name) {
    const int nameColumn = FieldColumn(*model_, QStringLiteral("Name"));
    if (nameColumn < 0) {
        return;
    }
    for (int row = 0; row < model_->rowCount(); ++row) {
        if (model_->index(row, nameColumn).data().toString().compare(name, Qt::CaseInsensitive)
            == 0) {
            // The index is built in the shown column, not the name column, so the visible cell
            // becomes current.
            list_->setCurrentIndex(model_->index(row, list_->modelColumn()));
            list_->scrollTo(list_->currentIndex());
            return;
        }
    }
}

int TfrmPosList::CurrentRow() const {
    const QModelIndex current = list_->currentIndex();
    return current.isValid() ? current.row() : -1;
}

QString TfrmPosList::SelectedItem() const {
    const int row = CurrentRow();
    const int nameColumn = FieldColumn(*model_, QStringLiteral("Name"));
    if (row < 0 || nameColumn < 0) {
        return {};
    }
    return model_->index(row, nameColumn).data().toString();
}

// Only Escape is handled here. Every other key, Enter included, returns false and is left to the
// caller.
bool TfrmPosList::HandleKey(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        reject();
        return true;
    }
    return false;
}

} // namespace vesk
