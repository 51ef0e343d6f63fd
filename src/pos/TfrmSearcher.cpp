/*
 * List dialog that lets the operator pick one row from id/description pairs. The constructor fills
 * the list and selects the row of the given id; OK accepts, and the caller reads SelectedId
 * afterwards. With the one-row option set, a single-row list accepts itself right after it is
 * shown.
 */
#include "pos/TfrmSearcher.h"

#include "pos/TThemeManager.h"
#include "pos/TTouchTile.h"
#include "pos/Tr.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace vesk {

TfrmSearcher::TfrmSearcher(QWidget* owner, std::vector<TSearcherRow> rows, int currentId)
    : TfrmPosTemplate(owner, Tr("Izberi dokument"), QStringLiteral("frmSearcher"))
    , rows_(std::move(rows))
    , list_(new QListWidget(this)) {
    setWindowFlag(Qt::WindowStaysOnTopHint);
    list_->setObjectName(QStringLiteral("lstDocuments"));
    QFont large = font();
    large.setPointSize(18);
    list_->setFont(large);
    list_->setSpacing(4);
    // An empty list starts with no current row, so SelectedId then returns -1.
    int currentRow = rows_.empty() ? -1 : 0;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        list_->addItem(rows_[i].Description);
        if (rows_[i].Id == currentId) {
            // Later matches overwrite earlier ones: ids {5, 7, 5} with `currentId` 5 open on row
            // 2.
            currentRow = static_cast<int>(i);
        }
    }
    list_->setCurrentRow(currentRow);
    Body()->addWidget(list_, 1);

    AddConfirmTiles({}, {.MaximumHeight = 100});
    resize(520, 640);
}

int TfrmSearcher::SelectedId() const {
    const int row = list_->currentRow();
    if (row < 0 || row >= static_cast<int>(rows_.size())) {
        return -1;
    }
    return rows_[static_cast<std::size_t>(row)].Id;
}

void TfrmSearcher::showEvent(QShowEvent* event) {
    TfrmPosTemplate::showEvent(event);
    if (onlyOneRow_ && rows_.size() == 1) {
        // The accept is queued so the showing, and the modal loop that runs it, finish before the
        // dialog closes.
        QTimer::singleShot(0, this, &QDialog::accept);
    }
}

bool TfrmSearcher::HandleKey(QKeyEvent* event) {
    // Only Escape is taken; Enter is left to the focused control and the base, so only the OK tile
    // confirms.
    if (event->key() == Qt::Key_Escape) {
        reject();
        return true;
    }
    return false;
}

} // namespace vesk
