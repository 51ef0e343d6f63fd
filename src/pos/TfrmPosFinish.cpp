/*
 * The till-closing dialog shows a journal table, a till status label and a row of tiles. Each tile
 * is wired to a method that either opens a sub-dialog or runs the daily close through close_, and
 * every such method then calls Refresh to reread the journal and the status from services_. Prompt
 * objects are either injected or owned here; the owned sale prompts must exist before the close
 * prompts, which take them by reference. The list is first filled shortly after the dialog is
 * shown, not in the constructor. ApplyLayout decides from the screen width and settings_ which
 * columns and tiles are shown.
 */
#include "pos/TfrmPosFinish.h"

#include "data/TMoneyFormatter.h"
#include "journal/TPosAmountText.h"
#include "log/Log.h"
#include "pos/ISalePrompts.h"
#include "pos/TSaleDialogPrompts.h"
#include "pos/TThemeManager.h"
#include "pos/TTillCloseDialogPrompts.h"
#include "pos/TTouchTile.h"
#include "pos/TfrmPosDate.h"
#include "pos/TfrmPosOpening.h"
#include "pos/TfrmPosTransaction.h"
#include "pos/Tr.h"
#include "sale/ITillCloseServices.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QScreen>
#include <QScrollBar>
#include <QTableWidget>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace vesk {
namespace {

constexpr int kDesignedWidth = 1100;
constexpr int kDesignedHeight = 760;
// Used both as the fixed width of the four money columns and as the amount the dialog narrows by
// for each hidden cash or card column.
constexpr int kCashColumnWidth = 110;

// Every money cell and the status label go through this, always with two decimals.
QString Amount(Money value) {
    return QString::fromStdString(TMoneyFormatter::ToOperator(value, 2));
}

} // namespace

TfrmPosFinish::TfrmPosFinish(QWidget* owner, ITillCloseServices& services,
                             TTillCloseSettings settings, int screenWidth,
                             ITillClosePrompts* closePrompts, ISalePrompts* prompts)
    : TfrmPosTemplate(owner, Tr("Zaključevanje blagajne"), QStringLiteral("frmPosFinish"))
    , services_(services)
    , settings_(std::move(settings))
    , close_(services_, settings_)
    , ownPrompts_(prompts ? nullptr : std::make_unique<TSaleDialogPrompts>())
    , prompts_(prompts ? prompts : ownPrompts_.get()) {
    // Built only when no close prompts are injected; it takes *prompts_, which the initializer
    // list has already set, so this step cannot move above it.
    ownClosePrompts_ = closePrompts ? nullptr
                                    : std::make_unique<TTillCloseDialogPrompts>(
                                        this, close_, services_, settings_, *prompts_);
    closePrompts_ = closePrompts ? closePrompts : ownClosePrompts_.get();

    // colPrint + 1 gives one column per TColumn value (8); the last header is empty because its
    // cells hold the "Izpiši" text that acts as a print button.
    list_ = new QTableWidget(0, colPrint + 1, this);
    list_->setObjectName(QStringLiteral("grdPosLog"));
    list_->setHorizontalHeaderLabels({QStringLiteral("ID"), Tr("Datum"), Tr("Skupaj"),
                                      Tr("Gotovina"), Tr("Kartice"), Tr("Izd./Prej."), Tr("Opis"),
                                      QString()});
    list_->verticalHeader()->hide();
    list_->verticalHeader()->setDefaultSectionSize(kRowHeight);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->horizontalHeader()->setSectionResizeMode(colNotes, QHeaderView::Stretch);
    for (int column : {colTotal, colCash, colCards, colCashOut})
        list_->setColumnWidth(column, kCashColumnWidth);
    // A double-click anywhere on a row, or a single click in the print column, prints that row.
    connect(list_, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { PrintRow(row); });
    connect(list_, &QTableWidget::cellClicked, this, [this](int row, int column) {
        if (column == colPrint)
            PrintRow(row);
    });
    Body()->addWidget(list_, 1);

    auto* statusLine = new QHBoxLayout;
    statusTitle_ = new QLabel(Tr("Stanje ob zadnjem zaključku:"), this);
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("lblStatus"));
    QFont statusFont = status_->font();
    statusFont.setPointSize(18);
    statusFont.setBold(true);
    status_->setFont(statusFont);
    statusLine->addWidget(statusTitle_);
    statusLine->addWidget(status_, 1);
    Body()->addLayout(statusLine);

    auto* tiles = new QGridLayout;
    close_tile_ =
        AddTile(Tr("Zaključi\nblagajno\n(tudi testno)"), "btnFinish", TThemeManager::kMarkerOk);
    manual_ = AddTile(Tr("Ročni\nvnos"), "btnManual", TThemeManager::kMarkerButton);
    minimum_ = AddTile(Tr("Nastavi blag.\nminimum"), "btnMinimum", TThemeManager::kMarkerButton);
    dayList_ = AddTile(Tr("Seznam\ndokumentov"), "btnDayList", TThemeManager::kMarkerButton2);
    issued_ = AddTile(Tr("Izdani\ndokumenti"), "btnIssued", TThemeManager::kMarkerButton2);
    back_ = AddTile(Tr("Nazaj"), "btnBack", TThemeManager::kMarkerButton3);
    forward_ = AddTile(Tr("Naprej"), "btnForward", TThemeManager::kMarkerButton3);
    exit_ = AddTile(Tr("Zapri"), "btnClose", TThemeManager::kMarkerClose);
    int column = 0;
    for (TTouchTile* tile :
         {close_tile_, manual_, minimum_, dayList_, issued_, back_, forward_, exit_})
        tiles->addWidget(tile, 0, column++);
    Body()->addLayout(tiles);
    // Stays off until SetIssuedDocuments supplies a callback.
    issued_->setEnabled(false);
    connect(close_tile_, &TTouchTile::clicked, this, &TfrmPosFinish::CloseTill);
    connect(manual_, &TTouchTile::clicked, this, &TfrmPosFinish::ManualEntry);
    connect(minimum_, &TTouchTile::clicked, this, &TfrmPosFinish::SetMinimum);
    connect(dayList_, &TTouchTile::clicked, this, &TfrmPosFinish::DayPayments);
    // Calling an empty std::function throws std::bad_function_call, so the call is guarded.
    connect(issued_, &TTouchTile::clicked, this, [this] {
        if (issuedDocuments_)
            issuedDocuments_();
    });
    connect(back_, &TTouchTile::clicked, this, &TfrmPosFinish::PageUp);
    connect(forward_, &TTouchTile::clicked, this, &TfrmPosFinish::PageDown);
    connect(exit_, &TTouchTile::clicked, this, &QDialog::accept);

    // The designed size is set first because ApplyLayout narrows from width(); for example, 1100
    // minus 2 × 110 gives 880 when the cash and card columns are hidden.
    resize(kDesignedWidth, kDesignedHeight);
    // A width of 0 or less means the owner's screen, else the primary screen, and kDesignedWidth
    // when neither is available.
    if (screenWidth <= 0) {
        const QScreen* screen = owner ? owner->screen() : QApplication::primaryScreen();
        screenWidth = screen ? screen->geometry().width() : kDesignedWidth;
    }
    ApplyLayout(screenWidth);
}

TfrmPosFinish::~TfrmPosFinish() = default;

TTouchTile* TfrmPosFinish::AddTile(const QString& caption, const char* name, unsigned marker) {
    auto* tile = MakeTile(caption, marker, this);
    tile->setObjectName(QString::fromLatin1(name));
    tile->setMinimumSize(110, 80);
    return tile;
}

// When CashAndCardColumns is false, it hides those columns and narrows the dialog; when true, it
// changes nothing, so nothing shows the columns again. A positive layout.Width then overrides the
// width.
void TfrmPosFinish::ApplyLayout(int screenWidth) {
    const TTillCloseLayout layout = TTillClose::Layout(screenWidth, settings_);
    if (!layout.CashAndCardColumns) {
        list_->setColumnHidden(colCash, true);
        list_->setColumnHidden(colCards, true);
        resize(width() - 2 * kCashColumnWidth, height());
    }
    back_->setVisible(layout.PagingTiles);
    forward_->setVisible(layout.PagingTiles);
    list_->setVisible(layout.List);
    statusTitle_->setVisible(layout.List);
    status_->setVisible(layout.List);
    dayList_->setVisible(layout.DocumentTiles);
    // Enabling is tied to visibility so that a hidden tile cannot be triggered.
    dayList_->setEnabled(layout.DocumentTiles);
    issued_->setVisible(layout.DocumentTiles);
    if (layout.Width > 0)
        resize(layout.Width, height());
}

void TfrmPosFinish::SetIssuedDocuments(std::function<void()> open) {
    issuedDocuments_ = std::move(open);
    // isHidden already reflects ApplyLayout's setVisible(false) before the dialog is shown;
    // passing an empty function disables the tile again.
    issued_->setEnabled(static_cast<bool>(issuedDocuments_) && !issued_->isHidden());
}

// Every show schedules a fresh Refresh; with this as the timer's context, the call is dropped if
// the dialog is destroyed first.
void TfrmPosFinish::showEvent(QShowEvent* event) {
    TfrmPosTemplate::showEvent(event);
    // Drawn first, read a moment later: the screen is there at once on a slow database.
    QTimer::singleShot(20, this, &TfrmPosFinish::Refresh);
}

void TfrmPosFinish::Refresh() {
    // Cleared first, so a null Journal() leaves an empty list while the status below is still
    // read.
    list_->setRowCount(0);
    if (auto rows = services_.Journal()) {
        // Newest first, whatever order the rows came in.
        std::vector<std::size_t> order(rows->RowCount());
        for (std::size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        const auto id = rows->FindColumn("ID");
        // Sorts indices by ID descending, so IDs 5, 9, 7 at indices 0, 1, 2 give the order 1, 2,
        // 0. Without an ID column, no row compares larger than another.
        std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            return id && rows->At(a, *id).AsInt64() > rows->At(b, *id).AsInt64();
        });
        list_->setRowCount(static_cast<int>(order.size()));
        int row = 0;
        for (const std::size_t source : order) {
            (void)rows->MoveTo(source);
            // Captures row by reference, so each cell goes to the row currently being written.
            const auto cell = [&](int column, const QString& text, bool right) {
                auto* item = new QTableWidgetItem(text);
                if (right)
                    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                list_->setItem(row, column, item);
            };
            // PrintRow later reads this text back as the journal row's ID.
            cell(colId, QString::number(rows->AsInt64("ID")), true);
            cell(colDate, QString::fromStdString(DateTimeText(rows->AsDateTime("DATE_ENTRY"))),
                 false);
            cell(colTotal, Amount(rows->AsMoney("VALUE_TOTAL")), true);
            cell(colCash, Amount(rows->AsMoney("VALUE_CASH")), true);
            cell(colCards, Amount(rows->AsMoney("VALUE_CARDS")), true);
            cell(colCashOut, Amount(rows->AsMoney("VALUE_CASH_OUT")), true);
            cell(colNotes, QString::fromStdString(rows->AsText("NOTES")), false);
            cell(colPrint, Tr("Izpiši"), false);
            ++row;
        }
    }
    if (list_->rowCount() > 0)
        list_->selectRow(0);
    // totalMoney_ is overwritten on every refresh, including the one that follows SetMinimum.
    totalMoney_ = services_.TillStatus();
    status_->setText(Amount(totalMoney_));
}

QString TfrmPosFinish::StatusText() const {
    return status_->text();
}

// Covers only these four tiles and the day list; paging and "Izdani dokumenti" stay usable.
void TfrmPosFinish::SetBusy(bool busy) {
    for (TTouchTile* tile : {manual_, exit_, close_tile_, minimum_})
        tile->setEnabled(!busy);
    // A list the operator may not see stays off.
    dayList_->setEnabled(!busy && !dayList_->isHidden());
}

void TfrmPosFinish::CloseTill() {
    SetBusy(true);
    // CloseDay runs its dialogs synchronously through closePrompts_, so the tiles stay off until
    // it returns. The list is refreshed whatever the outcome.
    const TTillCloseOutcome outcome = close_.CloseDay(*closePrompts_);
    SetBusy(false);
    Refresh();
    if (outcome.LogOff) {
        // Exposed through LogOffRequested; the dialog closes as accepted.
        logOff_ = true;
        accept();
    }
}

void TfrmPosFinish::ManualEntry() {
    TfrmPosTransaction dialog(this, close_, services_, prompts_);
    (void)prompts_->Run(dialog);
    Refresh();
}

void TfrmPosFinish::SetMinimum() {
    // The dialog opens with the target start computed from the current status, and FinishAddCents
    // is passed on.
    totalMoney_ = close_.TargetStart(services_.TillStatus());
    TfrmPosOpening dialog(this, close_, totalMoney_, settings_.FinishAddCents, prompts_);
    (void)prompts_->Run(dialog);
    Refresh();
}

void TfrmPosFinish::DayPayments() {
    TfrmPosDate dialog(this, QDate::currentDate());
    // Anything but OK leaves without printing; the date picker starts at today.
    if (prompts_->Run(dialog) != mrOk)
        return;
    const QDate day = dialog.DateFrom();
    // A failed print is only logged, at level 2.
    if (!services_.PrintDailyIncome(TDateTime::FromDate(day.year(), day.month(), day.day())))
        LogMessage(2,
                   "(DailyIncome) Nothing printed for " + day.toString(Qt::ISODate).toStdString());
}

void TfrmPosFinish::PrintRow(int row) {
    const QTableWidgetItem* id = list_->item(row, colId);
    // A row without an ID item (out of range or not yet filled) is ignored.
    if (id == nullptr)
        return;
    if (!services_.PrintJournalRow(id->text().toInt()))
        LogMessage(3, "(PrintRow) The row " + id->text().toStdString() + " was not printed");
}

void TfrmPosFinish::PageUp() {
    // The page is the number of rows that fit in the viewport, at least 1. For example, 600 px /
    // 75 gives 8; with row 5 current the selection goes to max(0, -3) = 0, and with no current row
    // (-1) it also goes to 0.
    const int page =
        std::max(1, static_cast<int>(std::lround(static_cast<double>(list_->viewport()->height())
                                                 / kRowHeight)));
    const int row = std::max(0, list_->currentRow() - page);
    if (list_->rowCount() > 0)
        list_->selectRow(row);
}

void TfrmPosFinish::PageDown() {
    const int page =
        std::max(1, static_cast<int>(std::lround(static_cast<double>(list_->viewport()->height())
                                                 / kRowHeight)));
    // For example, 20 rows, current row 15 and a page of 8 give min(19, 23) = 19; an empty list
    // gives -1 and nothing is selected.
    const int row = std::min(list_->rowCount() - 1, list_->currentRow() + page);
    if (row >= 0)
        list_->selectRow(row);
}

} // namespace vesk
