/*
 * Checks the tick-list dialog over a caller's model: which columns it hides and moves, that a tap
 * toggles SELECTED in that model and paints the row red, and that its page buttons scroll by
 * RowsPerPage. The model stays owned by the test and outlives the dialog.
 */
#include "pos/TfrmPosListCheck.h"

#include "PosDialogFixture.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>

namespace vesk {
namespace {

/// A bill of `count` items in the caller's in-memory rows, with the columns the dialog
/// reads in an order different from the shown one.
std::unique_ptr<QStandardItemModel> Bill(int count) {
    // Five columns with SELECTED at 0 and ID at 1, the two the dialog hides, and NAME at 3, which
    // it shows first.
    auto model = std::make_unique<QStandardItemModel>(0, 5);
    model->setHorizontalHeaderLabels({QStringLiteral("SELECTED"), QStringLiteral("ID"),
                                      QStringLiteral("SUM_RETAILTAX"), QStringLiteral("NAME"),
                                      QStringLiteral("QTY")});
    for (int i = 0; i < count; ++i) {
        // Each row starts unticked ("0"), with its ID one above its row index.
        model->appendRow({new QStandardItem(QStringLiteral("0")),
                          new QStandardItem(QString::number(i + 1)),
                          new QStandardItem(QStringLiteral("3,50")),
                          new QStandardItem(QStringLiteral("Kava z mlekom %1").arg(i + 1)),
                          new QStandardItem(QStringLiteral("1"))});
    }
    return model;
}

// Grabs the painted viewport and scans the NAME cell of `row` for a strongly red pixel (red above
// 200, green and blue below 60); the first one found returns true.
bool HasRedInRow(QTableView* view, int row) {
    const QImage image = view->viewport()->grab().toImage();
    const QRect area = view->visualRect(view->model()->index(row, 3));
    for (int x = area.left(); x <= area.right(); ++x) {
        for (int y = area.top(); y <= area.bottom(); ++y) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel.red() > 200 && pixel.green() < 60 && pixel.blue() < 60) {
                return true;
            }
        }
    }
    return false;
}

using TfrmPosListCheckTest = test::PosDialogTest;

// A tap flips SELECTED in the caller's rows; a second tap flips it back. Ticked rows are red.
TEST_F(TfrmPosListCheckTest, TapsTickRowsInTheCallersModel) {
    auto bill = Bill(3);
    TfrmPosListCheck check(nullptr, bill.get());
    EXPECT_EQ(check.Title(), QStringLiteral("Izberi postavke za prenos"));
    check.show();
    QTableView* view = check.List();
    EXPECT_TRUE(view->isColumnHidden(0));
    EXPECT_TRUE(view->isColumnHidden(1));
    // Visual column 0 holds model column 3, so NAME leads though it is fourth in the model.
    EXPECT_EQ(view->horizontalHeader()->logicalIndex(0), 3) << "NAME comes first";

    // The centre of row 1's NAME cell, reused so both clicks land on the same row.
    const QPoint second = view->visualRect(bill->index(1, 3)).center();
    EXPECT_FALSE(HasRedInRow(view, 1));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, second);
    EXPECT_EQ(bill->item(1, 0)->text(), QStringLiteral("1"));
    EXPECT_TRUE(check.IsSelected(1));
    EXPECT_TRUE(HasRedInRow(view, 1));
    EXPECT_FALSE(HasRedInRow(view, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, second);
    EXPECT_EQ(bill->item(1, 0)->text(), QStringLiteral("0"));
    EXPECT_FALSE(HasRedInRow(view, 1));

    // A tick set by code and then OK stays in the model after acceptance.
    check.ToggleRow(2);
    Tap(check, "btnOK");
    EXPECT_EQ(check.result(), QDialog::Accepted);
    EXPECT_EQ(bill->item(2, 0)->text(), QStringLiteral("1"));
}

// "Naprej" and "Nazaj" move by a screenful of rows.
TEST_F(TfrmPosListCheckTest, PagesByAScreenful) {
    auto bill = Bill(40);
    TfrmPosListCheck check(nullptr, bill.get());
    check.show();
    QScrollBar* bar = check.List()->verticalScrollBar();
    const int page = check.RowsPerPage();
    ASSERT_GT(page, 1);
    EXPECT_EQ(bar->value(), 0);
    Tap(check, "btnNext");
    // The bar's value counts rows here, so one "Naprej" equals RowsPerPage.
    EXPECT_EQ(bar->value(), page);
    Tap(check, "btnNext");
    // Two pages forward and one back land at one page again.
    Tap(check, "btnPrior");
    EXPECT_EQ(bar->value(), page);
    QTest::keyClick(&check, Qt::Key_Escape);
    EXPECT_EQ(check.result(), QDialog::Rejected);
}

} // namespace
} // namespace vesk
