/*
 * Lets the operator type one reading per counter source into a table and stores the readings
 * through TTillClose. The constructor asks the services for the sources and turns them into
 * entries_; grid rows match entries_ by index, and only the reading column can be edited. Save
 * parses every reading, runs the counter rules and then stores. It closes with OK only when all
 * three steps pass; each refusal is shown through prompts_ and the dialog stays open.
 */
#include "pos/TfrmCounter.h"

#include "journal/TCounterRules.h"
#include "pos/ISalePrompts.h"
#include "pos/TSaleDialogPrompts.h"
#include "pos/TThemeManager.h"
#include "pos/TTouchTile.h"
#include "pos/Tr.h"
#include "sale/ITillCloseServices.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTableWidget>

namespace vesk {

TfrmCounter::TfrmCounter(QWidget* owner, TTillClose& close, ITillCloseServices& services,
                         ISalePrompts* prompts)
    : TfrmPosTemplate(owner, Tr("Vnos števcev"), QStringLiteral("frmCounter"))
    , close_(close)
    , ownPrompts_(prompts ? nullptr : std::make_unique<TSaleDialogPrompts>())
    , prompts_(prompts ? prompts : ownPrompts_.get())
    , grid_(new QTableWidget(0, 4, this)) {
    // When no sources come back, entries_ and the grid stay empty.
    if (const auto sources = services.CounterSources())
        entries_ = TTillClose::StartCounters(*sources);
    grid_->setObjectName(QStringLiteral("grdCounters"));
    grid_->setHorizontalHeaderLabels(
        {QStringLiteral("ID"), Tr("Opis"), Tr("Števec"), Tr("Oznake")});
    grid_->verticalHeader()->hide();
    grid_->verticalHeader()->setDefaultSectionSize(48);
    grid_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    grid_->setEditTriggers(QAbstractItemView::AllEditTriggers);
    grid_->setRowCount(static_cast<int>(entries_.size()));
    for (int row = 0; row < grid_->rowCount(); ++row) {
        const auto& entry = entries_[static_cast<std::size_t>(row)];
        // Columns 0, 1 and 3 go through this helper, so only the reading column can be edited.
        const auto fixed = [](const QString& text) {
            auto* item = new QTableWidgetItem(text);
            item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            return item;
        };
        grid_->setItem(row, 0, fixed(QString::number(entry.Source.SourceId)));
        grid_->setItem(row, 1, fixed(QString::fromStdString(entry.Source.Description)));
        grid_->setItem(row, kReadingColumn, new QTableWidgetItem(QString::number(entry.Typed)));
        grid_->setItem(row, 3, fixed(QString::fromStdString(entry.Source.Params)));
    }
    Body()->addWidget(grid_, 1);
    if (grid_->rowCount() > 0)
        grid_->setCurrentCell(0, kReadingColumn);

    AddConfirmTiles([this] { Save(); },
                    {.ConfirmCaption = Tr("Shrani"), .ConfirmName = QStringLiteral("btnSave")});
    resize(640, 560);
}

TfrmCounter::~TfrmCounter() = default;

void TfrmCounter::Save() {
    for (int row = 0; row < grid_->rowCount(); ++row) {
        bool number = false;
        // The text is trimmed before parsing, so " 125 " reads as 125, while "12a" or an empty
        // cell is no number.
        const int typed = grid_->item(row, kReadingColumn)->text().trimmed().toInt(&number);
        auto& entry = entries_[static_cast<std::size_t>(row)];
        // Something that is no number is no reading: it cannot pass as one.
        entry.Typed = number ? typed : -1;
        // Save stops at the first bad row and puts the cursor on it. Rows after that one are not
        // parsed in this pass and keep their earlier Typed values.
        if (!number) {
            prompts_->Message(
                this, QString::fromStdString(TCounterRules::RefusalText(entry.Source.Description)));
            grid_->setCurrentCell(row, kReadingColumn);
            return;
        }
    }
    // Checks the rules over all entries; a value that is present is the refusal text to show.
    if (const auto refusal = TTillClose::RefusedCounter(entries_)) {
        prompts_->Message(this, QString::fromStdString(*refusal));
        return;
    }
    if (!close_.StoreCounters(entries_)) {
        prompts_->Message(this, Tr("Števcev ni bilo mogoče shraniti!"));
        return;
    }
    accept();
}

// Escape goes to AcceptOrRejectOnKey, and any other key except Enter is left unhandled. Enter is
// always consumed; on the last row the cursor stays where it is.
bool TfrmCounter::HandleKey(QKeyEvent* event) {
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
        return event->key() == Qt::Key_Escape ? AcceptOrRejectOnKey(event) : false;
    // Enter moves on to the next reading.
    const int next = grid_->currentRow() + 1;
    if (next < grid_->rowCount())
        grid_->setCurrentCell(next, kReadingColumn);
    return true;
}

} // namespace vesk
