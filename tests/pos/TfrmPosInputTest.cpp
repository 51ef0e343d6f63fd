/*
 * Drives the text-input dialog with the on-screen keypad and the keyboard on the same field, then
 * closes it with Return, which accepts, or Escape, which rejects.
 */
#include "pos/TfrmPosInput.h"

#include "PosDialogFixture.h"

#include <QLineEdit>
#include <QSignalSpy>

namespace vesk {
namespace {

using TfrmPosInputTest = test::PosDialogTest;

TEST_F(TfrmPosInputTest, KeypadAndKeyboardFillTheLine) {
    TfrmPosInput input(nullptr, QStringLiteral("Črtna koda"), QStringLiteral("383"));
    input.show();
    QSignalSpy finished(&input, &QDialog::finished);
    EXPECT_EQ(input.focusWidget(), input.Field());
    // The field starts with the passed text, so "C" must empty it before the digits build "387,".
    TapCaption(input, QStringLiteral("C"));
    EXPECT_TRUE(input.ResultText().isEmpty());
    for (const char* caption : {"3", "8", "7", ","}) {
        TapCaption(input, QString::fromLatin1(caption));
    }
    // Keys typed on the keyboard append after the text the keypad put there.
    QTest::keyClicks(input.Field(), QStringLiteral("AB"));
    EXPECT_EQ(input.ResultText(), QStringLiteral("387,AB"));
    QTest::keyClick(input.Field(), Qt::Key_Return);
    ASSERT_EQ(finished.count(), 1);
    EXPECT_EQ(input.result(), QDialog::Accepted);
    EXPECT_EQ(input.ResultText(), QStringLiteral("387,AB"));
}

TEST_F(TfrmPosInputTest, EscapeCancels) {
    TfrmPosInput input(nullptr, QStringLiteral("Črtna koda"), QString());
    input.show();
    QTest::keyClick(input.Field(), Qt::Key_Escape);
    EXPECT_EQ(input.result(), QDialog::Rejected);
}

} // namespace
} // namespace vesk
