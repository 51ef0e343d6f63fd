/*
 * Checks the numeric keypad dialog: how it shows its start value, how keypad taps and typed keys
 * build the number, and how Enter and Escape end it. NumberValue reads the shown number times
 * 10000, as the 5,2 to 52000 case shows.
 */
#include "pos/TfrmPosCalc.h"

#include "PosDialogFixture.h"
#include "pos/TNumberField.h"

#include <QSignalSpy>

namespace vesk {
namespace {

using TfrmPosCalcTest = test::PosDialogTest;

// The start value is shown rounded to the decimals, without forced trailing zeros.
TEST_F(TfrmPosCalcTest, ShowsTheStartValue) {
    TfrmPosCalc calc(nullptr, QStringLiteral("Vračilo"), QStringLiteral("Znesek"), 2,
                     QStringLiteral("€"), 12.5);
    EXPECT_EQ(calc.Field()->text(), QStringLiteral("12,5"));
    EXPECT_EQ(calc.Title(), QStringLiteral("Znesek"));
    TfrmPosCalc rounded(nullptr, QString(), QStringLiteral("Znesek"), 2, QString(), 3.14159);
    EXPECT_EQ(rounded.Field()->text(), QStringLiteral("3,14"));
    // NumberValue scales the rounded 3,14: 3.14 × 10000 = 31400, not 31415.9.
    EXPECT_EQ(rounded.NumberValue(), 31400);
}

// "C", "5", ",", "2" gives 5,2; "+/-" negates; Enter confirms.
TEST_F(TfrmPosCalcTest, KeypadEntersADecimalComma) {
    TfrmPosCalc calc(nullptr, QString(), QStringLiteral("Znesek"), 2, QStringLiteral("€"), 7);
    calc.show();
    QSignalSpy finished(&calc, &QDialog::finished);
    // C clears the start value 7 first, so the digits build 5,2 from an empty field.
    for (const char* caption : {"C", "5", ",", "2"}) {
        TapCaption(calc, QString::fromLatin1(caption));
    }
    EXPECT_EQ(calc.Field()->text(), QStringLiteral("5,2"));
    EXPECT_DOUBLE_EQ(calc.Number(), 5.2);
    EXPECT_EQ(calc.NumberValue(), 52000);
    TapCaption(calc, QStringLiteral("+/-"));
    EXPECT_EQ(calc.NumberValue(), -52000);
    // Enter in the field finishes the dialog exactly once, as accepted, and the negated value
    // survives.
    QTest::keyClick(calc.Field(), Qt::Key_Return);
    ASSERT_EQ(finished.count(), 1);
    EXPECT_EQ(calc.result(), QDialog::Accepted);
    EXPECT_EQ(calc.NumberValue(), -52000);
}

// Typing on the keyboard replaces the selected start value; a point also works.
TEST_F(TfrmPosCalcTest, KeyboardEntryAndCancel) {
    TfrmPosCalc calc(nullptr, QString(), QStringLiteral("Znesek"), 2, QString(), 7);
    calc.show();
    QTest::keyClicks(calc.Field(), QStringLiteral("10.25"));
    EXPECT_EQ(calc.NumberValue(), 102500);
    QTest::keyClicks(calc.Field(), QStringLiteral("x,123"));
    // Typed entry accepts up to four decimals even though the start value is rounded to two. From
    // x,123 only 1 and 2 are kept.
    EXPECT_EQ(calc.Field()->text(), QStringLiteral("10.2512"))
        << "letters, a second separator and a fifth decimal are refused";
    QTest::keyClick(calc.Field(), Qt::Key_Escape);
    EXPECT_EQ(calc.result(), QDialog::Rejected);
}

} // namespace
} // namespace vesk
