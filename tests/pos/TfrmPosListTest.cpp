/*
 * Checks the choice-list dialog built from plain strings or from one field of a model: where it
 * opens, how SetDefaultItem matches a name, how a tap changes the choice, and how OK, Escape and
 * an empty list end.
 */
#include "pos/TfrmPosList.h"

#include "PosDialogFixture.h"

#include <QListView>
#include <QStandardItemModel>

namespace vesk {
namespace {

using TfrmPosListTest = test::PosDialogTest;

TEST_F(TfrmPosListTest, ChoosesAStringByTapOrDefault) {
    TfrmPosList list(nullptr, {QStringLiteral("Gotovina"), QStringLiteral("Kartica"),
                               QStringLiteral("Nakazilo")});
    EXPECT_EQ(list.Title(), QStringLiteral("Izberi"));
    list.show();
    EXPECT_EQ(list.SelectedItem(), QStringLiteral("Gotovina")) << "opens on the first row";
    // SetDefaultItem matches regardless of case and selects the list's own spelling.
    list.SetDefaultItem(QStringLiteral("NAKAZILO"));
    EXPECT_EQ(list.SelectedItem(), QStringLiteral("Nakazilo"));
    // A name with no match leaves the previous selection in place.
    list.SetDefaultItem(QStringLiteral("Bon"));
    EXPECT_EQ(list.SelectedItem(), QStringLiteral("Nakazilo")) << "an unknown name moves nowhere";

    QListView* view = list.List();
    const QRect row = view->visualRect(view->model()->index(1, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, row.center());
    EXPECT_EQ(list.SelectedItem(), QStringLiteral("Kartica"));
    Tap(list, "btnOK");
    EXPECT_EQ(list.result(), QDialog::Accepted);
    EXPECT_EQ(list.SelectedItem(), QStringLiteral("Kartica"));
}

// A model's rows show the named field; the Name column gives the choice; case is ignored.
TEST_F(TfrmPosListTest, ShowsTheNamedFieldOfAModel) {
    // The lowercase "name" header still counts as the Name column, which SelectedItem reads.
    QStandardItemModel rows(0, 3);
    rows.setHorizontalHeaderLabels(
        {QStringLiteral("ID"), QStringLiteral("name"), QStringLiteral("DESCRIPTION")});
    rows.appendRow({new QStandardItem(QStringLiteral("1")),
                    new QStandardItem(QStringLiteral("BAR")),
                    new QStandardItem(QStringLiteral("Točilni pult"))});
    rows.appendRow({new QStandardItem(QStringLiteral("2")),
                    new QStandardItem(QStringLiteral("TERASA")),
                    new QStandardItem(QStringLiteral("Zunanje mize"))});
    // "Description" matches the DESCRIPTION header regardless of case, so the view shows model
    // column 2.
    TfrmPosList list(nullptr, QStringLiteral("Description"), &rows);
    EXPECT_EQ(list.List()->modelColumn(), 2);
    // The default is matched against the Name column, not the shown one: "terasa" finds row 1.
    list.SetDefaultItem(QStringLiteral("terasa"));
    EXPECT_EQ(list.CurrentRow(), 1);
    EXPECT_EQ(list.SelectedItem(), QStringLiteral("TERASA"));
    list.show();
    QTest::keyClick(&list, Qt::Key_Escape);
    EXPECT_EQ(list.result(), QDialog::Rejected);
}

TEST_F(TfrmPosListTest, EmptyListHasNoChoice) {
    TfrmPosList list(nullptr, QStringList());
    // With no rows there is no current row (-1) and the choice is an empty string.
    EXPECT_EQ(list.CurrentRow(), -1);
    EXPECT_TRUE(list.SelectedItem().isEmpty());
}

} // namespace
} // namespace vesk
