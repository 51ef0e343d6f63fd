/*
 * Checks the multi-line text dialog: editing and accepting with btnUse, keeping its requested
 * size, and rejecting by Escape or btnCancel.
 */
#include "pos/TfrmPosEdit.h"

#include "PosDialogFixture.h"

#include <QPlainTextEdit>
#include <QSignalSpy>

namespace vesk {
namespace {

using TfrmPosEditTest = test::PosDialogTest;

// The text starts selected, so typing replaces it; Enter is a new line, not OK.
TEST_F(TfrmPosEditTest, EditsAndUsesTheText) {
    TfrmPosEdit edit(nullptr, 0, 0, QStringLiteral("Miza 4"), QStringLiteral("Opomba"));
    edit.show();
    QSignalSpy finished(&edit, &QDialog::finished);
    EXPECT_EQ(edit.Editor()->textCursor().selectedText(), QStringLiteral("Miza 4"));
    QTest::keyClicks(edit.Editor(), QStringLiteral("Terasa"));
    QTest::keyClick(edit.Editor(), Qt::Key_Return);
    QTest::keyClicks(edit.Editor(), QStringLiteral("brez ledu"));
    // Nothing has finished yet, because Return went into the text as a line break.
    EXPECT_EQ(finished.count(), 0);
    Tap(edit, "btnUse");
    ASSERT_EQ(finished.count(), 1);
    EXPECT_EQ(edit.result(), QDialog::Accepted);
    EXPECT_EQ(edit.Result(), QStringLiteral("Terasa\nbrez ledu"));
}

TEST_F(TfrmPosEditTest, SizeAndCancel) {
    // The two numbers are height then width: 300 and 700 come back as height 300 and width 700.
    TfrmPosEdit edit(nullptr, 300, 700, QStringLiteral("x"), QStringLiteral("Ime"));
    EXPECT_EQ(edit.width(), 700);
    EXPECT_EQ(edit.height(), 300);
    edit.show();
    // Escape pressed inside the editor itself still rejects the dialog.
    QTest::keyClick(edit.Editor(), Qt::Key_Escape);
    EXPECT_EQ(edit.result(), QDialog::Rejected);

    TfrmPosEdit tapped(nullptr, 0, 0, QStringLiteral("x"), QStringLiteral("Ime"));
    tapped.show();
    Tap(tapped, "btnCancel");
    EXPECT_EQ(tapped.result(), QDialog::Rejected);
}

} // namespace
} // namespace vesk
