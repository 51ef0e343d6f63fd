/*
 * Read-only trial close ("Testni zaključek"): it shows the payments table, the VAT table, the
 * document range and the test status of one trial journal row. "Zaključi" accepts and is enabled
 * only when the total is not zero, "Zapri" rejects, and "Razlaga postopka" hands the trial's
 * calculation log to the explain callback. The file-local helpers build the two non-editable
 * tables and append formatted rows to them.
 */
#include "pos/TfrmTest.h"

#include "data/TMoneyFormatter.h"
#include "journal/TPosFinishText.h"
#include "pos/TThemeManager.h"
#include "pos/TTouchTile.h"
#include "pos/Tr.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>

namespace vesk {
namespace {

QString Amount(Money value) {
    // Every amount is shown in the operator format with two decimals.
    return QString::fromStdString(TMoneyFormatter::ToOperator(value, 2));
}

QTableWidget* MakeTable(QWidget* parent, const QString& name, int columns) {
    auto* table = new QTableWidget(0, columns, parent);
    table->setObjectName(name);
    table->verticalHeader()->hide();
    // The tables only display: no editing, no selection and no focus, so keys go to the dialog and
    // its tiles.
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setFocusPolicy(Qt::NoFocus);
    // Columns share the table width equally.
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    return table;
}

void AddRow(QTableWidget* table, const QStringList& cells, bool bold = false) {
    const int row = table->rowCount();
    table->insertRow(row);
    for (int column = 0; column < cells.size(); ++column) {
        auto* item = new QTableWidgetItem(cells[column]);
        // Only the first column, the label, stays left; every amount column is right-aligned.
        if (column > 0)
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        if (bold) {
            QFont font = item->font();
            font.setBold(true);
            item->setFont(font);
        }
        table->setItem(row, column, item);
    }
}

} // namespace

TfrmTest::TfrmTest(QWidget* owner, const TPosLog& trial, Money testStatus, double taxLo,
                   double taxHi, bool hideStatus, TExplain explain)
    : TfrmPosTemplate(owner, Tr("Testni zaključek"), QStringLiteral("frmTest"))
    , payments_(MakeTable(this, QStringLiteral("grdPayments"), 2))
    , taxes_(MakeTable(this, QStringLiteral("grdTaxes"), 3)) {
    // The payments table has no header; its bold first row labels it instead.
    payments_->horizontalHeader()->hide();
    // The total first, in bold; then each payment mode.
    AddRow(payments_, {Tr("Skupaj"), Amount(trial.Total)}, true);
    for (const auto& payment : trial.Payments)
        AddRow(payments_, {QString::fromStdString(payment.Description), Amount(payment.Value)});
    Body()->addWidget(payments_, 2);

    taxes_->setHorizontalHeaderLabels({Tr("Stopnja DDV"), Tr("Osnova"), Tr("Znesek DDV")});
    // The 0 % row appears only when the base without tax is not zero; the low and high rate rows
    // are always shown, even at zero.
    if (!trial.BaseNone.IsZero())
        AddRow(taxes_, {QStringLiteral("0 %"), Amount(trial.BaseNone), Amount(Money())});
    AddRow(taxes_,
           {QString::fromStdString(TaxRateText(taxLo)), Amount(trial.BaseLo), Amount(trial.TaxLo)});
    AddRow(taxes_,
           {QString::fromStdString(TaxRateText(taxHi)), Amount(trial.BaseHi), Amount(trial.TaxHi)});
    Body()->addWidget(taxes_, 1);

    documents_ = new QLabel(this);
    documents_->setObjectName(QStringLiteral("lblDocuments"));
    // Four lines: "Dok. od:" with the first document's two numbers, then "Do:" with the last
    // one's, the second number of each indented by four spaces.
    documents_->setText(Tr("Dok. od:") + QStringLiteral(" ")
                        + QString::fromStdString(trial.DocMinUniq) + QStringLiteral("\n    ")
                        + QString::fromStdString(trial.DocMinFursUniq) + QStringLiteral("\n")
                        + Tr("Do:") + QStringLiteral(" ") + QString::fromStdString(trial.DocMaxUniq)
                        + QStringLiteral("\n    ") + QString::fromStdString(trial.DocMaxFursUniq));
    Body()->addWidget(documents_);

    auto* statusLine = new QHBoxLayout;
    statusTitle_ = new QLabel(Tr("Testno stanje v blag."), this);
    status_ = new QLabel(Amount(testStatus), this);
    status_->setObjectName(QStringLiteral("lblTestStatus"));
    QFont statusFont = status_->font();
    statusFont.setBold(true);
    statusFont.setPointSize(16);
    status_->setFont(statusFont);
    status_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    statusLine->addWidget(statusTitle_);
    statusLine->addWidget(status_, 1);
    Body()->addLayout(statusLine);

    // The tiles are laid out here rather than by AddConfirmTiles, because this row has three tiles
    // and its own captions and names.
    auto* tiles = new QHBoxLayout;
    explain_ = MakeTile(Tr("Razlaga\npostopka"), TThemeManager::kMarkerButton, this);
    explain_->setObjectName(QStringLiteral("btnExplain"));
    close_ = MakeTile(Tr("Zaključi"), TThemeManager::kMarkerOk, this);
    close_->setObjectName(QStringLiteral("btnFinish"));
    auto* cancel = MakeTile(Tr("Zapri"), TThemeManager::kMarkerClose, this);
    cancel->setObjectName(QStringLiteral("btnClose"));
    tiles->addWidget(explain_);
    tiles->addWidget(close_);
    tiles->addWidget(cancel);
    Body()->addLayout(tiles);
    // Nothing to close: the operator can only look and leave.
    close_->setEnabled(!trial.Total.IsZero());
    connect(close_, &TTouchTile::clicked, this, &QDialog::accept);
    connect(cancel, &TTouchTile::clicked, this, &QDialog::reject);
    // The lambda holds its own copy of the explain callback and of the calculation log; without a
    // callback the tile does nothing.
    connect(explain_, &TTouchTile::clicked, this, [explain, lines = trial.CalcLog] {
        if (explain)
            explain(lines);
    });

    // Hiding the status leaves the document range and the close and cancel tiles on view.
    if (hideStatus) {
        for (QWidget* widget :
             std::initializer_list<QWidget*>{payments_, taxes_, statusTitle_, status_, explain_})
            widget->hide();
    }
    resize(640, 820);
}

// Only "Zaključi" and "Razlaga postopka" go; "Zapri" stays so the dialog can still be left.
void TfrmTest::HideCloseButton() {
    close_->hide();
    explain_->hide();
}

QString TfrmTest::StatusText() const {
    return status_->text();
}

QString TfrmTest::DocumentRangeText() const {
    return documents_->text();
}

} // namespace vesk
