/*
 * Checks TfrmSearcher, a list dialog that returns the id of the chosen row. The tests cover the
 * starting row, choosing by tap and OK, cancelling with Escape, and the OnlyOneRow mode that
 * confirms a single row by itself.
 */
#include "pos/TfrmSearcher.h"

#include "PosDialogFixture.h"

#include <QListWidget>
#include <QSignalSpy>

namespace vesk {
namespace {

using TfrmSearcherTest = test::PosDialogTest;

// The ids 3, 7 and 9 differ from the row indexes 0 to 2, so SelectedId is seen to return the row's
// id, not its position.
std::vector<TSearcherRow> DocumentTypes() {
    return {{3, QStringLiteral("Račun")},
            {7, QStringLiteral("Dobavnica")},
            {9, QStringLiteral("Predračun")}};
}

// Opens on the given item's row, or the first row.
TEST_F(TfrmSearcherTest, OpensOnTheGivenItem) {
    TfrmSearcher searcher(nullptr, DocumentTypes(), 7);
    EXPECT_EQ(searcher.Title(), QStringLiteral("Izberi dokument"));
    EXPECT_TRUE(searcher.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(searcher.SelectedId(), 7);
    // An id not in the list, 42, falls back to the first row's id, 3; an empty list gives -1.
    TfrmSearcher unknown(nullptr, DocumentTypes(), 42);
    EXPECT_EQ(unknown.SelectedId(), 3);
    TfrmSearcher empty(nullptr, {}, 1);
    EXPECT_EQ(empty.SelectedId(), -1);
}

TEST_F(TfrmSearcherTest, TapAndConfirm) {
    TfrmSearcher searcher(nullptr, DocumentTypes(), 3);
    searcher.show();
    QListWidget* list = searcher.List();
    // Row 2 is the third entry, "Predračun", whose id is 9.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(2)).center());
    Tap(searcher, "btnOK");
    EXPECT_EQ(searcher.result(), QDialog::Accepted);
    EXPECT_EQ(searcher.SelectedId(), 9);

    TfrmSearcher cancelled(nullptr, DocumentTypes(), 3);
    cancelled.show();
    QTest::keyClick(&cancelled, Qt::Key_Escape);
    EXPECT_EQ(cancelled.result(), QDialog::Rejected);
}

// With OnlyOneRow a single row is taken without a tap; more rows wait.
TEST_F(TfrmSearcherTest, OnlyOneRowConfirmsAtOnce) {
    // The requested id 0 is not in the list, yet the single row with id 5 is still taken.
    TfrmSearcher single(nullptr, {{5, QStringLiteral("Račun")}}, 0);
    single.SetOnlyOneRow(true);
    QSignalSpy finished(&single, &QDialog::finished);
    single.show();
    // The automatic confirmation happens after show() returns, so the test waits up to two seconds
    // for finished().
    ASSERT_TRUE(finished.wait(2000));
    EXPECT_EQ(single.result(), QDialog::Accepted);
    EXPECT_EQ(single.SelectedId(), 5);

    TfrmSearcher several(nullptr, DocumentTypes(), 0);
    several.SetOnlyOneRow(true);
    QSignalSpy waiting(&several, &QDialog::finished);
    several.show();
    // With three rows nothing closes the dialog within 200 ms.
    EXPECT_FALSE(waiting.wait(200));
}

} // namespace
} // namespace vesk
