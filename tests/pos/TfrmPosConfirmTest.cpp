/*
 * Checks that the yes/no question dialog finishes exactly once with Accepted or Rejected, however
 * it is answered. It also checks that its two tiles are large and captioned Da and Ne.
 */
#include "pos/TfrmPosConfirm.h"

#include "PosDialogFixture.h"

#include <QSignalSpy>

namespace vesk {
namespace {

using TfrmPosConfirmTest = test::PosDialogTest;

TEST_F(TfrmPosConfirmTest, AnswersByTileAndKey) {
    // Each row has a name for failure messages, an action that taps a tile or presses a key, and
    // the result code the finished signal must carry.
    struct Row {
        const char* Name;
        std::function<void(TfrmPosConfirm&)> Act;
        int Result;
    };
    const Row rows[] = {
        {"Da", [](TfrmPosConfirm& d) { Tap(d, "btnYes"); }, QDialog::Accepted},
        {"Ne", [](TfrmPosConfirm& d) { Tap(d, "btnNo"); }, QDialog::Rejected},
        {"Enter", [](TfrmPosConfirm& d) { QTest::keyClick(&d, Qt::Key_Return); },
         QDialog::Accepted},
        {"Escape", [](TfrmPosConfirm& d) { QTest::keyClick(&d, Qt::Key_Escape); },
         QDialog::Rejected},
        // The dialog sees Enter before a focused tile would take it for itself.
        {"EnterOnFocusedNo",
         [](TfrmPosConfirm& d) {
             auto* no = d.findChild<TTouchTile*>(QStringLiteral("btnNo"));
             no->setFocus();
             QTest::keyClick(no, Qt::Key_Return);
         },
         QDialog::Accepted},
    };
    for (const auto& row : rows) {
        // Each row gets a fresh dialog and spy, so a dialog already finished by one case cannot
        // hide the outcome of the next.
        TfrmPosConfirm confirm(nullptr, 350, 600, QStringLiteral("Res želiš izbrisati račun?"));
        confirm.show();
        QSignalSpy finished(&confirm, &QDialog::finished);
        row.Act(confirm);
        ASSERT_EQ(finished.count(), 1) << row.Name;
        // The first argument of the first finished signal is the dialog's result code.
        EXPECT_EQ(finished.at(0).at(0).toInt(), row.Result) << row.Name;
    }
}

TEST_F(TfrmPosConfirmTest, ShowsTheQuestionLargeEnoughForTouch) {
    TfrmPosConfirm confirm(nullptr, 350, 600, QStringLiteral("Res?"));
    confirm.show();
    EXPECT_EQ(confirm.Text(), QStringLiteral("Res?"));
    for (const char* name : {"btnYes", "btnNo"}) {
        auto* tile = confirm.findChild<TTouchTile*>(QString::fromLatin1(name));
        // These are the minimum touch sizes: each tile must be at least 90 pixels tall and 200
        // wide.
        EXPECT_GE(tile->height(), 90) << name;
        EXPECT_GE(tile->width(), 200) << name;
    }
    EXPECT_EQ(confirm.findChild<TTouchTile*>(QStringLiteral("btnYes"))->text(),
              QStringLiteral("Da"));
    EXPECT_EQ(confirm.findChild<TTouchTile*>(QStringLiteral("btnNo"))->text(),
              QStringLiteral("Ne"));
}

} // namespace
} // namespace vesk
